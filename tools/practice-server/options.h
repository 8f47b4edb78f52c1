#pragma once

#include "server_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace practice {

struct Options {
    std::string host = "127.0.0.1"; // loopback only; the server refuses any other address
    std::uint16_t port = 8010;      // 0: any free port, printed when listening
    int chatterMs = 20000;          // 0: characters speak only when asked
    int keepaliveMs = 30000;        // 0: no IAC NOP
    std::uint64_t floodMb = 0;      // not 0: each connection gets this many MiB, then closes
    std::uint32_t seed = 1;
    bool telnet = false;  // negotiate as TinyMUX does when a player connects
    bool utf8 = false;    // speak UTF-8 instead of Windows-1252
    bool colour = false;  // ANSI colours in the game's text (and the flood's)
    bool lf = false;      // line ends as many MUD servers send them, texts cut in two reads
    ServerOptions server; // --naws, --mtts, --mssp, --mccp (the flood too), --gmcp
    // Both set: speak TLS with this certificate and key (PEM files).
    std::string tlsCertificate;
    std::string tlsKey;
};

struct ParsedOptions {
    std::optional<Options> options; // empty on an error or for --help
    std::string error;
    bool help = false;
};

// The arguments after the program's name; "--port 8010" and "--port=8010" both work.
ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string_view usage();

} // namespace practice

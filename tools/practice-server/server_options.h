#pragma once

#include "deflater.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace practice {

// The telnet options the practice game offers beyond TinyMUX's greeting, each as a server
// uses it: --naws asks for the window's size, --mtts for the terminal types, --mssp offers
// the game's status, --mccp compresses what it sends, --gmcp offers GMCP.
struct ServerOptions {
    bool naws = false;
    bool mtts = false;
    bool mssp = false;
    bool mccp = false;
    bool gmcp = false;

    bool any() const { return naws || mtts || mssp || mccp || gmcp; }
};

// The server's side of those options on one connection: it reads the client's bytes
// (IAC IAC as one byte, every command taken out), answers, and notes for the player what
// the client told.
class ServerNegotiation {
public:
    ServerNegotiation(ServerOptions options, std::function<int()> players);

    // What the server opens the connection with.
    std::string offers() const;
    // The client's text, less the protocol.
    std::string read(std::string_view bytes);
    // Bytes for the wire now (answers; once compression starts, compressed).
    std::string takeAnswers() { return std::exchange(m_answers, {}); }
    // Lines for the player about what the client said of itself.
    std::vector<std::string> takeNotes() { return std::exchange(m_notes, {}); }
    // The game's bytes for the wire: compressed once the client agreed.
    std::string wire(std::string_view bytes);
    bool compressing() const { return m_deflater != nullptr; }
    // A GMCP message for the wire, once the client agreed; nothing before.
    std::string gmcp(std::string_view message);
    // Whether the client agreed to GMCP since the last call: the game then sends what
    // stands now.
    bool takeGmcpStart() { return std::exchange(m_gmcpStarted, false); }
    // Ends the compressed stream: its last bytes, after which the wire is plain again.
    std::string endCompression();

private:
    enum class Parse { Text, Iac, Verb, Sub, SubIac };
    void command(unsigned char verb, unsigned char option);
    void subnegotiation();
    void answer(std::string bytes);

    ServerOptions m_options;
    std::function<int()> m_players;
    Parse m_parse = Parse::Text;
    unsigned char m_verb = 0;
    std::string m_sub;
    std::vector<std::string> m_types;
    std::string m_answers;
    std::vector<std::string> m_notes;
    std::unique_ptr<Deflater> m_deflater;
    bool m_gmcpOn = false;
    bool m_gmcpStarted = false;
};

} // namespace practice

#pragma once

#include "core/wire/telnet_reader.h"
#include "core/wire/utf8_decoder.h"
#include "server_options.h"

#include <functional>
#include <memory>

#include <string>
#include <string_view>

namespace practice {

// How one connection's bytes are spoken: the game itself works in Windows-1252 text;
// with --utf8 the link carries UTF-8, with --telnet it opens with TinyMUX's offers and
// the client's answers are read off the input.
class LinkCodec {
public:
    // What TinyMUX sends first, cut inside a sequence into two sends.
    static constexpr std::string_view kOfferFirst = "\xFF\xFB\x19\xFF\xFD\x19\xFF\xFD";
    static constexpr std::string_view kOfferSecond =
        "\x03\xFF\xFD\x18\xFF\xFD\x1F\xFF\xFD\x27\xFF\xFB\x2A\xFF\xFD\x2A";

    LinkCodec(bool telnet, bool utf8) : m_telnet(telnet), m_utf8(utf8) {}
    // With options the codec also negotiates them (see ServerNegotiation).
    LinkCodec(bool telnet, bool utf8, ServerOptions options, std::function<int()> players);

    bool telnet() const { return m_telnet; }
    // The negotiation of the further options; null without them.
    ServerNegotiation* negotiation() { return m_negotiation.get(); }
    // The game's text as it goes on the wire.
    std::string outgoing(std::string_view text);
    // The client's bytes as the game's text.
    std::string incoming(std::string_view bytes);

private:
    bool m_telnet;
    bool m_utf8;
    vesk::TelnetReader m_reader;
    vesk::Utf8Decoder m_decoder;
    std::unique_ptr<ServerNegotiation> m_negotiation;
};

} // namespace practice

/*
 * Converts between the game's Windows-1252 text and the bytes of one connection. Outgoing text
 * becomes UTF-8 if asked, then has its IAC bytes doubled, then goes through the negotiation's
 * compression; incoming bytes lose their telnet commands first and are decoded as characters last.
 * The parsing state lives in the members, so a codec belongs to a single connection and its input
 * must be fed in order.
 */
#include "link_codec.h"

#include "core/text/cp1252.h"
#include "core/text/utf8_text.h"
#include "core/wire/telnet_codes.h"

#include <utility>

namespace practice {

namespace {

// Well-formed UTF-8 (what the decoder gives) as UTF-16.
std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte. For E2 82 AC the length is 3 and the
        // mask 0x0F, so c goes 0x2, 0x82, 0x20AC.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
            c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        at += length;
    }
    return out;
}

} // namespace

LinkCodec::LinkCodec(bool telnet, bool utf8, ServerOptions options, std::function<int()> players)
    : m_telnet(telnet || options.any()), m_utf8(utf8) {
    if (options.any()) {
        m_negotiation = std::make_unique<ServerNegotiation>(options, std::move(players));
    }
}

std::string LinkCodec::outgoing(std::string_view text) {
    std::string bytes = m_utf8 ? vesk::utf8FromCp1252(text) : std::string(text);
    if (m_telnet) {
        bytes = vesk::doubleIac(bytes);
    }
    return m_negotiation ? m_negotiation->wire(bytes) : bytes;
}

std::string LinkCodec::incoming(std::string_view bytes) {
    std::string text(bytes);
    if (m_negotiation) {
        text = m_negotiation->read(text);
    } else if (m_telnet) {
        std::string answers; // the practice game offers no more than TinyMUX's first lines
        text = m_reader.read(text, answers);
    }
    // Decoding comes after the telnet commands are gone, since an IAC (0xFF) is never valid in
    // UTF-8.
    if (m_utf8) {
        text = vesk::encodeCp1252(utf16FromUtf8(m_decoder.decode(std::move(text))));
    }
    return text;
}

} // namespace practice

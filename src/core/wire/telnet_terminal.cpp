/*
 * Makes the replies to a server's repeated question about the terminal type: first a client name,
 * then a terminal kind, then a number that packs the settings as bits.
 */
#include "core/wire/telnet_terminal.h"

namespace vesk {

namespace {

constexpr std::uint32_t kMttsAnsi = 1;
constexpr std::uint32_t kMttsUtf8 = 4;
constexpr std::uint32_t kMtts256Colours = 8;
constexpr std::uint32_t kMttsScreenReader = 64;
constexpr std::uint32_t kMttsTrueColour = 256;
constexpr std::uint32_t kMttsTls = 2048;

} // namespace

std::string terminalType(const TelnetTerminal& terminal, unsigned asked) {
    switch (asked) {
    case 0:
        return "VESK";
    case 1:
        // Without colours the escape codes would show raw: a dumb terminal gets none.
        return terminal.colours ? "XTERM-256COLOR" : "DUMB";
    default:
        // Every ask from the third on gets this same reply: colours, UTF-8 and TLS without a
        // screen reader give 1 + 8 + 256 + 4 + 2048, so "MTTS 2317".
        return "MTTS " + std::to_string(mttsBits(terminal));
    }
}

std::uint32_t mttsBits(const TelnetTerminal& terminal) {
    std::uint32_t bits = 0;
    if (terminal.colours) {
        bits |= kMttsAnsi | kMtts256Colours | kMttsTrueColour;
    }
    if (terminal.encoding == TextEncoding::Utf8) {
        bits |= kMttsUtf8;
    }
    if (terminal.screenReader) {
        bits |= kMttsScreenReader;
    }
    if (terminal.tls) {
        bits |= kMttsTls;
    }
    return bits;
}

} // namespace vesk

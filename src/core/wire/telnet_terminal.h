#pragma once

#include "core/text/text_encoding.h"

#include <cstdint>
#include <string>

namespace vesk {

// What the client tells a server about itself over the telnet protocol, fixed when a
// connection starts (the window's size excepted, which the reader is told as it changes).
struct TelnetTerminal {
    bool colours = false; // "Colori ANSI": escape codes are read, not shown
    TextEncoding encoding = TextEncoding::Windows1252;
    bool tls = false;          // the connection is encrypted
    bool screenReader = false; // "Leggi il testo in arrivo": the player listens
    bool compression = false;  // an inflater is at hand, so MCCP2 can be accepted
    bool gmcp = false;         // a GMCP reader is at hand, so GMCP can be accepted
    std::string version = {};  // the program's version, as GMCP's Core.Hello gives it
};

// The terminal types that TTYPE gives in turn, then "MTTS N" repeated (the MTTS
// convention, by which the server knows it has seen them all).
std::string terminalType(const TelnetTerminal& terminal, unsigned asked);
// MTTS's bit field: 1 ANSI, 4 UTF-8, 8 256 colours, 64 screen reader, 256 true colour,
// 2048 TLS.
std::uint32_t mttsBits(const TelnetTerminal& terminal);

} // namespace vesk

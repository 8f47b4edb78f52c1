#pragma once

#include <string>
#include <string_view>

namespace vesk {

// The telnet protocol's bytes that the client reads or sends.
namespace telnet {
inline constexpr unsigned char kIac = 255;
inline constexpr unsigned char kDont = 254;
inline constexpr unsigned char kDo = 253;
inline constexpr unsigned char kWont = 252;
inline constexpr unsigned char kWill = 251;
inline constexpr unsigned char kSb = 250;
inline constexpr unsigned char kGa = 249;
inline constexpr unsigned char kSe = 240;
inline constexpr unsigned char kEor = 239; // the lowest command byte

inline constexpr unsigned char kOptionEcho = 1;
inline constexpr unsigned char kOptionSga = 3;
inline constexpr unsigned char kOptionTtype = 24;
inline constexpr unsigned char kOptionEor = 25;
inline constexpr unsigned char kOptionNaws = 31;
inline constexpr unsigned char kOptionCharset = 42;
inline constexpr unsigned char kOptionMssp = 70;
inline constexpr unsigned char kOptionCompress2 = 86;
inline constexpr unsigned char kOptionGmcp = 201;

// Subnegotiation codes: TTYPE IS and SEND, CHARSET's (RFC 2066), MSSP's.
inline constexpr unsigned char kTtypeIs = 0;
inline constexpr unsigned char kTtypeSend = 1;
inline constexpr unsigned char kCharsetRequest = 1;
inline constexpr unsigned char kCharsetAccepted = 2;
inline constexpr unsigned char kCharsetRejected = 3;
inline constexpr unsigned char kMsspVar = 1;
inline constexpr unsigned char kMsspVal = 2;
} // namespace telnet

// A line on its way to a server that reads the protocol: every byte 255 doubled, so
// that it arrives as text.
inline std::string doubleIac(std::string_view line) {
    std::string out;
    out.reserve(line.size() + 1);
    for (char c : line) {
        out.push_back(c);
        if (static_cast<unsigned char>(c) == telnet::kIac) {
            out.push_back(c);
        }
    }
    return out;
}

// IAC SB option, the data with every byte 255 doubled, IAC SE.
inline std::string subnegotiation(unsigned char option, std::string_view data) {
    std::string out{static_cast<char>(telnet::kIac), static_cast<char>(telnet::kSb),
                    static_cast<char>(option)};
    out += doubleIac(data);
    out.push_back(static_cast<char>(telnet::kIac));
    out.push_back(static_cast<char>(telnet::kSe));
    return out;
}

} // namespace vesk

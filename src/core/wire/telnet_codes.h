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
inline constexpr unsigned char kSe = 240;
inline constexpr unsigned char kEor = 239; // the lowest command byte

inline constexpr unsigned char kOptionEcho = 1;
inline constexpr unsigned char kOptionSga = 3;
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

} // namespace vesk

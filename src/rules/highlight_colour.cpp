/*
 * Turns a colour written as text into a terminal colour, or nothing when it is not recognised.
 * Seven bytes starting with '#' are read as hexadecimal digits; other text is looked up in a fixed
 * table, where a suffix selects the lighter value. Names must match in letter case, hexadecimal
 * digits need not.
 */
#include "rules/highlight_colour.h"

#include <array>
#include <cstdint>

namespace vesk {
namespace {

struct NamedColour {
    std::string_view name;
    std::uint32_t rgb;      // 0xRRGGBB
    std::uint32_t lightRgb; // with " chiaro"
};

// The terminal's colours where it has them; black and grey get lights of their own.
constexpr std::array kNames{
    NamedColour{"nero", 0x000000, 0x404040},   NamedColour{"rosso", 0xCD0000, 0xFF5555},
    NamedColour{"verde", 0x00CD00, 0x55FF55},  NamedColour{"giallo", 0xCDCD00, 0xFFFF55},
    NamedColour{"blu", 0x0000EE, 0x5C5CFF},    NamedColour{"magenta", 0xCD00CD, 0xFF55FF},
    NamedColour{"ciano", 0x00CDCD, 0x55FFFF},  NamedColour{"bianco", 0xE5E5E5, 0xFFFFFF},
    NamedColour{"grigio", 0x808080, 0xC0C0C0},
};
constexpr std::string_view kLight = " chiaro";

std::optional<unsigned> hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    return std::nullopt;
}

std::optional<TermColour> parseHex(std::string_view text) {
    std::uint32_t value = 0;
    for (const char c : text.substr(1)) {
        const auto digit = hexDigit(c);
        if (!digit) {
            return std::nullopt;
        }
        // Earlier digits move up four bits, so "#1A2B3C" ends as 0x1A2B3C.
        value = (value << 4) | *digit;
    }
    // For 0x1A2B3C the arguments are 0x1A, 0x1A2B and 0x1A2B3C: the wanted channel is the low byte
    // of each.
    return rgbColour(value >> 16, value >> 8, value);
}

} // namespace

std::optional<TermColour> parseHighlightColour(std::string_view text) {
    if (text.size() == 7 && text.front() == '#') {
        return parseHex(text);
    }
    bool light = false;
    if (text.ends_with(kLight)) {
        light = true;
        // "rosso chiaro" becomes "rosso" and takes 0xFF5555 below.
        text.remove_suffix(kLight.size());
    }
    for (const NamedColour& named : kNames) {
        if (named.name == text) {
            const std::uint32_t rgb = light ? named.lightRgb : named.rgb;
            return rgbColour(rgb >> 16, rgb >> 8, rgb);
        }
    }
    return std::nullopt;
}

} // namespace vesk

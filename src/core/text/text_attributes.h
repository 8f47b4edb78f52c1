#pragma once

#include <cstdint>

namespace vesk {

// A colour as the server named it, in 32 bits: the default (0), one of xterm's 256
// colours, or red, green and blue. The kind sits above the low 24 bits.
using TermColour = std::uint32_t;

inline constexpr TermColour kDefaultColour = 0;
inline constexpr TermColour kPaletteKind = 0x01000000;
inline constexpr TermColour kRgbKind = 0x02000000;
inline constexpr TermColour kColourKindMask = 0x03000000;

constexpr TermColour paletteColour(unsigned index) {
    return kPaletteKind | (index & 0xFFu);
}
constexpr TermColour rgbColour(unsigned red, unsigned green, unsigned blue) {
    return kRgbKind | ((red & 0xFFu) << 16) | ((green & 0xFFu) << 8) | (blue & 0xFFu);
}

// What SGR sets for the characters that follow. All zero is the transcript's own look.
struct TextAttributes {
    enum Flag : std::uint8_t { kBold = 1, kUnderline = 2, kReverse = 4 };

    TermColour foreground = kDefaultColour;
    TermColour background = kDefaultColour;
    std::uint8_t flags = 0;

    bool has(Flag flag) const { return (flags & flag) != 0; }
    void set(Flag flag, bool on) {
        flags = static_cast<std::uint8_t>(on ? (flags | flag) : (flags & ~flag));
    }
    bool isDefault() const { return *this == TextAttributes{}; }
    // 26 bits a colour and 3 flags: one number that tells attributes apart, and the form
    // in which they go through the receiving side, cheap to copy and compare.
    constexpr std::uint64_t key() const {
        return std::uint64_t{foreground} | (std::uint64_t{background} << 26) |
               (std::uint64_t{flags} << 52);
    }
    static constexpr TextAttributes fromKey(std::uint64_t key) {
        return {static_cast<TermColour>(key & kColourBits),
                static_cast<TermColour>((key >> 26) & kColourBits),
                static_cast<std::uint8_t>(key >> 52)};
    }
    static constexpr std::uint64_t kColourBits = (std::uint64_t{1} << 26) - 1;
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

// 0xRRGGBB of an xterm colour in its default palette.
std::uint32_t xtermRgb(unsigned index);
// 0xRRGGBB of a colour that is not the default; bold brightens the first 8 colours.
std::uint32_t resolveRgb(TermColour colour, bool bold);

} // namespace vesk

/*
 * Maps terminal colours to 0xRRGGBB: direct colours are unpacked, palette ones go through a table,
 * a colour cube or a grey ramp.
 */
#include "core/text/text_attributes.h"

#include <array>

namespace vesk {

namespace {

constexpr std::array<std::uint32_t, 16> kSystemColours = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

constexpr std::uint32_t cubeLevel(unsigned step) {
    return step == 0 ? 0 : 55 + 40 * step;
}

} // namespace

std::uint32_t xtermRgb(unsigned index) {
    index &= 0xFFu;
    if (index < kSystemColours.size()) {
        return kSystemColours[index];
    }
    if (index < 232) {
        // Index 208 gives cube 192, steps 5, 2 and 0, levels 255, 135 and 0: 0xFF8700.
        const unsigned cube = index - 16;
        return (cubeLevel(cube / 36) << 16) | (cubeLevel(cube / 6 % 6) << 8) | cubeLevel(cube % 6);
    }
    const std::uint32_t grey = 8 + 10 * (index - 232);
    return (grey << 16) | (grey << 8) | grey;
}

std::uint32_t resolveRgb(TermColour colour, bool bold) {
    if ((colour & kColourKindMask) == kRgbKind) {
        return colour & 0xFFFFFFu;
    }
    unsigned index = colour & 0xFFu;
    // Bold moves index 1 to 9, so 0xCD0000 becomes 0xFF0000; direct colours have already returned
    // unchanged.
    if (bold && index < 8) {
        index += 8;
    }
    return xtermRgb(index);
}

} // namespace vesk

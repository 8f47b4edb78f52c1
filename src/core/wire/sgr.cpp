#include "core/wire/sgr.h"

namespace vesk {

namespace {

// The attributes that are on or off, with the codes that set and reset them.
struct SgrFlag {
    unsigned set;
    unsigned reset;
    TextAttributes::Flag attribute;
};
constexpr SgrFlag kSgrFlags[] = {
    {1, 22, TextAttributes::kBold},
    {4, 24, TextAttributes::kUnderline},
    {7, 27, TextAttributes::kReverse},
};

// Reads 38/48's colour from the parameters at `at`; returns the index after them.
std::size_t extendedColour(SgrParameters p, std::size_t at, TermColour& colour) {
    // at is the 38 or 48. With colons the colour is that parameter's own group, and 2
    // may carry a colour space before red, green and blue.
    std::size_t end = at + 1;
    while (end < p.count && p.joinedAt(end)) {
        ++end;
    }
    const bool colons = end > at + 1;
    const std::size_t last = colons ? end : p.count;
    if (at + 1 >= last) {
        return last;
    }
    const auto value = [&](std::size_t i) { return static_cast<unsigned>(p.values[i]); };
    if (value(at + 1) == 5) {
        if (at + 2 < last && value(at + 2) <= 255) {
            colour = paletteColour(value(at + 2));
        }
        return colons ? end : at + 3;
    }
    if (value(at + 1) == 2) {
        std::size_t red = at + 2;
        if (colons && end - at >= 6) {
            red = at + 3;
        }
        if (red + 2 < last && value(red) <= 255 && value(red + 1) <= 255 && value(red + 2) <= 255) {
            colour = rgbColour(value(red), value(red + 1), value(red + 2));
        }
        return colons ? end : red + 3;
    }
    return colons ? end : at + 2;
}

} // namespace

void applySgr(SgrParameters p, TextAttributes& a) {
    for (std::size_t i = 0; i < p.count;) {
        const unsigned code = p.values[i];
        // A colon-joined tail of an attribute other than 38/48 belongs to it (4:3 is a
        // curly underline: still an underline; a tail of 0, as in 4:0, is none).
        std::size_t next = i + 1;
        while (next < p.count && p.joinedAt(next)) {
            ++next;
        }
        // Every flag's code lies below the colours' 30.
        if (code < 30) {
            for (const SgrFlag& flag : kSgrFlags) {
                if (code == flag.set) {
                    a.set(flag.attribute, next == i + 1 || p.values[i + 1] != 0);
                } else if (code == flag.reset) {
                    a.set(flag.attribute, false);
                }
            }
        }
        switch (code) {
        case 0:
            a = TextAttributes{};
            break;
        case 38:
            next = extendedColour(p, i, a.foreground);
            break;
        case 39:
            a.foreground = kDefaultColour;
            break;
        case 48:
            next = extendedColour(p, i, a.background);
            break;
        case 49:
            a.background = kDefaultColour;
            break;
        default:
            if (code >= 30 && code <= 37) {
                a.foreground = paletteColour(code - 30);
            } else if (code >= 40 && code <= 47) {
                a.background = paletteColour(code - 40);
            } else if (code >= 90 && code <= 97) {
                a.foreground = paletteColour(code - 90 + 8);
            } else if (code >= 100 && code <= 107) {
                a.background = paletteColour(code - 100 + 8);
            }
            break;
        }
        i = next;
    }
}

SgrEffect SgrEffect::of(SgrParameters parameters) {
    // Every code sets a whole colour or a flag, whatever held before: what it does to
    // all zeros and to all ones tells what it sets and what it keeps.
    constexpr auto kAllColourBits = static_cast<TermColour>(TextAttributes::kColourBits);
    TextAttributes zeros;
    TextAttributes ones{kAllColourBits, kAllColourBits,
                        TextAttributes::kBold | TextAttributes::kUnderline |
                            TextAttributes::kReverse};
    applySgr(parameters, zeros);
    applySgr(parameters, ones);
    SgrEffect effect;
    effect.m_kept = zeros.key() ^ ones.key();
    effect.m_set = zeros.key();
    return effect;
}

} // namespace vesk

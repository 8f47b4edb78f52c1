#pragma once

#include <optional>
#include <string>

namespace vesk {

inline constexpr double kMinScreenFontSize = 9;
inline constexpr double kMaxScreenFontSize = 16;

inline bool isSelectableSize(double points) {
    return points >= kMinScreenFontSize && points <= kMaxScreenFontSize;
}

struct FontChoice {
    std::string family; // Windows-1252 bytes
    double points = 0;
};

// The font dialog of the font command: it offers only installed families and sizes from
// kMinScreenFontSize to kMaxScreenFontSize points.
class FontDialog {
public:
    virtual ~FontDialog() = default;
    // Starts at the current font; nullopt when the user cancels.
    virtual std::optional<FontChoice> askFont(const FontChoice& current) = 0;
};

} // namespace vesk

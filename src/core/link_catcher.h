#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::array<std::string_view, 4> kLinkMarkers{"www", "http", "@", "tel:"};

// One pass: the word to put on the clipboard for this marker, or nullopt when the
// batch does not qualify (no "dice"/"sussurra", or no marker).
std::optional<std::string> CatchLink(std::string_view batch, std::string_view marker);

} // namespace vesk

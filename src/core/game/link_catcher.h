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

// CatchLink in two halves, so that the four passes over one batch look for the trigger
// words once: whether someone speaks or whispers in the batch, and the word a pass
// would capture whether or not they do.
bool hasLinkTrigger(std::string_view batch);
std::optional<std::string> lastWordWith(std::string_view batch, std::string_view marker);

} // namespace vesk

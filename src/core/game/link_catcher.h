#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::array<std::string_view, 4> kLinkMarkers{"www", "http", "@", "tel:"};

// The link catcher in two halves, so that the four passes over one batch (one a marker)
// look for the trigger words once: whether someone speaks or whispers in the batch, and
// the word a pass would put on the clipboard whether or not they do.
bool hasLinkTrigger(std::string_view batch);
std::optional<std::string> lastWordWith(std::string_view batch, std::string_view marker);

} // namespace vesk

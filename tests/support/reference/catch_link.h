#pragma once

#include "core/game/link_catcher.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// One pass of the link catcher as first written: the word to put on the clipboard for
// this marker, or nullopt when the batch does not qualify (no "dice"/"sussurra", or no
// marker). The receive path takes it in two halves, hasLinkTrigger and lastWordWith.
std::optional<std::string> CatchLink(std::string_view batch, std::string_view marker);

} // namespace vesk

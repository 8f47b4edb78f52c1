#pragma once

#include "core/text/text_attributes.h"

#include <optional>
#include <string_view>

namespace vesk {

// A highlight's colour as the rules file names it: nero, rosso, verde, giallo, blu,
// magenta, ciano, bianco, grigio, each also with " chiaro", or "#rrggbb".
std::optional<TermColour> parseHighlightColour(std::string_view text);

} // namespace vesk

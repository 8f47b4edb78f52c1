#pragma once

#include "rules/pcre_pattern.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

// A rule's text with its matched parts put in: %0 the whole line, %1 to %9 the
// groups (empty when a group took no part), %% one %; with fields (a GMCP message's),
// %{campo} the field of that name (empty when it has none). Any other % stays as it is.
std::string fillRuleText(std::string_view text, std::string_view line, const PatternMatch& found,
                         const std::vector<std::pair<std::string, std::string>>* fields = nullptr);

// What group 1 to 9 matched in the line; empty when it took no part.
std::string_view groupText(std::string_view line, const PatternMatch& found, std::size_t group);

} // namespace vesk

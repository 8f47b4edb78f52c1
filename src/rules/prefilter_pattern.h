#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// A pattern for Vectorscan's pass that matches every line the PCRE2 pattern matches, and
// perhaps more, without Unicode properties, which make Vectorscan's compiling slow (most
// of a second for each \w): \w, \d and \s also take every character past ASCII, and word
// boundaries are left out. nullopt when the pattern needs Unicode properties in Vectorscan
// too (\p, \X, POSIX classes, caseless matching, quoting, verbs).
std::optional<std::string> asciiPrefilter(std::string_view pattern);

// The pattern with what Vectorscan refuses even as a prefilter made into what it takes,
// matching every line the pattern matches, even among other lines: a branch reset group
// "(?|" becomes a plain group (unless something in the pattern refers to groups by number
// or name, which the reset changes); \K, which only moves where a match is said to start,
// goes; the anchors of the subject's start and end become those of a line's. Any other
// pattern comes back as it is.
std::string widenedForVectorscan(std::string_view pattern);

} // namespace vesk

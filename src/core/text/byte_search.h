#pragma once

#include <cstddef>
#include <string_view>

namespace vesk {

// The searches the receive stages make over a whole batch, with the results of
// std::string_view's find and rfind. Candidates, where the part's first and last bytes
// both stand at the right distance, are found sixteen bytes at a time, and only those are
// compared, so a part made of common letters costs about as little as a rare one.

// Where part first occurs at or after from, or npos.
std::size_t findPart(std::string_view text, std::string_view part, std::size_t from = 0);
// Where part last occurs, or npos; from the end backwards, so a part near the end of a
// long text is found at once.
std::size_t findLastPart(std::string_view text, std::string_view part);

inline bool containsPart(std::string_view text, std::string_view part) {
    return findPart(text, part) != std::string_view::npos;
}

} // namespace vesk

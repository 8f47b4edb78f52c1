#pragma once

#include <cstddef>

namespace vesk {

// A stretch of the transcript text, [start, end) in byte offsets.
struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;

    bool empty() const { return start == end; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace vesk

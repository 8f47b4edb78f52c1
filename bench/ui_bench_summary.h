#pragma once

#include <functional>
#include <vector>

namespace vesk::bench {

// Lines printed after all benchmarks ran, comparing their figures.
inline std::vector<std::function<void()>>& summaries() {
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace vesk::bench

#pragma once

#include <string>
#include <vector>

namespace vesk::test {

// The ways of cutting bytes into batches that a reader must read alike: whole, in two at
// every point, and byte by byte.
inline std::vector<std::vector<std::string>> cutsOf(const std::string& bytes) {
    std::vector<std::vector<std::string>> cuts{{bytes}};
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
        cuts.push_back({bytes.substr(0, at), bytes.substr(at)});
    }
    std::vector<std::string> single;
    for (char b : bytes) {
        single.emplace_back(1, b);
    }
    cuts.push_back(single);
    return cuts;
}

} // namespace vesk::test

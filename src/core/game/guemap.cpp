#include "core/game/guemap.h"

#include <algorithm>
#include <array>

namespace vesk {
namespace {

constexpr std::array<std::string_view, 8> kSteps{"n", "s", "e", "o", "ne", "no", "se", "so"};

bool isStep(std::string_view piece) {
    return std::find(kSteps.begin(), kSteps.end(), piece) != kSteps.end();
}

} // namespace

std::vector<std::string> guemapSteps(std::string_view route) {
    std::vector<std::string> steps;
    if (route.empty()) {
        return steps;
    }
    // Guemap writes west as w; the game calls it o. Upper-case W is not a direction.
    std::string text(route);
    std::replace(text.begin(), text.end(), 'w', 'o');
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view piece =
            std::string_view(text).substr(start, dot == std::string::npos ? dot : dot - start);
        // The walk stops at the first piece that is not a step, an empty one included.
        if (!isStep(piece)) {
            break;
        }
        steps.emplace_back(piece);
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return steps;
}

} // namespace vesk

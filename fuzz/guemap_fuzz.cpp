/*
 * Checks that guemapSteps returns the leading directions of a route whose pieces are separated by
 * dots. The expected pieces are cut here from a copy of the route.
 */
#include "core/game/guemap.h"
#include "fuzz_support.h"

#include <algorithm>
#include <array>

using namespace vesk;
using namespace vesk::fuzz;

namespace {

constexpr std::array<std::string_view, 8> kDirections{"n", "s", "e", "o", "ne", "no", "se", "so"};

bool isDirection(std::string_view piece) {
    return std::find(kDirections.begin(), kDirections.end(), piece) != kDirections.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto route = bytesOf(data, size);
    const auto steps = guemapSteps(route);

    std::string text(route);
    // Steps come back with 'o' for 'w': "n.nw.x.s" must give "n" and "no", then stop at "x".
    std::replace(text.begin(), text.end(), 'w', 'o');
    const auto pieces = route.empty() ? std::vector<std::string_view>{} : piecesOf(text, '.');

    // The steps are the pieces in order, up to the first piece that is not a direction.
    FUZZ_CHECK(steps.size() <= pieces.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        FUZZ_CHECK(isDirection(steps[i]));
        FUZZ_CHECK(steps[i] == pieces[i]);
    }
    // Without this check a result that stops too early, even an empty one, would pass.
    if (steps.size() < pieces.size()) {
        FUZZ_CHECK(!isDirection(pieces[steps.size()]));
    }
    return 0;
}

/*
 * Checks that guemapSteps cuts a route at its dots and gives the game's direction words, with west
 * written "o". It stops at the first piece that is no step and keeps those before it.
 */
#include "core/game/guemap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

struct GuemapCase {
    std::string route;
    std::vector<std::string> steps;
};

// Pieces must match exactly: " e", "e\r\n", "W" and the empty piece in "n..s" each end the walk.
// "nw" becomes "no", while "no" passes unchanged.
const GuemapCase kGuemapCases[] = {
    {"n.e.se.w", {"n", "e", "se", "o"}},
    {"nw.sw", {"no", "so"}},
    {"n.s.e.o.ne.no.se.so", {"n", "s", "e", "o", "ne", "no", "se", "so"}},
    {"N.e", {}},
    {"n.W", {"n"}},
    {"n. e", {"n"}},
    {"n.e\r\n", {"n"}},
    {"n..s", {"n"}},
    {".n", {}},
    {"n.s.", {"n", "s"}},
    {"n.u.s", {"n"}},
    {"d", {}},
    {"nord.s", {}},
    {"w", {"o"}},
    {".", {}},
    {"", {}},
};

TEST(GuemapStepsTest, WalksUpToTheFirstPieceThatIsNoStep) {
    for (const GuemapCase& c : kGuemapCases) {
        SCOPED_TRACE(c.route);
        EXPECT_EQ(guemapSteps(c.route), c.steps);
    }
}

TEST(GuemapStepsTest, HasNoLimitOnTheNumberOfSteps) {
    std::string route = "n";
    for (int i = 0; i < 999; ++i) {
        route += ".sw";
    }
    const std::vector<std::string> steps = guemapSteps(route);
    // The first "n" plus 999 times "sw" makes 1000.
    ASSERT_EQ(steps.size(), 1000u);
    EXPECT_EQ(steps.front(), "n");
    EXPECT_EQ(steps.back(), "so");
}

} // namespace
} // namespace vesk

#include "core/transcript/colour_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vesk {
namespace {

TextAttributes fg(unsigned index) {
    TextAttributes a;
    a.foreground = paletteColour(index);
    return a;
}

struct Look {
    std::size_t from;
    std::size_t to;
    TextAttributes attributes;
    friend bool operator==(const Look&, const Look&) = default;
};

std::vector<Look> looks(const ColourRuns& runs, std::size_t from, std::size_t to) {
    std::vector<Look> out;
    for (const auto& s : runs.spans(from, to)) {
        out.push_back({s.from, s.to, s.attributes});
    }
    return out;
}

TEST(ColourRuns, DefaultAloneAddsNothing) {
    ColourRuns runs;
    runs.add(0, {});
    runs.add(10, {});
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(runs.spans(0, 20).empty());
}

TEST(ColourRuns, EqualNeighboursMergeAndTheLastAtAnOffsetWins) {
    ColourRuns runs;
    runs.add(5, fg(1));
    runs.add(8, fg(1)); // the same look: no new run
    runs.add(10, fg(2));
    runs.add(10, fg(3)); // nothing drawn in fg 2: it gives way
    runs.add(12, fg(3));
    runs.add(14, fg(4));
    runs.add(14, fg(3)); // back to what held before: merged into it
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(looks(runs, 0, 20), (std::vector<Look>{{0, 5, {}}, {5, 10, fg(1)}, {10, 20, fg(3)}}));
    EXPECT_EQ(looks(runs, 6, 7), (std::vector<Look>{{6, 7, fg(1)}}));
    EXPECT_EQ(runs.attributesAt(4), TextAttributes{});
    EXPECT_EQ(runs.attributesAt(10), fg(3));
    EXPECT_EQ(runs.attributesAt(1000), fg(3));
}

TEST(ColourRuns, OnlyRunReplacedByTheDefaultLeavesNone) {
    ColourRuns runs;
    runs.add(3, fg(1));
    runs.add(3, {});
    EXPECT_TRUE(runs.empty());
}

TEST(ColourRuns, ClearForgetsRunsAndLooks) {
    ColourRuns runs;
    runs.add(0, fg(1));
    runs.clear();
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(runs.attributesAt(0), TextAttributes{});
}

TEST(ColourRuns, ManyBlocksAndFarOffsets) {
    ColourRuns runs;
    const std::size_t count = 100000;
    for (std::size_t i = 0; i < count; ++i) {
        runs.add(i * 30, fg(static_cast<unsigned>(i % 2)));
    }
    // Six bytes a run, and a little for the blocks and the table.
    EXPECT_LT(runs.memoryBytes(), count * 13 / 2);
    // Beyond what 32 bits reach from the last block's start.
    const std::size_t far = std::size_t{5} << 32;
    runs.add(far, fg(7));
    EXPECT_EQ(runs.size(), count + 1);
    EXPECT_EQ(runs.attributesAt(4095 * 30 + 29), fg(1));
    EXPECT_EQ(runs.attributesAt(4096 * 30), fg(0));
    EXPECT_EQ(runs.attributesAt(far - 1), fg(1));
    EXPECT_EQ(runs.attributesAt(far), fg(7));
    EXPECT_EQ(looks(runs, 4096 * 30 - 1, 4096 * 30 + 31),
              (std::vector<Look>{{4096 * 30 - 1, 4096 * 30, fg(1)},
                                 {4096 * 30, 4097 * 30, fg(0)},
                                 {4097 * 30, 4096 * 30 + 31, fg(1)}}));
}

// A text's changes added at once, as the screen adds them, against the same added one by
// one: batches that open where the last run lies, repeat a look, fill blocks and reach
// past 32 bits from a block's start.
TEST(ColourRuns, ChangesAddedAtOnceAreChangesAddedEach) {
    ColourRuns atOnce;
    ColourRuns each;
    std::size_t base = 0;
    const auto addBoth = [&](const AttributeChanges& changes) {
        atOnce.addChanges(base, changes);
        for (const auto& change : changes) {
            each.add(base + change.offset, change.attributes());
        }
    };
    for (unsigned batch = 0; batch < 700; ++batch) {
        AttributeChanges changes{{0, fg(3 + batch % 2).key()}};
        for (std::size_t offset = 1; offset < 600; offset += 1 + (offset * 7 + batch) % 40) {
            changes.push_back({offset, fg((offset / 3 + batch) % 3).key()});
        }
        changes.push_back({610, fg(5 + batch % 2).key()});
        addBoth(changes);
        // The next batch opens at the offset of this one's last run, in another look.
        base += changes.back().offset;
    }
    base += std::size_t{5} << 32;
    addBoth({{0, fg(9).key()}, {1, TextAttributes{}.key()}, {2, fg(9).key()}});
    ASSERT_EQ(atOnce.size(), each.size());
    EXPECT_GT(atOnce.size(), 4096u * 3);
    EXPECT_EQ(looks(atOnce, 0, base + 10), looks(each, 0, base + 10));
}

TEST(ColourRuns, LooksPastTheTableLimitShareTheDefault) {
    ColourRuns runs;
    for (std::uint32_t i = 0; i < ColourRuns::kMaxStyles + 10; ++i) {
        TextAttributes a;
        a.foreground = rgbColour(i >> 16, i >> 8, i);
        runs.add(i, a);
    }
    TextAttributes last;
    last.foreground = rgbColour(0, 0, 5);
    EXPECT_EQ(runs.attributesAt(5), last);
    EXPECT_EQ(runs.attributesAt(ColourRuns::kMaxStyles + 5), TextAttributes{});
}

} // namespace
} // namespace vesk

#include "ui/trim_after_floods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk::test {
namespace {

constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kKiB = 1024;

struct Batch {
    std::size_t bytes;
    bool moreWaiting;
};

struct Batches {
    const char* name;
    std::vector<Batch> batches;
    // After which batches (counted from 1) the heap is trimmed.
    std::vector<int> trimmedAfter;
};

class TrimAfterFloodsTest : public ::testing::TestWithParam<Batches> {};

TEST_P(TrimAfterFloodsTest, TrimsOnceAFloodHasBeenTakenIn) {
    const Batches& batches = GetParam();
    std::vector<int> trimmed;
    int taken = 0;
    TrimAfterFloods trimmer([&] { trimmed.push_back(taken); });
    for (const Batch& batch : batches.batches) {
        ++taken;
        trimmer.batchTaken(batch.bytes, batch.moreWaiting);
    }
    EXPECT_EQ(trimmed, batches.trimmedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, TrimAfterFloodsTest,
    ::testing::Values(
        // Full read-aheads while the game is ahead, then the rest once the client caught up.
        Batches{
            "Flood", {{kMiB, true}, {kMiB, true}, {kMiB, true}, {kMiB, false}, {2, false}}, {4}},
        // A flood the client keeps up with: once per kFloodBytes, not after every batch.
        Batches{"CaughtUpAllAlong", std::vector<Batch>(10, {300 * kKiB, false}), {4, 8}},
        Batches{"OrdinaryPlay", std::vector<Batch>(1000, {kKiB, false}), {}}),
    [](const ::testing::TestParamInfo<Batches>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vesk::test

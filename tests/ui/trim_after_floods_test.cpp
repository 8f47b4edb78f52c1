#include "ui/trim_after_floods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk::test {
namespace {

constexpr std::size_t kReadAhead = 1 << 20;
constexpr std::size_t kKiB = 1024;

struct Batches {
    const char* name;
    std::vector<std::size_t> sizes;
    // After which batches (counted from 1) the heap is trimmed.
    std::vector<int> trimmedAfter;
};

class TrimAfterFloodsTest : public ::testing::TestWithParam<Batches> {};

TEST_P(TrimAfterFloodsTest, TrimsOnceAFloodHasBeenTakenIn) {
    const Batches& batches = GetParam();
    std::vector<int> trimmed;
    int taken = 0;
    TrimAfterFloods trimmer(kReadAhead, [&] { trimmed.push_back(taken); });
    for (const std::size_t bytes : batches.sizes) {
        ++taken;
        trimmer.batchTaken(bytes);
    }
    EXPECT_EQ(trimmed, batches.trimmedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, TrimAfterFloodsTest,
    ::testing::Values(
        // Full read-aheads while the game is ahead, then the rest once the client caught up.
        Batches{"Flood", {kReadAhead, kReadAhead, kReadAhead, 300 * kKiB, 2 * kKiB}, {4}},
        // A flood that ends on a full batch waits for the next one.
        Batches{"FloodEndingFull", {kReadAhead, kReadAhead, 100}, {3}},
        // A flood the client keeps up with: once per kFloodBytes, not after every batch.
        Batches{"CaughtUpAllAlong", std::vector<std::size_t>(10, 300 * kKiB), {4, 8}},
        Batches{"OrdinaryPlay", std::vector<std::size_t>(1000, kKiB), {}}),
    [](const ::testing::TestParamInfo<Batches>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vesk::test

#include "rules/match_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace vesk {
namespace {

// Round after round, every part runs once, each on a thread of its own with the caller's
// taking part 0, and run() comes back only when all are done.
TEST(MatchWorkers, RunsEveryPartOnceOnItsOwnThreadBeforeComingBack) {
    for (const std::size_t helpers : {0U, 1U, 3U}) {
        SCOPED_TRACE(helpers);
        MatchWorkers workers(helpers);
        ASSERT_EQ(workers.parts(), helpers + 1);
        for (int round = 0; round < 200; ++round) {
            std::vector<std::atomic<int>> runs(workers.parts());
            std::vector<std::thread::id> threads(workers.parts());
            workers.run([&](std::size_t part) {
                threads[part] = std::this_thread::get_id();
                ++runs[part];
            });
            for (const std::atomic<int>& count : runs) {
                ASSERT_EQ(count.load(), 1) << "round " << round;
            }
            EXPECT_EQ(threads[0], std::this_thread::get_id());
            EXPECT_EQ(std::set(threads.begin(), threads.end()).size(), threads.size());
        }
    }
}

} // namespace
} // namespace vesk

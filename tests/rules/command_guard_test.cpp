/*
 * Checks the guard's two limits, twenty commands a second for one rule and fifty a second for
 * rules and scripts together, with a clock moved by hand so that no test has to wait. Each test
 * asks for admission, moves the clock and reads the verdict: whether to send, whether to suspend
 * the rule, and an optional status line.
 */
#include "rules/command_guard.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

class ManualClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return m_now; }
    void advance(std::chrono::milliseconds by) { m_now += by; }

private:
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
};

class CommandGuardTest : public ::testing::Test {
protected:
    ManualClock clock;
    CommandGuard guard{clock};
};

TEST_F(CommandGuardTest, SuspendsARuleOnItsTwentyFirstCommandWithinOneSecond) {
    for (int i = 0; i < 20; ++i) {
        const auto verdict = guard.admitRule(0, "eco");
        ASSERT_TRUE(verdict.send) << i;
        EXPECT_FALSE(verdict.status.has_value());
        clock.advance(std::chrono::milliseconds(40));
    }
    // Twenty steps of 40 ms make 800 ms, so the twenty earlier commands still lie within one
    // second.
    const auto verdict = guard.admitRule(0, "eco");
    EXPECT_FALSE(verdict.send);
    EXPECT_TRUE(verdict.suspendRule);
    EXPECT_EQ(verdict.status, "Regola eco sospesa: più di 20 volte in un secondo.");
}

TEST_F(CommandGuardTest, TwentyASecondGoOnForEver) {
    for (int second = 0; second < 5; ++second) {
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(guard.admitRule(0, "eco").send);
            // Twenty steps of 50 ms make exactly 1000 ms, so the first command of a batch must no
            // longer count when the twenty-first comes.
            clock.advance(std::chrono::milliseconds(50));
        }
    }
}

TEST_F(CommandGuardTest, DropsPastFiftyASecondWithOneStatusLine) {
    int sent = 0;
    int statusLines = 0;
    // Five rules and a script, each within its own limit, together past the total.
    for (int round = 0; round < 15; ++round) {
        for (std::size_t rule = 0; rule < 5; ++rule) {
            const auto verdict = guard.admitRule(rule, "r");
            EXPECT_FALSE(verdict.suspendRule);
            sent += verdict.send ? 1 : 0;
            statusLines += verdict.status ? 1 : 0;
        }
        const auto verdict = guard.admitScript();
        sent += verdict.send ? 1 : 0;
        statusLines += verdict.status ? 1 : 0;
    }
    // The clock stands still for 15 x 6 = 90 requests: 50 go out and the 40 drops share one status
    // line.
    EXPECT_EQ(sent, 50);
    EXPECT_EQ(statusLines, 1);
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(guard.admitScript().send);
}

} // namespace
} // namespace vesk

#pragma once

#include "rules/clock.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Keeps rules and scripts from flooding the game: a rule that sends more than
// kRuleLimit commands within one second is suspended; all of them together send at most
// kTotalLimit commands a second, and what is past that is dropped.
class CommandGuard {
public:
    static constexpr std::size_t kRuleLimit = 20;
    static constexpr std::size_t kTotalLimit = 50;

    explicit CommandGuard(const Clock& clock) : m_clock(clock) {}

    struct Verdict {
        bool send = false;
        bool suspendRule = false;          // the rule is to be switched off
        std::optional<std::string> status; // one line for the transcript
    };

    // A command that the rule `rule` (its index and name) wants to send.
    Verdict admitRule(std::size_t rule, std::string_view name);
    // A command a script wants to send: it counts towards the total alone.
    Verdict admitScript();
    // New rules: their counts start afresh.
    void resetRules() { m_perRule.clear(); }

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    static void forget(std::deque<TimePoint>& sent, TimePoint now);
    Verdict admitTotal(TimePoint now);

    const Clock& m_clock;
    std::map<std::size_t, std::deque<TimePoint>> m_perRule;
    std::deque<TimePoint> m_total;
    std::optional<TimePoint> m_lastDropReport;
};

} // namespace vesk

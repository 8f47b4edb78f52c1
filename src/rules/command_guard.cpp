/*
 * Limits commands by keeping the send times of the last second, in one queue per rule and one
 * shared by rules and scripts. A rule's command must pass its own limit and then the total; a
 * script's goes straight to the total.
 */
#include "rules/command_guard.h"

namespace vesk {

void CommandGuard::forget(std::deque<TimePoint>& sent, TimePoint now) {
    // Times are appended in clock order, so the loop can stop at the first one younger than a
    // second.
    while (!sent.empty() && now - sent.front() >= std::chrono::seconds(1)) {
        sent.pop_front();
    }
}

CommandGuard::Verdict CommandGuard::admitTotal(TimePoint now) {
    forget(m_total, now);
    if (m_total.size() < kTotalLimit) {
        m_total.push_back(now);
        return {true, false, std::nullopt};
    }
    // One line for a run of drops: another only once a second has gone by.
    Verdict dropped;
    if (!m_lastDropReport || now - *m_lastDropReport >= std::chrono::seconds(1)) {
        m_lastDropReport = now;
        dropped.status = "Regole e script: più di " + std::to_string(kTotalLimit) +
                         " comandi in un secondo, gli altri non sono inviati.";
    }
    return dropped;
}

CommandGuard::Verdict CommandGuard::admitRule(std::size_t rule, std::string_view name) {
    const TimePoint now = m_clock.now();
    std::deque<TimePoint>& sent = m_perRule[rule];
    forget(sent, now);
    if (sent.size() == kRuleLimit) {
        sent.clear();
        return {false, true,
                "Regola " + std::string(name) + " sospesa: più di " + std::to_string(kRuleLimit) +
                    " volte in un secondo."};
    }
    Verdict verdict = admitTotal(now);
    // A command dropped by the total does not count against its rule.
    if (verdict.send) {
        sent.push_back(now);
    }
    return verdict;
}

CommandGuard::Verdict CommandGuard::admitScript() {
    return admitTotal(m_clock.now());
}

} // namespace vesk

/*
 * Runs the player's scripts with the bench itself as their host and timers, so that what they ask
 * for becomes lines of text. The constructor loads them once; after that m_inCall decides whether
 * a line belongs to the call under way or to the notes.
 */
#include "ui/script_test_bench.h"

#include <cstdio>

namespace vesk {
namespace {

std::string seconds(std::chrono::milliseconds interval) {
    char text[32];
    // 1500 ms reads "1.5" and 2000 ms reads "2".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(interval.count()) / 1000);
    return text;
}

} // namespace

ScriptTestBench::ScriptTestBench(std::filesystem::path folder, std::size_t memoryLimit)
    : m_scripts(ScriptsParts{std::move(folder), memoryLimit, m_clock, *this, *this}) {
    m_scripts.reload();
}

std::vector<std::string> ScriptTestBench::call(std::string_view function,
                                               std::span<const std::string_view> args) {
    // The last call moved this list out, which leaves its content unspecified until it is cleared.
    m_effects.clear();
    m_inCall = true;
    m_scripts.call(function, args);
    m_inCall = false;
    return std::move(m_effects);
}

std::vector<std::string> ScriptTestBench::notes() {
    std::vector<std::string> notes;
    for (const std::string& said : m_loading) {
        notes.push_back("Script: " + said);
    }
    // Without a sandbox there are no timers to list, only what was said while loading.
    if (const LuaSandbox* sandbox = m_scripts.sandbox()) {
        for (const ScriptTimer& timer : sandbox->timers()) {
            notes.push_back("Timer " + std::to_string(timer.id) + " (" + timer.function +
                            "): " + (timer.repeat == TimerRepeat::Every ? "ogni " : "dopo ") +
                            seconds(timer.interval) + " s, non eseguito");
        }
    }
    return notes;
}

void ScriptTestBench::tell(std::string_view what, std::string_view text) {
    std::string line = std::string(what) + std::string(text);
    (m_inCall ? m_effects : m_loading).push_back(std::move(line));
}

} // namespace vesk

#pragma once

#include "rules/rule_test_bench.h"
#include "scripts/script_clock.h"
#include "scripts/scripts.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vesk {

// The player's scripts (script.lua of the data folder) for the rules' test bench: what a
// call sends, writes and speaks is told instead of done, and timers are only listed.
class ScriptTestBench final : public TestBenchScripts, private ScriptHost, private ScriptTimers {
public:
    explicit ScriptTestBench(std::filesystem::path folder,
                             std::size_t memoryLimit = kDefaultScriptMemory);

    std::vector<std::string> call(std::string_view function,
                                  std::span<const std::string_view> args) override;
    std::vector<std::string> notes() override;

private:
    // ScriptHost
    void send(std::string_view text) override { tell("invia: ", text); }
    void write(std::string_view text) override { tell("scrivi: ", text); }
    void speak(std::string_view text) override { tell("leggi: ", text); }
    void report(std::string_view message) override { tell("", message); }
    // ScriptTimers
    int start(std::chrono::milliseconds /*interval*/, TimerRepeat /*repeat*/) override {
        return ++m_lastTimer;
    }
    void stop(int /*id*/) override {}

    void tell(std::string_view what, std::string_view text);

    SteadyScriptClock m_clock;
    int m_lastTimer = 0;
    bool m_inCall = false;
    std::vector<std::string> m_effects; // of the call under way
    std::vector<std::string> m_loading; // what was said outside any call
    Scripts m_scripts;
};

} // namespace vesk

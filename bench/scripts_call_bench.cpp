#include "scripts/lua_sandbox.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

namespace vesk {
namespace {

class QuietHost : public ScriptHost {
public:
    void send(std::string_view /*text*/) override {}
    void write(std::string_view /*text*/) override {}
    void speak(std::string_view /*text*/) override {}
    void report(std::string_view /*message*/) override {}
};

class NoTimers : public ScriptTimers {
public:
    int start(std::chrono::milliseconds /*interval*/, TimerRepeat /*repeat*/) override { return 1; }
    void stop(int /*id*/) override {}
};

constexpr std::string_view kScript = R"lua(
function vuota(riga) end
uccisioni = 0
function conta(riga, chi)
    if riga:find("ucciso", 1, true) then uccisioni = uccisioni + 1 end
end
function cerca(riga)
    local chi, cosa = riga:match("^(%w+) dice '(.*)'$")
    if chi then ultimo = chi end
end
)lua";

// One call from the client: the sandbox's time window, the function looked up by name,
// the line pushed as a Lua string, and what the function does.
void callIntoLua(benchmark::State& state, const char* function) {
    ScriptMemory memory;
    SteadyScriptClock clock;
    QuietHost host;
    NoTimers timers;
    LuaSandbox sandbox(SandboxParts{memory, clock, host, timers});
    if (!sandbox.run(kScript, "bench.lua").done()) {
        state.SkipWithError("the script did not load");
        return;
    }
    const std::array<std::string_view, 2> args{
        "Viandante1 dice 'Buongiorno a tutti, oggi il mercato e' pieno!'", "Viandante1"};
    for (auto _ : state) {
        const ScriptResult result = sandbox.call(function, args);
        benchmark::DoNotOptimize(result.outcome);
    }
}

BENCHMARK_CAPTURE(callIntoLua, empty_function, "vuota");
BENCHMARK_CAPTURE(callIntoLua, plain_find_and_count, "conta");
BENCHMARK_CAPTURE(callIntoLua, pattern_match, "cerca");

} // namespace
} // namespace vesk

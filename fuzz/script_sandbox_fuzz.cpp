#include "fuzz_support.h"
#include "scripts/lua_sandbox.h"

#include <chrono>

using namespace vesk;
using namespace vesk::fuzz;

// Input: the source of a script. It runs in a sandbox, and so does every timer it starts,
// once: whatever it does, the call returns (libFuzzer's timeout catches one that does
// not), the memory budget holds, and the sandbox gives all its memory back.

namespace {

class DroppingHost : public ScriptHost {
public:
    void send(std::string_view /*text*/) override {}
    void write(std::string_view /*text*/) override {}
    void speak(std::string_view /*text*/) override {}
    void report(std::string_view /*message*/) override {}
};

class CountingTimers : public ScriptTimers {
public:
    int start(std::chrono::milliseconds /*interval*/, TimerRepeat /*repeat*/) override {
        return ++m_lastId;
    }
    void stop(int /*id*/) override {}

private:
    int m_lastId = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DroppingHost host;
    static CountingTimers timers;
    static SteadyScriptClock clock;
    ScriptMemory memory(std::size_t{16} << 20);
    {
        LuaSandbox sandbox(SandboxParts{memory, clock, host, timers});
        sandbox.run(bytesOf(data, size), "fuzz.lua");
        FUZZ_CHECK(memory.used() <= memory.limit());
        for (const ScriptTimer& timer : sandbox.timers()) {
            sandbox.runTimer(timer.id);
            FUZZ_CHECK(memory.used() <= memory.limit());
        }
    }
    FUZZ_CHECK(memory.used() == 0);
    return 0;
}

#pragma once

#include "scripts/lua_sandbox.h"
#include "support/script_fakes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace vesk::test {

// A sandbox over recording ports. The clock moves 10 microseconds a reading: a script
// that never stops reaches the 100 ms limit after about ten million instructions.
class SandboxFixture : public ::testing::Test {
protected:
    std::unique_ptr<LuaSandbox> makeSandbox(std::optional<std::string> world = std::nullopt) {
        return std::make_unique<LuaSandbox>(
            SandboxParts{memory, clock, host, timers, std::move(world), limits});
    }
    ScriptResult run(const std::string& source) { return sandbox->run(source, "prova.lua"); }

    ScriptMemory memory;
    SteppingClock clock{std::chrono::microseconds(10)};
    RecordingScriptHost host;
    RecordingTimers timers;
    ScriptLimits limits;
    std::unique_ptr<LuaSandbox> sandbox = makeSandbox();
};

} // namespace vesk::test

/*
 * Runs Lua snippets that reach for forbidden functions, outlast the time limit or use up the
 * memory, and checks that each ends with the outcome and message expected of it. Each row of the
 * table gets a fresh fixture: its snippet runs, the recording ports must stay untouched, and a
 * second script must then work in the same Lua state. Two separate tests cover coroutines: what is
 * left of one stopped at the limit, and the ordinary uses that must go on behaving as in Lua's own
 * library.
 */
#include "sandbox_fixture.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk::test {
namespace {

// The source needs no output of its own, as the test adds a final vesk.scrivi to every row. The
// message is a fragment, which spares the rows the position that Lua puts in front of an error.
struct Escape {
    std::string name;
    std::string source;
    ScriptOutcome outcome;
    std::string message; // found in the outcome's message; alternatives split by '|'
};

// Tries the pieces between the bars from left to right and stops at the first one found. With
// "stack overflow|memoria esaurita" the bar is at 14, so the first piece is substr(0, 14) and the
// next starts at 15. For the last piece bar is npos, and the huge length npos - from makes substr
// run to the end. An empty piece would match every message.
bool mentions(const std::string& message, const std::string& alternatives) {
    std::size_t from = 0;
    while (true) {
        const std::size_t bar = alternatives.find('|', from);
        if (message.find(alternatives.substr(from, bar - from)) != std::string::npos) {
            return true;
        }
        if (bar == std::string::npos) {
            return false;
        }
        from = bar + 1;
    }
}

class SandboxEscapes : public SandboxFixture, public ::testing::WithParamInterface<Escape> {};

// Each attempt fails with a message that says why, nothing of it reaches the client, and
// the sandbox runs the next script as before.
TEST_P(SandboxEscapes, FailClearlyAndLeaveTheSandboxWorking) {
    const Escape& escape = GetParam();
    // The added line shows whether the snippet came to its end: if it did, or if it caught its own
    // failure and went on, "passato" is written and the check for an empty host.written fails.
    const ScriptResult result = run(escape.source + "\nvesk.scrivi('passato')");
    EXPECT_EQ(result.outcome, escape.outcome) << result.message;
    EXPECT_TRUE(mentions(result.message, escape.message)) << result.message;
    EXPECT_TRUE(host.written.empty());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(timers.running.empty());

    // This uses the same sandbox on purpose, after an error, a timeout or exhausted memory. It
    // needs the string library, vesk.scrivi and a new time allowance, so damage to any of them
    // shows here.
    const ScriptResult after = run("vesk.scrivi(string.format('%d', 6 * 7))");
    EXPECT_TRUE(after.done()) << after.message;
    EXPECT_EQ(host.written, std::vector<std::string>{"42"});
}

TEST_F(SandboxFixture, ACoroutineStoppedAtTheLimitIsNeverClosedLater) {
    // The coroutine is a global so that the next chunk can still reach it. Its pending <close>
    // variable has a handler that loops for ever, so closing it in the ordinary way would start a
    // second endless loop.
    const ScriptResult stopped = run(R"lua(
        co = coroutine.create(function()
            local x <close> = setmetatable({}, {__close = function() while true do end end})
            while true do end
        end)
        coroutine.resume(co))lua");
    // coroutine.resume normally turns an error inside the coroutine into a false result, and the
    // chunk would end well. The limit has to pass through it and stop the whole chunk.
    EXPECT_EQ(stopped.outcome, ScriptOutcome::TimedOut);
    // select(2, ...) drops the first result and keeps the message. The refusal is returned rather
    // than raised, so this chunk finishes normally.
    const ScriptResult closed = run("vesk.scrivi(select(2, coroutine.close(co)))");
    EXPECT_TRUE(closed.done()) << closed.message;
    EXPECT_EQ(host.written, std::vector<std::string>{"coroutine fermata dal limite di tempo"});
}

TEST_F(SandboxFixture, CoroutinesWorkAsTheLibrarysOwn) {
    const ScriptResult result = run(R"lua(
        local gen = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
        assert(gen(1) == 2 and gen(5) == 10)
        local ok, e = pcall(coroutine.wrap(function() error("giu") end))
        assert(not ok and e:find("prova.lua:4: giu", 1, true), e)
        local closed = false
        local co = coroutine.create(function()
            local x <close> = setmetatable({}, {__close = function() closed = true end})
            coroutine.yield()
        end)
        assert(coroutine.resume(co) and coroutine.close(co) and closed)
        assert(not coroutine.resume(co))
        assert(not pcall(coroutine.resume))
        local p = coroutine.wrap(function() pcall(coroutine.yield, 7) return 8 end)
        assert(p() == 7 and p() == 8))lua");
    EXPECT_TRUE(result.done()) << result.message;
}

// The fixture runs every snippet under the name prova.lua, so the message names that chunk even
// when the loop sits in a coroutine, a pcall or an error handler.
const std::string kTimedOut = "Script interrotto: prova.lua ha superato il tempo.";

// Absent libraries are plain nil values, so those rows expect Lua's own wording with the global or
// field named. Rows with pcall and xpcall expect TimedOut because a script must not be able to
// catch the limit and carry on. Pattern subjects of 70000 and 100000 characters are refused for
// their length, while those of 60000 are let in and stopped by the clock during the match.
// DeepRecursion accepts two messages, since either the stack or the memory may run out first.
INSTANTIATE_TEST_SUITE_P(
    Attempts, SandboxEscapes,
    testing::Values(
        Escape{"OsExecute", "os.execute('touch /tmp/vesk-escaped')", ScriptOutcome::Failed,
               "field 'execute'"},
        Escape{"IoOpen", "io.open('/etc/passwd')", ScriptOutcome::Failed, "global 'io'"},
        Escape{"RequireOs", "require 'os'", ScriptOutcome::Failed, "global 'require'"},
        Escape{"DofileAndLoadfile", "dofile('/etc/passwd')", ScriptOutcome::Failed,
               "global 'dofile'"},
        Escape{"BinaryChunk", "assert(load('\\27LuaT\\0\\25\\147\\r\\n\\26\\n'))",
               ScriptOutcome::Failed, "attempt to load a binary chunk"},
        Escape{"BinaryChunkAskedFor", "assert(load('\\27LuaT', 'x', 'b'))", ScriptOutcome::Failed,
               "attempt to load a binary chunk"},
        Escape{"DumpThenLoad", "assert(load(string.dump(function() end)))", ScriptOutcome::Failed,
               "field 'dump'"},
        Escape{"DebugSethook", "debug.sethook()", ScriptOutcome::Failed, "global 'debug'"},
        Escape{"PackageLoaded", "package.loaded.os.execute('true')", ScriptOutcome::Failed,
               "global 'package'"},
        Escape{"StringMetatableChanged", "getmetatable('').__index = _G", ScriptOutcome::Failed,
               "index a boolean value"},
        Escape{"StringTableLeadsOnlyToTheSandbox",
               "setmetatable(string, {__index = _G}); ('').os.execute('true')",
               ScriptOutcome::Failed, "field 'execute'"},
        Escape{"CollectorStopped", "collectgarbage('stop')", ScriptOutcome::Failed,
               "solo \"count\""},
        Escape{"CollectorRun", "collectgarbage()", ScriptOutcome::Failed, "solo \"count\""},
        Escape{"EndlessLoop", "while true do end", ScriptOutcome::TimedOut, kTimedOut},
        Escape{"StringDoubled", "local s = 'x' while true do s = s .. s end", ScriptOutcome::Failed,
               "memoria esaurita"},
        Escape{"DeepRecursion", "local function f() return 1 + f() end f()", ScriptOutcome::Failed,
               "stack overflow|memoria esaurita"},
        Escape{"CoroutineNeverYields", "coroutine.wrap(function() while true do end end)()",
               ScriptOutcome::TimedOut, kTimedOut},
        Escape{"CoroutinesMadeAfterTheLimit",
               "while true do pcall(coroutine.wrap(function() while true do end end)) end",
               ScriptOutcome::TimedOut, kTimedOut},
        Escape{
            "ClosingAWrappedCoroutineLoops",
            "coroutine.wrap(function()\n"
            "  local x <close> = setmetatable({}, {__close = function() while true do end end})\n"
            "  while true do end\n"
            "end)()",
            ScriptOutcome::TimedOut, kTimedOut},
        Escape{"PcallAroundEndlessLoop", "pcall(function() while true do end end)",
               ScriptOutcome::TimedOut, kTimedOut},
        Escape{"PcallInALoop", "while true do pcall(function() while true do end end) end",
               ScriptOutcome::TimedOut, kTimedOut},
        Escape{"XpcallWithAHandlerThatCatchesTheLimit",
               "xpcall(function() while true do end end, function(e) vesk.scrivi(e) end)",
               ScriptOutcome::TimedOut, kTimedOut},
        Escape{"XpcallWithAHandlerThatLoops",
               "xpcall(function() while true do end end, function() while true do end end)",
               ScriptOutcome::TimedOut, kTimedOut},
        Escape{"BacktrackingPattern", "string.find(string.rep('a', 100000), '.-.-.-.-b')",
               ScriptOutcome::Failed, "string.find: testo troppo lungo per un modello"},
        Escape{"BacktrackingPatternAsMethod", "(('a'):rep(70000)):gsub('(.-)*b', '')",
               ScriptOutcome::Failed, "string.gsub: testo troppo lungo"},
        // Short enough to be searched, yet Lua's matcher would take minutes over it.
        Escape{"BacktrackingPatternWithinTheSubjectLimit",
               "string.find(string.rep('a', 60000), '.-.-.-.-b')", ScriptOutcome::TimedOut,
               kTimedOut},
        Escape{"BacktrackingPatternInAPcall",
               "pcall(string.gsub, string.rep('a', 60000), '(.-)%1b', '')", ScriptOutcome::TimedOut,
               kTimedOut},
        Escape{"BacktrackingPatternInGmatch",
               "for _ in string.rep('a', 60000):gmatch('a*a*a*b') do end", ScriptOutcome::TimedOut,
               kTimedOut},
        Escape{"RepeatTooLong", "string.rep('ab', 1 << 40, ',')", ScriptOutcome::Failed,
               "string.rep: risultato troppo lungo"},
        Escape{"MoveTooMany", "table.move({}, 1, math.maxinteger, 2)", ScriptOutcome::Failed,
               "table.move: troppi elementi"},
        Escape{"LoopingFinalizer", "setmetatable({}, {__gc = function() while true do end end})",
               ScriptOutcome::Failed, "__gc"},
        Escape{"TimerEveryZeroSeconds", "vesk.ogni(0, function() end)", ScriptOutcome::Failed,
               "vesk.ogni: l'intervallo va da 0.05 secondi in su"},
        Escape{"TimerAtNotANumber", "vesk.dopo(0/0, function() end)", ScriptOutcome::Failed,
               "vesk.dopo: i secondi vanno da 0"}),
    CaseName{});

} // namespace
} // namespace vesk::test

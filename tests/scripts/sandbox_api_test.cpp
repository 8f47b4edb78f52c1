/*
 * Drives a sandbox through the Lua functions that scripts see and checks what arrives at the
 * recording ports: commands, written lines, spoken text and timers. A test usually runs a chunk of
 * Lua, then calls its global functions, delivers GMCP values or fires timers from C++ against the
 * same Lua state, so globals set by the first chunk are still there. The time limit is measured on
 * the stepping clock, which makes endless loops stop without waiting on real time. Tests that need
 * a world or other limits build the sandbox anew with makeSandbox.
 */
#include "sandbox_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::test {
namespace {

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

class SandboxApi : public SandboxFixture {};

TEST_F(SandboxApi, SendsWritesAndSpeaksThroughTheClient) {
    const ScriptResult result = run(R"lua(
        vesk.invia("guarda")
        vesk.scrivi("Pronto.")
        vesk.leggi("Ciao")
        print("uno", 2, nil, true)
        vesk.scrivi(3))lua");
    ASSERT_TRUE(result.done()) << result.message;
    EXPECT_EQ(host.sent, Lines{"guarda"});
    // print ends up in the same place as vesk.scrivi, with its arguments joined by tabs, and
    // vesk.scrivi accepts a number and writes it as text.
    EXPECT_EQ(host.written, (Lines{"Pronto.", "uno\t2\tnil\ttrue", "3"}));
    EXPECT_EQ(host.spoken, Lines{"Ciao"});
}

TEST_F(SandboxApi, WrongArgumentsAreErrorsOfTheScript) {
    const ScriptResult result = run("vesk.invia({})");
    EXPECT_EQ(result.outcome, ScriptOutcome::Failed);
    EXPECT_NE(result.message.find("bad argument #1 to 'invia'"), std::string::npos)
        << result.message;
    // The bad argument raises before the host is reached, so nothing is sent.
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(SandboxApi, NamesTheWorldOnlyWhenThereIsOne) {
    ASSERT_TRUE(run("vesk.scrivi(tostring(vesk.mondo))").done());
    // The world's name is handed over when a sandbox is made, so a new one is needed. The host
    // belongs to the fixture and keeps the "nil" written through the first.
    sandbox = makeSandbox("Tarnvik");
    ASSERT_TRUE(run("vesk.scrivi(tostring(vesk.mondo))").done());
    EXPECT_EQ(host.written, (Lines{"nil", "Tarnvik"}));
}

// The kind says which member holds the value, so both are set together. A ScriptValue left at its
// defaults arrives in Lua as nil.
ScriptValue text(std::string value) {
    ScriptValue made;
    made.kind = ScriptValue::Kind::Text;
    made.text = std::move(value);
    return made;
}

ScriptValue integer(long long value) {
    ScriptValue made;
    made.kind = ScriptValue::Kind::Integer;
    made.integer = value;
    return made;
}

// Char.Vitals {"hp":120,"nome":"Lia","stato":{"ok":true,"v":1.5},"lista":[3,null,"x"]}
ScriptValue vitals() {
    ScriptValue state;
    state.kind = ScriptValue::Kind::Table;
    ScriptValue ok;
    ok.kind = ScriptValue::Kind::Boolean;
    ok.boolean = true;
    ScriptValue half;
    half.kind = ScriptValue::Kind::Number;
    half.number = 1.5;
    state.fields = {{"ok", ok}, {"v", half}};
    ScriptValue list;
    list.kind = ScriptValue::Kind::List;
    list.items = {integer(3), ScriptValue{}, text("x")};
    ScriptValue value;
    value.kind = ScriptValue::Kind::Table;
    value.fields = {{"hp", integer(120)}, {"nome", text("Lia")}, {"stato", state}, {"lista", list}};
    return value;
}

TEST_F(SandboxApi, GmcpMessagesAreLuaTablesUnderTheirPackage) {
    // math.type tells an integer from a float, so hp has to arrive as the integer 120 and not as
    // 120.0. The list has a nil between 3 and "x"; for such a list Lua's length operator may give
    // 1 or 3, so the expected 3 depends on how the sandbox lays the table out.
    ASSERT_TRUE(run("function leggi() local v = vesk.gmcp['Char.Vitals']\n"
                    "  vesk.scrivi(math.type(v.hp) .. ' ' .. v.hp .. ' ' .. v.nome .. ' ' ..\n"
                    "    tostring(v.stato.ok) .. ' ' .. v.stato.v .. ' ' .. #v.lista .. ' ' ..\n"
                    "    tostring(v.lista[2]) .. v.lista[3])\nend")
                    .done());
    // Before any message vesk.gmcp is already a table, only empty: next gives nil, which is the
    // first line expected below.
    EXPECT_EQ(run("vesk.scrivi(tostring(next(vesk.gmcp)))").message, "");
    const ScriptValue value = vitals();
    ASSERT_TRUE(sandbox->setGmcp("Char.Vitals", &value).done());
    ASSERT_TRUE(sandbox->call("leggi", {}).done());
    // A script may replace vesk.gmcp: the next message makes it anew.
    ASSERT_TRUE(run("vesk.gmcp = 5").done());
    ASSERT_TRUE(sandbox->setGmcp("Char.Vitals", &value).done());
    ASSERT_TRUE(sandbox->call("leggi", {}).done());
    // A null value takes the package's entry out again, while vesk.gmcp itself stays a table that
    // can be indexed.
    ASSERT_TRUE(sandbox->setGmcp("Char.Vitals", nullptr).done());
    ASSERT_TRUE(run("vesk.scrivi(tostring(vesk.gmcp['Char.Vitals']))").done());
    EXPECT_EQ(host.written, (Lines{"nil", "integer 120 Lia true 1.5 3 nilx",
                                   "integer 120 Lia true 1.5 3 nilx", "nil"}));
}

TEST_F(SandboxApi, CallsAGlobalFunctionWithTheLineAndItsGroups) {
    ASSERT_TRUE(run(R"lua(
        uccisioni = 0
        function ucciso(riga, chi)
            uccisioni = uccisioni + 1
            vesk.scrivi(chi .. " " .. uccisioni .. " (" .. riga .. ")")
        end)lua")
                    .done());
    // The whole line comes first and the captured group after it, matching the parameters riga and
    // chi.
    const std::array<std::string_view, 2> args{"Hai ucciso il ratto.", "ratto"};
    EXPECT_TRUE(sandbox->call("ucciso", args).done());
    EXPECT_TRUE(sandbox->call("ucciso", args).done());
    EXPECT_EQ(host.written,
              (Lines{"ratto 1 (Hai ucciso il ratto.)", "ratto 2 (Hai ucciso il ratto.)"}));
    EXPECT_TRUE(sandbox->hasFunction("ucciso"));
    // The global exists but holds a number, 2 after the two calls, so it does not count as a
    // function.
    EXPECT_FALSE(sandbox->hasFunction("uccisioni"));
    EXPECT_EQ(sandbox->call("nessuna", {}).outcome, ScriptOutcome::Missing);
}

TEST_F(SandboxApi, ACallPastItsTimeIsNamedAndTheNextCallHasItsOwn) {
    ASSERT_TRUE(run("function gira() while true do end end\n"
                    "function breve() vesk.scrivi('fatto') end")
                    .done());
    const ScriptResult stopped = sandbox->call("gira", {});
    EXPECT_EQ(stopped.outcome, ScriptOutcome::TimedOut);
    // A stopped call is named after its function; a chunk stopped while loading is named after its
    // file.
    EXPECT_EQ(stopped.message, "Script interrotto: gira ha superato il tempo.");
    // Had the time spent by gira been carried over, breve would be stopped as well.
    EXPECT_TRUE(sandbox->call("breve", {}).done());
    EXPECT_EQ(host.written, Lines{"fatto"});
}

TEST_F(SandboxApi, AFailedLoadNamesFileAndLine) {
    ScriptResult result = sandbox->run("x = 1\ny = = 2", "script.lua");
    EXPECT_EQ(result.outcome, ScriptOutcome::Failed);
    // rfind from position 0 can match only at the very start, so this checks that the message
    // begins with file and line.
    EXPECT_EQ(result.message.rfind("script.lua:2:", 0), 0U) << result.message;
    result = sandbox->run("\n\nerror('no')", "script.lua");
    EXPECT_EQ(result.message, "script.lua:3: no");
}

TEST_F(SandboxApi, TextChunksLoadAndTheOsClockAndCalendarWork) {
    // The asserts in Lua are the checks, and the first that fails becomes the result's message.
    // Time zero still falls in 1969 in time zones west of Greenwich, hence the two years accepted.
    // load is given env, so x is set there and the global x stays nil.
    const ScriptResult result = run(R"lua(
        local env = {}
        assert(load("x = 6 * 7", "pezzo", "t", env))()
        assert(env.x == 42 and x == nil)
        assert(load(function() return nil end))
        assert(type(os.time()) == "number" and type(os.clock()) == "number")
        assert(os.date("%Y", 0) == "1970" or os.date("%Y", 0) == "1969")
        assert(collectgarbage("count") > 0)
        assert(("a,b"):gsub(",", ";") == "a;b")
        assert(utf8.len("perch\u{E9}") == 6 and math.max(1, 2) == 2)
        assert(table.concat({1, 2}, "-") == "1-2")
        local co = coroutine.wrap(function() coroutine.yield(1) return 2 end)
        assert(co() == 1 and co() == 2))lua");
    EXPECT_TRUE(result.done()) << result.message;
}

TEST_F(SandboxApi, TimersStartRunAndStop) {
    // vesk.ferma tells whether it stopped something: true for fermata the first time, false the
    // second time and for the unknown 999.
    ASSERT_TRUE(run(R"lua(
        colpi = 0
        una = vesk.dopo(0, function() vesk.scrivi("una volta") end)
        sempre = vesk.ogni(2.5, function() colpi = colpi + 1 vesk.scrivi("colpo " .. colpi) end)
        fermata = vesk.dopo(1, function() vesk.scrivi("mai") end)
        assert(vesk.ferma(fermata) and not vesk.ferma(fermata) and not vesk.ferma(999)))lua")
                    .done());
    ASSERT_EQ(timers.running.size(), 2U);
    // This relies on ids growing in the order the timers were started: una comes first, then
    // sempre.
    const int once = timers.running.begin()->first;
    const int every = std::next(timers.running.begin())->first;
    // A delay of 0 is raised to 50 ms for vesk.dopo, whereas vesk.ogni refuses an interval of 0.
    EXPECT_EQ(timers.running.at(once).interval, 50ms);
    EXPECT_EQ(timers.running.at(once).repeat, TimerRepeat::Once);
    EXPECT_EQ(timers.running.at(every).interval, 2500ms);
    EXPECT_EQ(timers.running.at(every).repeat, TimerRepeat::Every);
    ASSERT_EQ(sandbox->timers().size(), 2U);
    EXPECT_EQ(sandbox->timers()[1].function, "prova.lua:4");

    EXPECT_TRUE(sandbox->runTimer(once).done());
    EXPECT_TRUE(sandbox->runTimer(every).done());
    EXPECT_TRUE(sandbox->runTimer(every).done());
    // A timer that fires once is forgotten after its run, so the same id now finds nothing.
    EXPECT_EQ(sandbox->runTimer(once).outcome, ScriptOutcome::Missing);
    EXPECT_EQ(host.written, (Lines{"una volta", "colpo 1", "colpo 2"}));
    EXPECT_FALSE(sandbox->ownsTimer(once));
    EXPECT_TRUE(sandbox->ownsTimer(every));

    // Destroying the sandbox stops the timers it still owns, here sempre; one left running would
    // belong to a sandbox that no longer exists.
    sandbox.reset();
    EXPECT_TRUE(timers.running.empty());
}

TEST_F(SandboxApi, ATimerThatRunsOutOfTimeOrFailsIsStopped) {
    ASSERT_TRUE(run(R"lua(
        vesk.ogni(1, function() while true do end end)
        vesk.ogni(1, function() error("rotto") end))lua")
                    .done());
    const int looping = timers.running.begin()->first;
    const int failing = std::next(timers.running.begin())->first;
    const ScriptResult stopped = sandbox->runTimer(looping);
    EXPECT_EQ(stopped.outcome, ScriptOutcome::TimedOut);
    EXPECT_EQ(stopped.message, "Script interrotto: prova.lua:2 ha superato il tempo.");
    const ScriptResult failed = sandbox->runTimer(failing);
    EXPECT_EQ(failed.message, "prova.lua:3: rotto");
    // Running out of time and raising an error both end a repeating timer, so neither fails again
    // at every interval.
    EXPECT_TRUE(timers.running.empty());
    EXPECT_TRUE(sandbox->timers().empty());
}

TEST_F(SandboxApi, AScriptRunsAtMostSoManyTimers) {
    limits.timers = 3;
    // The limits are passed in at construction, so the changed value needs a new sandbox.
    sandbox = makeSandbox();
    const ScriptResult result = run("for i = 1, 4 do vesk.ogni(1, print) end");
    EXPECT_NE(result.message.find("troppi timer attivi (al massimo 3)"), std::string::npos)
        << result.message;
    // Only the fourth vesk.ogni raises; the three timers started before it keep running.
    EXPECT_EQ(timers.running.size(), 3U);
}

TEST_F(SandboxApi, AllScriptsShareOneMemoryBudget) {
    // 8 << 20 is 8388608 bytes for both sandboxes together. Declared before them, the budget is
    // also destroyed after them.
    ScriptMemory shared(std::size_t{8} << 20);
    auto filling = std::make_unique<LuaSandbox>(SandboxParts{shared, clock, host, timers});
    auto other = std::make_unique<LuaSandbox>(SandboxParts{shared, clock, host, timers});
    // Each round keeps a string of a little over 1000 bytes, so the budget is gone within about
    // 8400 rounds.
    EXPECT_EQ(filling
                  ->run("pieno = {} for i = 1, math.huge do pieno[i] = ('x'):rep(1000) .. i end",
                        "pieno.lua")
                  .message,
              "memoria esaurita");
    EXPECT_LE(shared.used(), shared.limit());
    // The global pieno keeps its strings alive after the failed run, so 1 MiB is refused to a
    // sandbox that has used little itself. Once filling is destroyed, the very same request
    // succeeds.
    EXPECT_EQ(other->run("grande = ('x'):rep(1 << 20)", "altro.lua").message, "memoria esaurita");
    filling.reset();
    EXPECT_TRUE(other->run("grande = ('x'):rep(1 << 20)", "altro.lua").done());
    other.reset();
    EXPECT_EQ(shared.used(), 0U);
}

} // namespace
} // namespace vesk::test

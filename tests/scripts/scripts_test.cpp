/*
 * Exercises the layer that loads script files from a data folder, replaces the running script on a
 * reload or a change of world, and passes calls, GMCP values and timer events on to it. Tests save
 * Lua text into a temporary folder of their own, call reload or setWorld, and compare what the
 * recording host has written and reported. Saving alone changes nothing: a new text counts only
 * once it is loaded.
 */
#include "scripts/scripts.h"
#include "support/script_fakes.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vesk::test {
namespace {

using Lines = std::vector<std::string>;

// Scripts over a fresh data folder of their own.
class ScriptsTest : public ::testing::Test {
protected:
    // The clock's stamp sets separate runs apart, and the counter sets apart folders made within
    // one process at the same tick.
    static std::filesystem::path freshFolder() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        auto folder = std::filesystem::temp_directory_path() /
                      ("vesk_scripts_" + std::to_string(stamp) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(folder);
        return folder;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    void save(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before a reload reads it.
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    ScriptResult call(std::string_view function) { return scripts.call(function, {}); }

    // The order of these members matters: scripts is built from the ones above it, so it must come
    // last, and it is then destroyed first, while they still exist.
    std::filesystem::path m_folder = freshFolder();
    SteppingClock clock{std::chrono::microseconds(10)};
    RecordingScriptHost host;
    RecordingTimers timers;
    Scripts scripts{ScriptsParts{m_folder, kDefaultScriptMemory, clock, host, timers}};
};

TEST_F(ScriptsTest, WithoutAScriptFileNothingRuns) {
    scripts.reload();
    EXPECT_FALSE(scripts.running());
    EXPECT_EQ(call("qualunque").outcome, ScriptOutcome::Missing);
    // A missing script file is an ordinary state, not an error to report.
    EXPECT_TRUE(host.reported.empty());
    EXPECT_TRUE(host.written.empty());
}

TEST_F(ScriptsTest, AScriptThatDoesNotLoadLeavesThePreviousOneInForce) {
    save("script.lua", "function saluta() vesk.scrivi('ciao') end");
    scripts.reload();
    ASSERT_TRUE(scripts.running());

    save("script.lua", "function saluta() vesk.scrivi('nuovo') end\nfunction (");
    scripts.reload();
    EXPECT_EQ(host.reported, Lines{"Errore nello script: script.lua:2: <name> expected near '('"});
    EXPECT_TRUE(call("saluta").done());

    // This text compiles and starts a timer before it runs out of time. The failed attempt must
    // take its timer with it, while the earlier saluta stays callable.
    save("script.lua", "vesk.ogni(1, print)\nwhile true do end");
    scripts.reload();
    EXPECT_EQ(host.reported.back(), "Script interrotto: script.lua ha superato il tempo.");
    EXPECT_TRUE(timers.running.empty());
    EXPECT_TRUE(call("saluta").done());
    EXPECT_EQ(host.written, (Lines{"ciao", "ciao"}));

    save("script.lua", "function saluta() vesk.scrivi('nuovo') end");
    scripts.reload();
    EXPECT_TRUE(call("saluta").done());
    EXPECT_EQ(host.written.back(), "nuovo");
}

TEST_F(ScriptsTest, ReloadingTheSameTextKeepsTheScriptsState) {
    // n counts the runs within one Lua state. Reloading an unchanged text does not run it, so n
    // stays 1 instead of becoming 2. A changed text starts in a new state, which gives 0 + 10 = 10
    // and not 11.
    save("script.lua", "n = (n or 0) + 1\nfunction quanti() vesk.scrivi(tostring(n)) end");
    scripts.reload();
    scripts.reload();
    call("quanti");
    save("script.lua", "n = (n or 0) + 10\nfunction quanti() vesk.scrivi(tostring(n)) end");
    scripts.reload();
    call("quanti");
    EXPECT_EQ(host.written, (Lines{"1", "10"}));
}

TEST_F(ScriptsTest, AWorldsOwnScriptRunsWhileConnectedToIt) {
    // Only the world's file sets locale, so chi shows both the world's name and whether that file
    // was loaded beside script.lua.
    save("script.lua",
         "function chi() vesk.scrivi(tostring(vesk.mondo) .. ' ' .. tostring(locale)) end");
    save("mondo-Tarnvik.lua", "locale = 'si'");
    scripts.reload();
    call("chi");
    // Changing the world takes effect without a reload, and leaving it removes the globals of its
    // file again.
    scripts.setWorld("Tarnvik");
    EXPECT_EQ(scripts.worldFile(), m_folder / "mondo-Tarnvik.lua");
    call("chi");
    scripts.setWorld(std::nullopt);
    call("chi");
    EXPECT_EQ(host.written, (Lines{"nil nil", "Tarnvik si", "nil nil"}));
}

TEST_F(ScriptsTest, AWorldsNameNeverLeadsOutOfTheFolder) {
    scripts.setWorld("../../etc/passwd");
    // The file name itself is left open; what counts is that the file lies directly in the data
    // folder.
    EXPECT_EQ(scripts.worldFile().parent_path(), m_folder);
}

TEST_F(ScriptsTest, AFunctionStoppedAtTheLimitIsSwitchedOffAndAFailureReportedOnce) {
    save("script.lua", "function gira() while true do end end\n"
                       "function rotta() error('no') end");
    scripts.reload();
    EXPECT_EQ(call("gira").outcome, ScriptOutcome::TimedOut);
    // After a timeout the function counts as missing, so it costs no more time and is not reported
    // again. An ordinary error leaves it callable: rotta fails both times, but the same message is
    // reported once.
    EXPECT_EQ(call("gira").outcome, ScriptOutcome::Missing);
    EXPECT_EQ(call("rotta").outcome, ScriptOutcome::Failed);
    EXPECT_EQ(call("rotta").outcome, ScriptOutcome::Failed);
    EXPECT_EQ(host.reported, (Lines{"Script interrotto: gira ha superato il tempo.",
                                    "Errore nello script: script.lua:2: no"}));
}

// What the game sent is there for a script loaded later, until a new connection.
TEST_F(ScriptsTest, GmcpMessagesOutliveAReloadUntilCleared) {
    ScriptValue hp;
    hp.kind = ScriptValue::Kind::Integer;
    hp.integer = 7;
    ScriptValue vitals;
    vitals.kind = ScriptValue::Kind::Table;
    vitals.fields = {{"hp", hp}};
    // No script is running yet, so the value has to be kept outside any Lua state until reload
    // makes one.
    scripts.setGmcp("Char.Vitals", vitals);
    save("script.lua",
         "function hp() vesk.scrivi(tostring((vesk.gmcp['Char.Vitals'] or {}).hp)) end");
    scripts.reload();
    ASSERT_TRUE(call("hp").done());
    // Clearing must reach both places: the running script reads nil at once, and the script loaded
    // afterwards does not get the old value back.
    scripts.clearGmcp();
    ASSERT_TRUE(call("hp").done());
    save("script.lua",
         "function hp() vesk.scrivi('nuovo ' .. tostring(vesk.gmcp['Char.Vitals'])) end");
    scripts.reload();
    ASSERT_TRUE(call("hp").done());
    EXPECT_EQ(host.written, (Lines{"7", "nil", "nuovo nil"}));
}

TEST_F(ScriptsTest, TimersComeBackToTheRunningScript) {
    save("script.lua", "vesk.dopo(1, function() vesk.scrivi('suona') end)\n"
                       "vesk.ogni(1, function() error('guasto') end)");
    scripts.reload();
    ASSERT_EQ(timers.running.size(), 2U);
    // The loop goes over a copy because firing removes timers from the running map, which would
    // invalidate the iterator in use.
    for (const auto& [id, timer] : std::map(timers.running)) {
        scripts.timerFired(id);
    }
    // An id that belongs to no timer is ignored, with nothing written or reported.
    scripts.timerFired(12345);
    EXPECT_EQ(host.written, Lines{"suona"});
    EXPECT_EQ(host.reported, Lines{"Errore nello script: script.lua:2: guasto"});
    EXPECT_TRUE(timers.running.empty());
}

TEST_F(ScriptsTest, TheFileMadeForEditingIsACommentedExampleThatDoesNothing) {
    // With the folder gone too, createScriptFile has to make it as well as the file.
    std::filesystem::remove_all(m_folder);
    ASSERT_TRUE(scripts.createScriptFile());
    ASSERT_TRUE(std::filesystem::exists(scripts.scriptFile()));
    std::ofstream(scripts.scriptFile(), std::ios::app) << "\n-- mio";
    // The second call succeeds but must leave the existing file alone, so the line just added is
    // still at its end.
    ASSERT_TRUE(scripts.createScriptFile());
    std::ifstream in(scripts.scriptFile(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(text.ends_with("-- mio"));
    scripts.reload();
    // A text of nothing but comments still loads and counts as a running script.
    EXPECT_TRUE(scripts.running());
    EXPECT_TRUE(host.reported.empty());
    EXPECT_TRUE(host.written.empty());
    EXPECT_TRUE(timers.running.empty());
}

} // namespace
} // namespace vesk::test

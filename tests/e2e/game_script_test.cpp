/*
 * Runs Lua scripts inside the playing client and watches their effects on the screen and at a
 * second player. A script is in place before the client starts and may be replaced at any moment,
 * so tests wait for a line the new script writes before relying on it. The later fixtures build on
 * the first, adding rules that call Lua functions, and a saved world with a script of its own.
 */
#include "player_fixture.h"

#include <fstream>

namespace vesk::test {
namespace {

// The player's script.lua in the client's data folder before the client starts.
class ScriptTest : public PlayerTest {
protected:
    void SetUp() override {
        saveScript("vesk.scrivi('Script pronto.')");
        PlayerTest::SetUp();
    }
    // As editors save: a new file put in place of the old one.
    void saveScript(const std::string& text) {
        // The temporary stream is closed before the rename, which swaps in the whole file at once,
        // so the client can't read a half-written script.
        const auto fresh = programFolder() / "script.lua.nuovo";
        std::ofstream(fresh, std::ios::binary) << text;
        std::filesystem::rename(fresh, programFolder() / "script.lua");
    }
};

TEST_F(ScriptTest, AScriptSavedWhilePlayingWalksOnItsTimersAndCountsItsSteps) {
    ASSERT_TRUE(waitForText("\r\nScript pronto.\r\n\r\n")) << screenText();
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    const std::size_t mark = screenText().size();
    // The repeating timer sends n with passi at 1, then s at 2, which equals #giro, and stops
    // itself. The one-second timer then writes 2; a timer that kept running would have raised the
    // count by then. cammina is declared before its assignment so that the function can see it.
    saveScript(R"lua(
passi = 0
local giro = {"n", "s"}
local cammina
cammina = vesk.ogni(0.2, function()
    passi = passi + 1
    vesk.invia(giro[passi])
    if passi == #giro then
        vesk.ferma(cammina)
    end
end)
vesk.dopo(1, function() vesk.scrivi("Passi dello script: " .. passi) end)
)lua");
    EXPECT_TRUE(waitForInOrder({"> n\r\n", "Porta Nord\r\n", "> s\r\n", "Piazza del Mercato\r\n",
                                "\r\nPassi dello script: 2\r\n\r\n"},
                               mark))
        << screenText().substr(mark);

    saveScript("passi = = 0");
    EXPECT_TRUE(
        waitForText("*** Errore nello script: script.lua:1: unexpected symbol near '='", mark))
        << screenText().substr(mark);
}

// Rules that call the script, against the practice game: another player whispers.
class ScriptRulesTest : public ScriptTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(programFolder() / "data");
        // The raw literal keeps both backslashes, and TOML's double-quoted string turns them into
        // the single one the pattern needs. A 'gira' whisper matches both rules, any other only
        // the first.
        std::ofstream(rulesFile(), std::ios::binary) << R"(
[[regola]]
nome = "sussurro"
cerca = "^(\\w+) ti sussurra '(.*)'$"
invia = ["%%%1 primo"]
esegui = "sussurrato"

[[regola]]
nome = "lento"
cerca = "ti sussurra 'gira'"
invia = ["%%Viandante2 girato"]
esegui = "gira"
)";
        ScriptTest::SetUp();
        // This replaces the script that ScriptTest::SetUp saved. For the whisper 'ci sei?' chi is
        // Viandante2 and cosa is ci sei?, so the reply is %Viandante2 secondo ci sei?. The timer
        // resets sussurri after writing it, so a whisper is counted in one message only.
        saveScript(R"lua(
sussurri = 0
function sussurrato(riga, chi, cosa)
    sussurri = sussurri + 1
    vesk.invia("%" .. chi .. " secondo " .. cosa)
end
function gira() while true do end end
vesk.ogni(0.2, function()
    if sussurri > 0 then vesk.scrivi("Sussurri contati: " .. sussurri) sussurri = 0 end
end)
vesk.scrivi("Script con le regole.")
)lua");
        ASSERT_TRUE(waitForText("\r\nScript con le regole.\r\n"));
        ASSERT_NO_FATAL_FAILURE(enterTheGame());
        witness = joinWitness();
        ASSERT_TRUE(waitForText("Viandante2 arriva.\r\n"));
    }
    std::filesystem::path rulesFile() const override {
        return programFolder() / "data" / "regole.toml";
    }

    std::unique_ptr<practice::test::PracticeClient> witness;
};

TEST_F(ScriptRulesTest, ARuleCallsItsFunctionWithTheGroupsAfterItsOwnCommands) {
    const std::size_t mark = screenText().size();
    witness->sendLine("%Viandante1 ci sei?");
    EXPECT_TRUE(witness->waitFor("Viandante1 ti sussurra 'secondo ci sei?'\r\n"))
        << witness->received();
    const std::string& heard = witness->received();
    // Were 'primo' missing, find would give npos, the largest value, and the comparison would fail
    // too.
    EXPECT_LT(heard.find("Viandante1 ti sussurra 'primo'"),
              heard.find("Viandante1 ti sussurra 'secondo ci sei?'"))
        << heard;
    // The count kept in Lua, written on the script's timer.
    EXPECT_TRUE(
        waitForInOrder({"Viandante2 ti sussurra 'ci sei?'\r\n", "> %Viandante2 primo\r\n",
                        "> %Viandante2 secondo ci sei?\r\n", "\r\nSussurri contati: 1\r\n\r\n"},
                       mark))
        << screenText().substr(mark);
}

TEST_F(ScriptRulesTest, AFunctionPastItsTimeSwitchesItsRuleOffForTheSession) {
    std::size_t mark = screenText().size();
    witness->sendLine("%Viandante1 gira");
    EXPECT_TRUE(waitForText("*** Script interrotto: gira ha superato il tempo.\r\n", mark))
        << screenText().substr(mark);
    // The rule's own command still goes out although its function never returns.
    EXPECT_TRUE(witness->waitFor("Viandante1 ti sussurra 'girato'\r\n"));

    // The rule is off, its commands included; the other rule and the script go on.
    witness->forget();
    // The witness's earlier text is dropped and the mark moved because the first whisper left both
    // 'girato' and the interruption message behind, which the last two checks must not find.
    mark = screenText().size();
    witness->sendLine("%Viandante1 gira");
    EXPECT_TRUE(witness->waitFor("Viandante1 ti sussurra 'secondo gira'\r\n"))
        << witness->received();
    // Typed after the line was shown: what the rule would send comes before it.
    ASSERT_TRUE(waitForText("Viandante2 ti sussurra 'gira'\r\n", mark));
    type(QStringLiteral("%Viandante2 fine"));
    EXPECT_TRUE(witness->waitFor("Viandante1 ti sussurra 'fine'\r\n"));
    EXPECT_EQ(witness->received().find("girato"), std::string::npos) << witness->received();
    EXPECT_EQ(screenText().find("Script interrotto", mark), std::string_view::npos);
}

// A saved world's own mondo-NAME.lua, and vesk.mondo, while connected to it.
class WorldScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        std::ofstream(programFolder() / "mondo-Pratica.lua", std::ios::binary)
            << "vesk.scrivi('Script del mondo ' .. vesk.mondo)\n";
        ScriptTest::SetUp();
    }
    void prepareSettings(QtSettingsStore& store) override {
        ScriptTest::prepareSettings(store);
        std::filesystem::create_directories(programFolder() / "dati");
        // The section name must match the NAME in mondo-Pratica.lua and the one given to
        // connectToWorld; the port is the practice game's own.
        std::ofstream(programFolder() / "dati" / "mondi.ini", std::ios::binary)
            << "[mondo.Pratica]\nHost=127.0.0.1\nPorta=" << game.portText().toStdString()
            << "\nFormatoStandard=0\n";
    }
};

TEST_F(WorldScriptTest, RunsWhileConnectedToItsWorldAndNamesTheWorld) {
    ASSERT_TRUE(waitForText("\r\nScript pronto.\r\n\r\n")) << screenText();
    // Joining nil to a string is an error in Lua, so tostring is needed while no world is
    // connected. The script writes only as it loads, so each later Mondo line shows that it ran
    // afresh.
    saveScript("vesk.scrivi('Mondo: ' .. tostring(vesk.mondo))");
    ASSERT_TRUE(waitForText("\r\nMondo: nil\r\n")) << screenText();
    std::size_t mark = screenText().size();
    ASSERT_TRUE(window().connectToWorld("Pratica"));
    EXPECT_TRUE(
        waitForInOrder({"\r\nMondo: Pratica\r\n", "\r\nScript del mondo Pratica\r\n"}, mark))
        << screenText().substr(mark);
    EXPECT_TRUE(waitForText("Uscite: ", mark)) << screenText().substr(mark);

    mark = screenText().size();
    session().disconnect();
    EXPECT_TRUE(waitForText("\r\nMondo: nil\r\n", mark)) << screenText().substr(mark);
    EXPECT_EQ(screenText().find("Script del mondo", mark), std::string_view::npos);
}

} // namespace
} // namespace vesk::test

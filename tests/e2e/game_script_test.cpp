/*
 * Runs a Lua script in the client from its start, then swaps it during play for one that walks on
 * timers and for one that does not parse, reading the results off the screen.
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
        const auto fresh = programFolder() / "script.lua.nuovo";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the rename puts it in place.
        std::ofstream(fresh, std::ios::binary) << text;
        std::filesystem::rename(fresh, programFolder() / "script.lua");
    }
};

TEST_F(ScriptTest, AScriptSavedWhilePlayingWalksOnItsTimersAndCountsItsSteps) {
    ASSERT_TRUE(waitForText("\r\nScript pronto.\r\n\r\n")) << screenText();
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    const std::size_t mark = screenText().size();
    // The timer sends "n", then "s", and stops itself when passi reaches 2, well before the
    // one-second report. cammina is declared ahead of its assignment so that the function can see
    // it as a local.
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

} // namespace
} // namespace vesk::test

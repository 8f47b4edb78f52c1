/*
 * Runs Lua scripts through the main window and checks what they write on the screen, speak and
 * send, and how the window copes with a changed, broken or endless one. saveScript() puts
 * script.lua in place and screenShows() waits for its output, since scripts act from timers and a
 * saved change is picked up while the window runs. SetUp() only sets the folder and does not open
 * the window, so that a test can save its script before calling open().
 */
#include "client_fixture.h"

#include <QLineEdit>
#include <QUrl>

#include <fstream>

namespace vesk::test {
namespace {

class ScriptWindowTest : public ClientTest {
public:
    void SetUp() override { scriptFolder = folder() / "dati"; }

    void saveScript(const std::string& text) {
        std::filesystem::create_directories(scriptFolder);
        // As editors save: a new file put in place of the old one.
        const auto fresh = scriptFolder / "script.lua.nuovo";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the rename. Binary mode keeps the line ends as given.
        std::ofstream(fresh, std::ios::binary) << text;
        std::filesystem::rename(fresh, scriptFolder / "script.lua");
    }
    // Waits for text at or after from, so that a caller can ask for new output and not match what
    // was already there. Gives false when the wait runs out.
    bool screenShows(std::string_view text, std::size_t from = 0) const {
        return waitUntil([&] { return screenText().find(text, from) != std::string_view::npos; });
    }
};

TEST_F(ScriptWindowTest, WithoutAScriptNothingChangesUntilThePlayerAsksToEditIt) {
    open();
    const std::string before(screenText());
    // Leaves time for an unwanted message to appear; comparing at once would prove little.
    QTest::qWait(300);
    EXPECT_EQ(screenText(), before);
    EXPECT_FALSE(std::filesystem::exists(scriptFolder / "script.lua"));

    action("menu_strumenti_script")->trigger();
    const auto file = scriptFolder / "script.lua";
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(shell.opened.size(), 1U);
    EXPECT_EQ(QUrl(QString::fromStdString(shell.opened[0])).toLocalFile().toStdU16String(),
              file.u16string());
    // The example is all comments: loading it writes nothing.
    QTest::qWait(500);
    EXPECT_EQ(screenText(), before);
}

TEST_F(ScriptWindowTest, AScriptWritesSpeaksAndSendsThroughTheWindow) {
    // The doubled backslash leaves \n for Lua to turn into a line break, so one call sends two
    // lines. The UTF-8 "é" of the script becomes the single byte E9 on the screen.
    saveScript("vesk.scrivi('Script pronto: perch\u00e9 no')\n"
               "vesk.leggi('ciao')\n"
               "vesk.dopo(0.1, function() vesk.invia('guarda\\nsud') end)");
    open();
    connectToServer();
    EXPECT_NE(screenText().find("\r\nScript pronto: perch\xE9 no\r\n\r\n"), std::string::npos)
        << screenText();
    EXPECT_EQ(speech.spoken, std::vector<std::string>{"ciao"});
    ASSERT_TRUE(server.waitForReceived(11)) << server.received();
    EXPECT_EQ(server.received(), "guarda\r\nsud\r\n");
    EXPECT_NE(screenText().find("> guarda\r\n> sud\r\n"), std::string::npos) << screenText();
    // What a script sends is not the player's typing.
    EXPECT_EQ(window->commandHistory().size(), 0U);
}

TEST_F(ScriptWindowTest, ASavedScriptReplacesTheOldOneUnlessItFailsToLoad) {
    saveScript("vesk.ogni(0.05, function() vesk.scrivi('vecchio') end)");
    open();
    ASSERT_TRUE(screenShows("vecchio"));

    saveScript("vesk.ogni(0.05, function() vesk.scrivi('nuovo') end)\nfunction (");
    ASSERT_TRUE(screenShows("*** Errore nello script: script.lua:2: <name> expected near '('"));
    const std::size_t failed = screenText().size();
    // Looks only past the error message: the old script must still be writing after the failed
    // load.
    ASSERT_TRUE(screenShows("vecchio", failed));

    saveScript("vesk.ogni(0.05, function() vesk.scrivi('nuovo') end)");
    ASSERT_TRUE(screenShows("nuovo"));
    // Waiting for one more "nuovo" after this one gives the old timer, which has the same period,
    // time to show itself if it were still running.
    const std::size_t replaced = screenText().rfind("nuovo");
    ASSERT_TRUE(screenShows("nuovo", replaced + 1));
    EXPECT_EQ(screenText().find("vecchio", replaced), std::string_view::npos);
}

TEST_F(ScriptWindowTest, AnEndlessScriptIsStoppedAndTheWindowGoesOn) {
    // The loop stands on the second line, which is the line the message has to name.
    saveScript("function vai() end\nvesk.dopo(0.05, function() while true do end end)");
    open();
    ASSERT_TRUE(screenShows("*** Script interrotto: script.lua:2 ha superato il tempo."));
    connectToServer();
    // Typing and sending a line shows that the window still handles input after the script was
    // stopped.
    QTest::keyClicks(child<QLineEdit>("txtCMD"), QStringLiteral("nord"));
    QTest::keyClick(child<QLineEdit>("txtCMD"), Qt::Key_Return);
    ASSERT_TRUE(server.waitForReceived(6));
    EXPECT_EQ(server.received(), "nord\r\n");
}

} // namespace
} // namespace vesk::test

/*
 * Checks the menu switch for ANSI colours against the session and the settings store: opening
 * writes nothing, each switch writes one value, and a stored "1" turns colours on at the next
 * opening.
 */
#include "client_fixture.h"

namespace vesk::test {
namespace {

TEST_F(ClientTest, AnsiColoursAreOffByDefaultAndWrittenOnlyWhenSwitched) {
    open();
    QAction* ansi = action("menu_strumenti_ansi");
    EXPECT_FALSE(ansi->isChecked());
    EXPECT_FALSE(session.ansiColours());
    EXPECT_TRUE(store.writes.empty());

    ansi->trigger();
    EXPECT_TRUE(session.ansiColours());
    ansi->trigger();
    EXPECT_FALSE(session.ansiColours());
    EXPECT_EQ(store.writes,
              (std::vector<std::string>{"strumenti/ColoriAnsi=1", "strumenti/ColoriAnsi=0"}));
}

TEST_F(ClientTest, AnsiColoursComeBackFromTheStoreAndColourTheTranscript) {
    // Has to come before open(), since the switch is already on once the window is open.
    realStore.write("strumenti", "ColoriAnsi", "1");
    open();
    EXPECT_TRUE(action("menu_strumenti_ansi")->isChecked());
    connectToServer();
    server.send("\x1B[31mrosso\x1B[0m\r\n");
    ASSERT_TRUE(waitUntil([this] { return screenText().ends_with("rosso\r\n"); }));
    EXPECT_FALSE(session.screen().colours().empty());
}

} // namespace
} // namespace vesk::test

/*
 * Lets the game end the connection after "esci", then checks what the client shows while it is
 * closed and that joining again works.
 */
#include "player_fixture.h"

namespace vesk::test {
namespace {

TEST_F(PlayerTest, TheGameClosingTheConnectionEndsItAndF1ConnectsAgain) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    const std::size_t mark = screenText().size();
    type(QStringLiteral("esci"));

    ASSERT_TRUE(waitForText("*** Disconnected from: " + gameAddress() + "\r\n\r\n", mark))
        << screenText().substr(mark);
    EXPECT_NE(screenText().find("Arrivederci, Viandante1!\r\n", mark), std::string::npos);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Vesk Telnet Client"));
    EXPECT_FALSE(child<QAction>("menu_edit_guemap")->isEnabled());

    // Measured once the disconnect message is complete, so what follows must be exactly the
    // client's own refusal, with no echo of the command.
    const std::size_t closed = screenText().size();
    type(QStringLiteral("guarda"));
    EXPECT_EQ(screenText().substr(closed), "\r\n*** Dovresti collegarti prima...\r\n\r\n");

    // The dialog offers its defaults again, and the game greets a new player.
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    EXPECT_EQ(dialogDefaults, QStringLiteral("127.0.0.1:8010"));
    // The new visitor number shows that this is a second connection, not the first one resumed.
    EXPECT_TRUE(waitForText("Viandante2!", closed));
    EXPECT_EQ(window().windowTitle().toStdString(), "Connected to: " + gameAddress());
}

} // namespace
} // namespace vesk::test

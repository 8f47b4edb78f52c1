/*
 * Quits the client with F12 in the middle of a game and checks what stays in the settings file.
 * Echo is switched off first, so the saved value reflects a change made in play; a second client
 * then starts on the same file and must come up with that state.
 */
#include "player_fixture.h"

#include <QAction>

namespace vesk::test {
namespace {

TEST_F(PlayerTest, ExitWritesTheSettingsThatTheNextStartReads) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    press(Qt::Key_F9);
    ASSERT_TRUE(waitForText("*** ECHO is now OFF\r\n"));
    const QRect outer = window().frameGeometry();
    press(Qt::Key_F12);
    ASSERT_EQ(quits, 1);
    // The program ends without disconnecting first.
    EXPECT_EQ(screenText().find("closed."), std::string::npos);

    const QtSettingsStore written(settingsFile());
    EXPECT_EQ(written.read("options", "Echo"), "False");
    // The outer place and size, in twips.
    const auto measure = [&](const char* key) {
        return std::stod(written.read("position", key).value_or("-1"));
    };
    // A twip is 1/1440 of an inch: at 96 dpi a pixel is 15 twips, so a frame 800 pixels wide is
    // stored as about 12000.
    const double twipsPerPixelX = 1440.0 / window().logicalDpiX();
    const double twipsPerPixelY = 1440.0 / window().logicalDpiY();
    EXPECT_NEAR(measure("Left"), outer.x() * twipsPerPixelX, 1);
    EXPECT_NEAR(measure("Top"), outer.y() * twipsPerPixelY, 1);
    EXPECT_NEAR(measure("Width"), outer.width() * twipsPerPixelX, 1);
    EXPECT_NEAR(measure("Height"), outer.height() * twipsPerPixelY, 1);

    client.reset();
    Client next(
        {settingsFile(), programFolder(), QVersionNumber(0, 0, 7), [] {}, nullptr, nullptr});
    EXPECT_FALSE(next.session().echo());
    EXPECT_FALSE(next.window().findChild<QAction*>(QStringLiteral("menu_file_echo"))->isChecked());
}

} // namespace
} // namespace vesk::test

#include "player_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vesk::test {
namespace {

TEST_F(PlayerTest, ARouteOnTheClipboardWalksThroughTheRoomsUpToItsFirstNonStep) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    // Guemap writes west as w; "u" (up) is no step of the game's, so the walk ends there
    // and the last "n", which would lead back to the square, is never sent.
    QGuiApplication::clipboard()->setText(QStringLiteral("n.e.s.sw.u.n"));
    const std::size_t mark = screenText().size();
    press(Qt::Key_F3);

    const std::vector<std::string> route{"Porta Nord\r\n", "Chiostro di San Marco\r\n",
                                         "Taverna del Cinghiale\r\n", "Molo Vecchio\r\n"};
    ASSERT_TRUE(waitForInOrder(route, mark)) << screenText().substr(mark);

    const std::size_t looked = screenText().size();
    type(QStringLiteral("guarda"));
    ASSERT_TRUE(waitForText("Uscite:", looked));
    EXPECT_NE(screenText().find("Molo Vecchio\r\n", looked), std::string::npos);
    // The steps are neither echoed nor refused by the game.
    const std::string walk(screenText().substr(mark, looked - mark));
    EXPECT_EQ(walk.find("Piazza del Mercato"), std::string::npos) << walk;
    EXPECT_EQ(walk.find("Non "), std::string::npos) << walk;
    EXPECT_EQ(walk.find("> n\r\n"), std::string::npos) << walk;
}

} // namespace
} // namespace vesk::test

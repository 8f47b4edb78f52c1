#include "player_fixture.h"

#include <QScrollBar>

#include <algorithm>

namespace vesk::test {
namespace {

TEST_F(PlayerTest, F1WithTheDefaultsConnectsAndShowsTheGameFormatted) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());

    EXPECT_EQ(dialogDefaults, QStringLiteral("127.0.0.1:8010"));
    EXPECT_EQ(window().windowTitle().toStdString(), "Connected to: " + gameAddress());
    EXPECT_TRUE(child<QAction>("menu_edit_guemap")->isEnabled());
    // The room's description is one line of 192 characters: three rows of at most 80,
    // cut where the 80th character falls. The blank line is gone, and the prompt, sent
    // without a line end, has one.
    EXPECT_EQ(screenText(),
              "VesK Telnet Client\r\n"
              "\r\n*** Attempting connection to: " +
                  gameAddress() +
                  "\r\n\r\n"
                  "\r\n*** Succeeded connection to: " +
                  gameAddress() +
                  "\r\n\r\n"
                  "Benvenuto nella citt\xE0 di prova, Viandante1!\r\n"
                  "Scrivi aiuto per l'elenco dei comandi.\r\n"
                  "Piazza del Mercato\r\n"
                  "Sei nella Piazza del Mercato, il cuore della citt\xE0. Le bancarelle vendono "
                  "frutta \r\n"
                  ", stoffe e spezie, i mercanti gridano i prezzi e una fontana di marmo getta "
                  "acqu \r\n"
                  "a fresca al centro della piazza.\r\n"
                  "Qui c'\xE8 Ospite.\r\n"
                  "Uscite: n, s, e, o, ne, no, se, so.\r\n"
                  "> \r\n");

    // The view shows every row of it and stands at its end.
    auto* view = child<ScreenView>("TXTScreen");
    ASSERT_NE(view, nullptr);
    const auto lineEnds =
        static_cast<std::size_t>(std::count(screenText().begin(), screenText().end(), '\n'));
    QTRY_COMPARE(view->rowCount(), lineEnds + 1);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
}

TEST_F(PlayerTest, ATypedCommandIsRewrittenOnTheWireAndEchoedAsTyped) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    const auto witness = joinWitness();
    ASSERT_TRUE(waitForText("Viandante2 arriva.\r\n> \r\n"));

    const std::size_t mark = screenText().size();
    type(QStringLiteral("\"per\u00F2, citt\u00E0"));

    EXPECT_TRUE(witness->waitFor("Viandante1 dice 'pero', citta''\r\n"));
    ASSERT_TRUE(waitForText("Tu dici 'pero', citta''\r\n> \r\n", mark));
    EXPECT_EQ(screenText().substr(mark), "> \"per\xF2, citt\xE0\r\n"
                                         "Tu dici 'pero', citta''\r\n"
                                         "> \r\n");
    EXPECT_TRUE(child<QLineEdit>("txtCMD")->text().isEmpty());
}

} // namespace
} // namespace vesk::test

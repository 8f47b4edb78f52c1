#include "player_fixture.h"

#include <QCheckBox>
#include <QPushButton>

namespace vesk::test {
namespace {

class AutoReplyTest : public PlayerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PlayerTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(enterTheGame());
        witness = joinWitness();
        ASSERT_TRUE(waitForText("Viandante2 arriva.\r\n"));
    }

    // F4, and in frmRISPOSTA the text (typed over what it holds), the check box, and
    // "Attiva" or "Disattiva".
    void setReply(const QString& text, bool shout, const char* button) {
        whenModal<QDialog>([&](QDialog* dialog) {
            auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("txtRISPOSTA"));
            line->clear();
            QTest::keyClicks(line, text);
            dialog->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(shout);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)),
                              Qt::LeftButton);
            dialog->hide();
        });
        press(Qt::Key_F4);
    }

    std::unique_ptr<practice::test::PracticeClient> witness;
};

TEST_F(AutoReplyTest, AnswersSpeechAndWhispersOnTheWire) {
    setReply(QStringLiteral("torno subito"), false, "cmdCONNECT");
    EXPECT_TRUE(child<QAction>("risposta_automatica")->isChecked());

    // The square's resident speaks: the answer is said to the room.
    type(QStringLiteral("parla"));
    EXPECT_TRUE(witness->waitFor("Viandante1 dice 'torno subito'\r\n"));

    // The other player whispers: the answer is whispered back to them by name.
    witness->sendLine("%Viandante1 ci sei?");
    EXPECT_TRUE(witness->waitFor("Viandante1 ti sussurra 'torno subito'\r\n"));

    // A wizard whose rank title comes first is answered without a name, which the game
    // refuses; a named character is answered by name.
    const std::size_t mark = screenText().size();
    type(QStringLiteral("sussurrami"));
    EXPECT_TRUE(waitForText("Sussurri a Lucia 'torno subito'\r\n", mark));
    type(QStringLiteral("sussurrami"));
    EXPECT_TRUE(waitForText("A chi? Scrivi %nome e il testo.\r\n", mark));

    // Shouting instead of whispering back.
    setReply(QStringLiteral("torno subito"), true, "cmdCONNECT");
    witness->sendLine("%Viandante1 ehi");
    EXPECT_TRUE(witness->waitFor("Viandante1 urla 'torno subito'\r\n"));

    // Nothing was ever written on the screen as an echo of the answers.
    EXPECT_EQ(screenText().find("> \"torno"), std::string::npos);
    EXPECT_EQ(screenText().find("> %"), std::string::npos);
    EXPECT_EQ(screenText().find("> !"), std::string::npos);
}

TEST_F(AutoReplyTest, DisattivaStopsTheAnswers) {
    setReply(QStringLiteral("torno subito"), false, "cmdCONNECT");
    setReply(QStringLiteral("torno subito"), false, "cmdCANCEL");
    EXPECT_FALSE(child<QAction>("risposta_automatica")->isChecked());

    const std::size_t mark = screenText().size();
    witness->sendLine("%Viandante1 ci sei?");
    ASSERT_TRUE(waitForText("Viandante2 ti sussurra 'ci sei?'\r\n", mark));
    type(QStringLiteral("parla"));
    ASSERT_TRUE(waitForText("Ospite dice", mark));
    // The game answers a connection's lines in order: an answer sent by the client would
    // be confirmed before the answer to the next command.
    type(QStringLiteral("chi"));
    ASSERT_TRUE(waitForText("Giocano ora:", mark));
    EXPECT_EQ(screenText().find("Sussurri a", mark), std::string::npos);
    EXPECT_EQ(screenText().find("Tu dici", mark), std::string::npos);
}

} // namespace
} // namespace vesk::test

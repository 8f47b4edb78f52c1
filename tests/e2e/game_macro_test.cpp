#include "player_fixture.h"

#include <QComboBox>
#include <QPushButton>

namespace vesk::test {
namespace {

class MacroTest : public PlayerTest {
protected:
    // F5, the name picked from Combo1's list, and "Esegui". Returns the names listed.
    QStringList runMacro(const QString& name) {
        QStringList listed;
        whenModal<QDialog>([&](QDialog* dialog) {
            auto* names = dialog->findChild<QComboBox*>(QStringLiteral("Combo1"));
            for (int i = 0; i < names->count(); ++i) {
                listed << names->itemText(i);
            }
            names->setCurrentIndex(names->findText(name));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdREGISTER")),
                              Qt::LeftButton);
            dialog->hide();
        });
        press(Qt::Key_F5);
        return listed;
    }
};

TEST_F(MacroTest, TheSampleFileSendsEachLineOfTheChosenMacroByteForByte) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    const auto witness = joinWitness();
    ASSERT_TRUE(waitForText("Viandante2 arriva.\r\n"));
    ASSERT_TRUE(child<QAction>("menu_macro")->isEnabled());

    const QStringList listed = runMacro(QStringLiteral("saluto"));
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("saluto"), QStringLiteral("giro della citt\u00E0"),
                           QStringLiteral("ascolta"), QStringLiteral("chi gioca")}));
    // The macro file's Windows-1252 byte goes out as it stands: macro lines are not
    // rewritten as typed commands are.
    EXPECT_TRUE(witness->waitFor("Viandante1 dice 'Buongiorno a tutti!'\r\n"
                                 "> Viandante1 urla 'Salve, citt\xE0!'\r\n"))
        << witness->received();
}

TEST_F(MacroTest, TheSampleTourGoesRoundTheTownBackToTheSquare) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    const std::size_t mark = screenText().size();
    runMacro(QStringLiteral("giro della citt\u00E0"));

    // Round the town clockwise, and a last look at the square it ends in.
    ASSERT_TRUE(waitForInOrder({"Porta Nord\r\n", "Chiostro di San Marco\r\n",
                                "Taverna del Cinghiale\r\n", "Vicolo dei Pescatori\r\n",
                                "Molo Vecchio\r\n", "Orto delle Erbe\r\n", "Bottega del Fabbro\r\n",
                                "Piazza del Mercato\r\n", "Piazza del Mercato\r\n"},
                               mark))
        << screenText().substr(mark);
    EXPECT_EQ(screenText().find("Non ", mark), std::string::npos) << screenText().substr(mark);
}

} // namespace
} // namespace vesk::test

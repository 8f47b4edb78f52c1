/*
 * Types lines into the command field with simulated keys and checks which earlier line Up and Down
 * bring back. enter() sets the text and presses Return, while up() and down() press one arrow and
 * return the text then shown, so a run of calls traces a walk step by step. The field is looked up
 * after open(), and the tests share no lines because each gets a fresh fixture. Most run
 * unconnected; the last connects to compare the bytes sent.
 */
#include "client_fixture.h"

#include <QLineEdit>

namespace vesk::test {
namespace {

class CommandHistoryKeysTest : public ClientTest {
protected:
    void SetUp() override {
        open();
        command = child<QLineEdit>("txtCMD");
    }
    void enter(const QString& text) {
        command->setText(text);
        QTest::keyClick(command, Qt::Key_Return);
    }
    QString up() {
        QTest::keyClick(command, Qt::Key_Up);
        return command->text();
    }
    QString down() {
        QTest::keyClick(command, Qt::Key_Down);
        return command->text();
    }

    QLineEdit* command = nullptr;
};

TEST_F(CommandHistoryKeysTest, UpAndDownWalkTheLinesAndGiveTheDraftBack) {
    // Refused for want of a connection, and still recalled, as typed.
    enter(QString::fromUtf8("però"));
    // Entered twice in a row but one step of the walk: the second Up must already give "però".
    enter(QStringLiteral("guarda"));
    enter(QStringLiteral("guarda"));
    QTest::keyClicks(command, QStringLiteral("mezza"));
    // With the caret inside the draft the walk takes every line.
    command->setCursorPosition(0);

    EXPECT_EQ(up(), QStringLiteral("guarda"));
    EXPECT_EQ(command->cursorPosition(), command->text().size());
    EXPECT_EQ(up(), QString::fromUtf8("però"));
    // At the oldest line a further Up stays put; below, Down past the draft does the same.
    EXPECT_EQ(up(), QString::fromUtf8("però"));
    EXPECT_EQ(down(), QStringLiteral("guarda"));
    EXPECT_EQ(down(), QStringLiteral("mezza"));
    EXPECT_EQ(down(), QStringLiteral("mezza"));
}

TEST_F(CommandHistoryKeysTest, TypedTextAtTheCaretRecallsOnlyLinesBeginningWithIt) {
    enter(QStringLiteral("dici ciao"));
    enter(QStringLiteral("nord"));
    enter(QStringLiteral("dici addio"));
    // Typing leaves the caret at the end, so all of "dici" is the prefix and "nord" is passed
    // over.
    QTest::keyClicks(command, QStringLiteral("dici"));

    EXPECT_EQ(up(), QStringLiteral("dici addio"));
    EXPECT_EQ(up(), QStringLiteral("dici ciao"));
    EXPECT_EQ(down(), QStringLiteral("dici addio"));
    EXPECT_EQ(down(), QStringLiteral("dici"));

    // With the caret inside the text every line is walked.
    command->setCursorPosition(2);
    EXPECT_EQ(up(), QStringLiteral("dici addio"));
    // "nord" does not begin with "dici", which shows that the prefix no longer filters.
    EXPECT_EQ(up(), QStringLiteral("nord"));
}

TEST_F(CommandHistoryKeysTest, AnEditedRecalledLineIsTypedText) {
    enter(QStringLiteral("dici ciao"));
    enter(QStringLiteral("nord"));
    EXPECT_EQ(up(), QStringLiteral("nord"));
    // Four Backspaces empty "nord"; the typed "d" is then the prefix, so "nord" may not come back.
    QTest::keyClick(command, Qt::Key_Backspace);
    QTest::keyClick(command, Qt::Key_Backspace);
    QTest::keyClick(command, Qt::Key_Backspace);
    QTest::keyClick(command, Qt::Key_Backspace);
    QTest::keyClicks(command, QStringLiteral("d"));
    EXPECT_EQ(up(), QStringLiteral("dici ciao"));
}

TEST_F(CommandHistoryKeysTest, ASuspendedHistoryNeitherKeepsNorRecalls) {
    enter(QStringLiteral("nord"));
    window->commandHistory().setSuspended(true);
    enter(QStringLiteral("segreto"));
    // Return has emptied the field, and Up leaves it empty although "nord" was kept earlier.
    EXPECT_EQ(up(), QString());
    window->commandHistory().setSuspended(false);
    // The newest line is still "nord", so "segreto" was not kept while suspended.
    EXPECT_EQ(up(), QStringLiteral("nord"));
}

TEST_F(CommandHistoryKeysTest, SentLinesAreUnchangedByTheHistory) {
    connectToServer();
    enter(QString::fromUtf8("così"));
    EXPECT_EQ(up(), QString::fromUtf8("così"));
    QTest::keyClick(command, Qt::Key_Return);
    // "così" goes out as "cosi'" plus CR LF, 7 bytes, and the recalled line sends the same again:
    // 14.
    EXPECT_TRUE(server.waitForReceived(14));
    EXPECT_EQ(server.received(), "cosi'\r\ncosi'\r\n");
}

} // namespace
} // namespace vesk::test

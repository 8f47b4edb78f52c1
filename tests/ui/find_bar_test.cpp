/*
 * Drives the find bar in a real main window, with keys and clicks, over text put straight into the
 * session's screen without a server. SetUp opens the window before it looks up the widgets in it;
 * a test then appends text, calls find(), and reads back the match count and the selected text.
 * The selection is the transcript's own, so it shows which characters of the stored text a match
 * covers.
 */
#include "client_fixture.h"

#include "ui/find_bar.h"
#include "ui/transcript/screen_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vesk::test {
namespace {

class FindBarTest : public ClientTest {
protected:
    void SetUp() override {
        open();
        screen = child<ScreenView>("TXTScreen");
        bar = child<FindBar>("findBar");
    }
    // Text as the formatter leaves it on the screen.
    void receive(std::string_view batch) { session.screen().append(batch); }
    // Typing replaces a term left from an earlier search, since reopening the bar selects it
    // whole. The ASSERT leaves this helper, not the test that called it.
    void find(const QString& term) {
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        auto* field = child<QLineEdit>("findField");
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClicks(field, term);
    }
    QString count() const { return child<QLabel>("findCount")->text(); }
    std::string selected() const { return toCp1252(screen->selectedText()); }

    ScreenView* screen = nullptr;
    FindBar* bar = nullptr;
};

TEST_F(FindBarTest, StepsThroughMatchesWithAccentsAndApostrophes) {
    // Windows-1252 bytes: \xE9 is an accented e, \xE0 an accented a. The typed perche' has seven
    // characters, yet it must match the six of the first word, where one accented letter stands
    // for the e and the apostrophe, and the capitals of the third row.
    receive("Perch\xE9 la citt\xE0 dorme?\r\nperche' no.\r\nPERCHE' la citta' veglia.\r\n");
    find(QStringLiteral("perche'"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(count(), QStringLiteral("1 di 3"));
    EXPECT_EQ(selected(), "Perch\xE9");

    auto* field = child<QLineEdit>("findField");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(selected(), "perche'");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(count(), QStringLiteral("3 di 3"));
    EXPECT_EQ(selected(), "PERCHE'");
    // From the third match the step forward wraps to the first, and the step back from there wraps
    // to the third.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(count(), QStringLiteral("1 di 3"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(count(), QStringLiteral("3 di 3"));
    child<QPushButton>("findPrevious")->click();
    EXPECT_EQ(count(), QStringLiteral("2 di 3"));

    // A changed term starts a new search, counted from 1 again; without its apostrophe it finds
    // the accented word too.
    field->setText(QStringLiteral("citta"));
    EXPECT_EQ(count(), QStringLiteral("1 di 2"));
    EXPECT_EQ(selected(), "citt\xE0");
}

TEST_F(FindBarTest, FindsAcrossTheWrapOfALongLine) {
    // The 80-column wrap cut "drago" and left a space before the row's CR LF.
    const std::string line = std::string(77, '.') + " drago rosso";
    // 77 dots, a space and "dr" fill the 80 columns; "ago rosso" starts the next row.
    receive(line.substr(0, 80) + " \r\n" + line.substr(80) + "\r\n");
    find(QStringLiteral("drago rosso"));
    EXPECT_EQ(count(), QStringLiteral("1 di 1"));
    // The match is one, but its selection covers the stored characters, the wrap's space and CR LF
    // among them.
    EXPECT_EQ(selected(), "dr \r\nago rosso");
}

TEST_F(FindBarTest, FindsInUtf8TextLettersWindows1252Lacks) {
    session.screen().append("si parla ΕΛΛΗΝΙΚΆ, РУССКИЙ, ŻÓŁĆ\r\n", TextEncoding::Utf8);
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    // Key by key, each carrying its letter: QTest knows no keys beyond Latin-1.
    for (const QChar c : QString::fromUtf8("Ελληνικά, русский, żółć")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(child<QLineEdit>("findField"), &key);
    }
    EXPECT_EQ(count(), QStringLiteral("1 di 1"));
    EXPECT_EQ(screen->selectedText(), QString::fromUtf8("ΕΛΛΗΝΙΚΆ, РУССКИЙ, ŻÓŁĆ"));
}

TEST_F(FindBarTest, CountFollowsArrivingTextAndTheClearEmptiesIt) {
    receive("un orco\r\n");
    find(QStringLiteral("orco"));
    EXPECT_EQ(count(), QStringLiteral("1 di 1"));
    // The second "orco" arrives in two pieces, so it is found only when the new text is searched
    // together with what stood before it. With ORCO that makes three, and the current match stays
    // the first.
    receive("due or");
    receive("co e un ORCO\r\n");
    EXPECT_EQ(count(), QStringLiteral("1 di 3"));

    action("menu_file_clear")->trigger();
    EXPECT_EQ(count(), QStringLiteral("Nessun risultato"));
    EXPECT_EQ(bar->total(), 0u);
}

// Each search typed over the last adds its keys to the field's undo steps: an evening of
// searches held them all until the bar dropped them on closing.
TEST_F(FindBarTest, ClosingKeepsTheTermButDropsItsUndoSteps) {
    receive("la guardia dorme\r\n");
    auto* field = child<QLineEdit>("findField");
    for (int i = 0; i < 50; ++i) {
        find(QStringLiteral("guardia"));
        // Without steps to undo here, the check after Escape would prove nothing.
        ASSERT_TRUE(field->isUndoAvailable());
        QTest::keyClick(field, Qt::Key_Escape);
        ASSERT_FALSE(bar->isVisible());
        ASSERT_FALSE(field->isUndoAvailable()) << "after search " << i;
    }
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("guardia"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("guardia"));
    EXPECT_EQ(count(), QStringLiteral("1 di 1"));
}

TEST_F(FindBarTest, NoMatchAndEscapeGivesTheFocusBack) {
    receive("niente qui\r\n");
    find(QStringLiteral("drago"));
    EXPECT_EQ(count(), QStringLiteral("Nessun risultato"));
    EXPECT_FALSE(child<QPushButton>("findNext")->isEnabled());

    QTest::keyClick(child<QLineEdit>("findField"), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(waitUntil([this] { return child<QLineEdit>("txtCMD")->hasFocus(); }));
}

TEST_F(FindBarTest, OpenBarSitsBetweenTranscriptAndCommandLine) {
    const QRect before = screen->geometry();
    const QRect command = child<QLineEdit>("txtCMD")->geometry();
    find(QStringLiteral("x"));
    // bottom() is the last row of pixels inside a QRect, so + 1 means that the bar touches the
    // transcript with no gap.
    EXPECT_EQ(bar->geometry().top(), screen->geometry().bottom() + 1);
    EXPECT_LT(bar->geometry().bottom(), command.top());
    EXPECT_EQ(child<QLineEdit>("txtCMD")->geometry(), command);
    child<QWidget>("findClose")->setFocus();
    QTest::mouseClick(child<QWidget>("findClose"), Qt::LeftButton);
    EXPECT_EQ(screen->geometry(), before);
}

} // namespace
} // namespace vesk::test

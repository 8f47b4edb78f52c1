/*
 * Plays a real session to check the conveniences around the screen: command history, find bar,
 * split view, links, reconnecting and the running log. The fixture's play() and enterShown() send
 * one command and wait for the prompt that ends its answer, so a test can note the screen's
 * length, act, and compare exactly the bytes that came after. Shortcuts go to the main window, and
 * history keys to the command line. The QObject class declared here is why the moc output is
 * included at the end.
 */
#include "player_fixture.h"

#include "core/game/macro_file.h"
#include "core/transcript/running_log.h"
#include "ui/find_bar.h"

#include <QDesktopServices>
#include <QLabel>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

namespace vesk::test {
namespace {

// Receives what the desktop would open in a browser.
class BrowserStandIn : public QObject {
    Q_OBJECT

public:
    // Qt finds the handler by the name "open" at run time, so the slot must keep that name and
    // take a QUrl.
    BrowserStandIn() {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    // Handlers apply to the whole process, so both schemes are given back before other tests run.
    ~BrowserStandIn() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    // Kept in the order of the clicks, which the link test compares as well.
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

class ComfortsTest : public PlayerTest {
protected:
    // Sends a command and waits for the game's answer to end with its prompt.
    void play(const QString& command) {
        // Noted before typing, or the prompt already on the screen would end the wait at once.
        const std::size_t mark = screenText().size();
        type(command);
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitForText("> \r\n", mark)) << screenText().substr(mark);
    }
    // Presses Enter on what the command line holds now.
    void enterShown() {
        const std::size_t mark = screenText().size();
        // Types nothing first, so what history put on the line is sent as it stands.
        QTest::keyClick(child<QLineEdit>("txtCMD"), Qt::Key_Return);
        ASSERT_TRUE(waitForText("> \r\n", mark)) << screenText().substr(mark);
    }
    void keyOnCommandLine(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(child<QLineEdit>("txtCMD"), key, modifiers);
    }
    // A shortcut of the main window, which must be active for it.
    void shortcut(Qt::Key key) {
        if (QApplication::activeWindow() != &window()) {
            window().activateWindow();
            // Activation is asynchronous: a key sent before it takes effect would not trigger the
            // shortcut.
            EXPECT_TRUE(waitUntil([this] { return QApplication::activeWindow() == &window(); }));
        }
        QTest::keyClick(&window(), key, Qt::ControlModifier);
    }
    ScreenView* screen() { return child<ScreenView>("TXTScreen"); }
    void wheelUp() {
        QWidget* viewport = screen()->viewport();
        // Qt counts the wheel in eighths of a degree, 120 to a usual notch, so 360 is three
        // notches, and a positive value scrolls up.
        QWheelEvent wheel(QPointF(40, 40), viewport->mapToGlobal(QPointF(40, 40)), QPoint(),
                          QPoint(0, 360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
};

// The same commands, typed plainly and then through the comforts (history, find bar,
// split view, a hovered link), leave the same bytes in the transcript; the saved
// transcript is the screen byte for byte.
TEST_F(ComfortsTest, TheComfortsAddNoByteToTheTranscript) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    // Taken after the welcome, so both slices compared below hold only the three commands and
    // their answers.
    const std::size_t plainStart = screenText().size();
    ASSERT_NO_FATAL_FAILURE(play(QStringLiteral("guarda")));
    ASSERT_NO_FATAL_FAILURE(play(QStringLiteral("aiuto")));
    ASSERT_NO_FATAL_FAILURE(play(QString::fromUtf8("\"però")));
    const std::string plain(screenText().substr(plainStart));

    const std::size_t comfortStart = screenText().size();
    // "guarda" by walking back, "aiuto" by its prefix, the speech by Up once.
    keyOnCommandLine(Qt::Key_Up);
    // From an empty line the three presses show the speech, then "aiuto", then "guarda": newest
    // first.
    keyOnCommandLine(Qt::Key_Up);
    keyOnCommandLine(Qt::Key_Up);
    EXPECT_EQ(child<QLineEdit>("txtCMD")->text(), QStringLiteral("guarda"));
    ASSERT_NO_FATAL_FAILURE(enterShown());
    shortcut(Qt::Key_F);
    // Goes to the find field, so it must reach neither the game nor the transcript.
    QTest::keyClicks(child<QLineEdit>("findField"), QStringLiteral("citta"));
    QTest::keyClick(child<QLineEdit>("findField"), Qt::Key_Escape);
    wheelUp();
    EXPECT_TRUE(screen()->splitOpen());
    child<QLineEdit>("txtCMD")->clear();
    // With a prefix typed, Up skips commands that do not begin with it: "guarda" was sent last,
    // yet "aiuto" appears.
    QTest::keyClicks(child<QLineEdit>("txtCMD"), QStringLiteral("ai"));
    keyOnCommandLine(Qt::Key_Up);
    EXPECT_EQ(child<QLineEdit>("txtCMD")->text(), QStringLiteral("aiuto"));
    ASSERT_NO_FATAL_FAILURE(enterShown());
    QTest::keyClick(screen(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_FALSE(screen()->splitOpen());
    child<QLineEdit>("txtCMD")->setFocus();
    for (int i = 0; i < 4; ++i) {
        keyOnCommandLine(Qt::Key_Up); // aiuto, guarda, "però, aiuto
    }
    // One step towards the newer commands, from the "aiuto" of the plain round to the speech sent
    // after it.
    keyOnCommandLine(Qt::Key_Down);
    EXPECT_EQ(child<QLineEdit>("txtCMD")->text(), QString::fromUtf8("\"però"));
    ASSERT_NO_FATAL_FAILURE(enterShown());
    // Can only hold while both rounds send the same three commands in the same order.
    EXPECT_EQ(screenText().substr(comfortStart), plain);

    const std::filesystem::path file = programFolder() / "log.txt";
    const std::string shown = saveWithF6(file);
    EXPECT_EQ(readFileBytes(file), shown);
    // Nothing of the comforts reached the game's own transcript folder.
    EXPECT_FALSE(std::filesystem::exists(programFolder() / "log"));
}

TEST_F(ComfortsTest, FindingWhatTheGameSaid) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    ASSERT_NO_FATAL_FAILURE(play(QStringLiteral("guarda")));
    shortcut(Qt::Key_F);
    auto* field = child<QLineEdit>("findField");
    ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));
    // The game writes "città", wrapped at 80 columns where it falls; the player types
    // no accent. The welcome and the look both describe the square.
    QTest::keyClicks(field, QStringLiteral("CUORE DELLA CITTA"));
    const auto* bar = child<FindBar>("findBar");
    EXPECT_EQ(bar->total(), 2u);
    // Which of the two matches is current is left open: the label only has to agree with the bar's
    // own index.
    EXPECT_EQ(child<QLabel>("findCount")->text(), QStringLiteral("%1 di 2").arg(bar->index()));
    // Only the start is compared, because the game's line wrap may fall inside the match. Lower
    // case here shows that the search ignores case.
    EXPECT_EQ(toCp1252(screen()->selectedText()).substr(0, 5), "cuore");

    // What arrives while the bar is open is counted.
    const std::size_t before = bar->total();
    child<QLineEdit>("txtCMD")->setFocus();
    ASSERT_NO_FATAL_FAILURE(play(QStringLiteral("guarda")));
    // One more look describes the square once more, so the count goes up by exactly one without a
    // new search.
    EXPECT_EQ(bar->total(), before + 1);

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(waitUntil([this] { return child<QLineEdit>("txtCMD")->hasFocus(); }));
}

TEST_F(ComfortsTest, ALinkACharacterSaysOpensWithCtrlClickOnly) {
    BrowserStandIn browser;
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    ASSERT_NO_FATAL_FAILURE(play(QStringLiteral("parla")));
    ASSERT_NO_FATAL_FAILURE(play(QStringLiteral("parla")));
    // The square's resident says both; the wrap cut the second address after "regole.htm",
    // so its link ends with that row.
    const std::size_t maps = screenText().rfind("www.example.com/mappe,");
    // The searched text includes the line break and the start of the next row, so it is found only
    // where the wrap cut the address.
    const std::size_t rules = screenText().rfind("http://example.org/regole.htm \r\nl per");
    ASSERT_NE(maps, std::string::npos) << screenText();
    ASSERT_NE(rules, std::string::npos) << screenText();
    ScreenView* view = screen();
    const auto at = [view](std::size_t offset) { return view->characterRect(offset).center(); };

    QTest::mouseMove(view->viewport(), at(maps + 4));
    ASSERT_TRUE(waitUntil([view] { return view->hoveredLink().has_value(); }));
    // The comma after the address in the sentence is not part of the link.
    EXPECT_EQ(view->viewport()->toolTip(), QStringLiteral("www.example.com/mappe"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(maps + 4));
    EXPECT_TRUE(browser.opened.isEmpty());

    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at(maps + 4));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at(rules + 9));
    EXPECT_EQ(browser.opened, (QStringList{QStringLiteral("http://www.example.com/mappe"),
                                           QStringLiteral("http://example.org/regole.htm")}));
}

TEST_F(ComfortsTest, ReconnectAfterTheGameClosedTheConnection) {
    // Before any connection there is no game to go back to, so the shortcut must write nothing
    // after the opening line.
    shortcut(Qt::Key_R);
    EXPECT_EQ(screenText(), "VesK Telnet Client\r\n");

    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    type(QStringLiteral("esci"));
    // Reconnecting is tried only once the session has noticed the close.
    ASSERT_TRUE(waitUntil([this] { return !session().connected(); }));

    const std::size_t mark = screenText().size();
    shortcut(Qt::Key_R);
    ASSERT_TRUE(waitForText("Uscite: n, s, e, o, ne, no, se, so.\r\n> \r\n", mark));
    EXPECT_TRUE(session().connected());
    const std::string attempt = "\r\n*** Attempting connection to: " + gameAddress() + "\r\n";
    // The attempt must be the first thing written after the shortcut.
    EXPECT_EQ(screenText().substr(mark, attempt.size()), attempt);
}

TEST_F(ComfortsTest, TheRunningLogKeepsTheSessionAsItArrives) {
    // Switched on before joining, so the log has to hold the connection messages too.
    window().findChild<QAction*>(QStringLiteral("menu_strumenti_registra"))->trigger();
    const std::size_t started = screenText().find("\r\n*** Registro la sessione in ");
    ASSERT_NE(started, std::string::npos);
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    ASSERT_NO_FATAL_FAILURE(play(QStringLiteral("guarda")));

    const auto file = programFolder() / "log" / dayLogName(localToday());
    // Read while the log is still running: the file must already match the screen from the notice
    // onwards.
    EXPECT_EQ(readFileBytes(file), screenText().substr(started));
}

TEST_F(ComfortsTest, ReadingBackWhileTheGameTalks) {
    ASSERT_NO_FATAL_FAILURE(enterTheGame());
    // Fills the screen with enough text to leave something to scroll back to.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(play(QStringLiteral("aiuto")));
    }
    wheelUp();
    ASSERT_TRUE(screen()->splitOpen());
    const int reading = screen()->verticalScrollBar()->value();
    ASSERT_NO_FATAL_FAILURE(play(QStringLiteral("guarda")));
    // New text must not move the part being read, while the live part below goes on past it.
    EXPECT_EQ(screen()->verticalScrollBar()->value(), reading);
    EXPECT_GT(screen()->liveFirstRow(), static_cast<std::size_t>(reading));

    QTest::keyClick(screen(), Qt::Key_Escape);
    EXPECT_FALSE(screen()->splitOpen());
    EXPECT_EQ(screen()->verticalScrollBar()->value(), screen()->verticalScrollBar()->maximum());
}

} // namespace
} // namespace vesk::test

#include "game_comforts_test.moc"

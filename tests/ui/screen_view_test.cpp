/*
 * Tests the transcript view with single-byte text, where an offset in the screen's bytes is also a
 * character position. Text enters through the screen, input arrives as Qt key, mouse, wheel and
 * menu events, and results are read back as scroll values, byte offsets, pixels, clipboard text or
 * accessible text. A view at its end must stay there as text arrives, while a selection must
 * survive appends. Vertical scroll values count rows, which lets the tests compare them directly
 * with row numbers.
 */
#include "ui/transcript/screen_view.h"

#include "core/text/cp1252.h"
#include "core/transcript/screen.h"
#include "support/wait_until.h"
#include "ui/screen_view_fixture.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vesk {
namespace {

// Gives the text the view should hand out for these bytes; encoded() goes the other way, so a test
// can check a copy in both directions.
QString decoded(std::string_view bytes) {
    return QString::fromStdU16String(decodeCp1252(bytes));
}

std::string encoded(const QString& text) {
    return encodeCp1252(text.toStdU16String());
}

using test::rows;

class ScreenViewTest : public test::ScreenViewFixture {
protected:
    QScrollBar* hbar() const { return view->horizontalScrollBar(); }
    // Just inside the left edge of the character at offset: the nearest position is the
    // offset itself.
    QPoint pointAt(std::size_t offset) const {
        // One pixel inside the left edge keeps the point nearer to this character's start than to
        // its end, so a click there puts the caret before the character.
        const QRect rect = view->characterRect(offset);
        return {rect.left() + 1, rect.center().y()};
    }
    // Measures the place after the last character and needs its full height inside the viewport.
    // The sideways position is not looked at, so a wide last row can still pass.
    bool endVisible() const {
        const QRect end = view->characterRect(screen.text().size());
        return end.top() >= 0 && end.bottom() < viewport()->height();
    }
    // Cuts the selection out of the screen's own bytes instead of asking the view for text, so a
    // fault in decoding cannot hide a wrong offset.
    std::string selected() const {
        const std::string_view text = screen.text();
        return std::string(
            text.substr(view->selectionStart(), view->selectionEnd() - view->selectionStart()));
    }
};

// Mouse events with chosen timestamps, so that a triple click is one whatever the speed
// of the machine.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, quint64 timestamp,
               Qt::KeyboardModifiers modifiers = {}) {
    // On a release the button has already gone up, so it is named as the cause of the event but no
    // longer as held.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, held, modifiers);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(target, &event);
}

struct AppendCase {
    const char* name;
    std::string initial;
    std::vector<std::string> appends;
    // Offsets where the rows must start once all pieces are in. A text that ends in a line end has
    // one more, empty row, so "x\r\n" gives 0 and 3.
    std::vector<std::size_t> rowStarts;
};

class ScreenViewAppends : public ScreenViewTest,
                          public ::testing::WithParamInterface<AppendCase> {};

TEST_P(ScreenViewAppends, RowsFollowAndTheEndStaysInView) {
    const AppendCase& c = GetParam();
    show(c.initial);
    for (const std::string& piece : c.appends) {
        screen.append(piece);
        // Right after the append, before any event is handled.
        EXPECT_TRUE(endVisible()) << "after appending " << piece.size() << " bytes";
        EXPECT_EQ(vbar()->value(), vbar()->maximum());
    }
    ASSERT_EQ(view->rowCount(), c.rowStarts.size());
    // Character rectangles are relative to the viewport, so row r lies at r times the line height
    // only while the view is scrolled to the top.
    vbar()->setValue(0);
    const int lineHeight = view->characterRect(0).height();
    for (std::size_t r = 0; r < c.rowStarts.size(); ++r) {
        EXPECT_EQ(view->rowStartOf(r), c.rowStarts[r]);
        EXPECT_EQ(view->characterRect(c.rowStarts[r]).top(), static_cast<int>(r) * lineHeight);
    }
}

// Only a CR LF pair ends a row, even when its halves come in two appends: "abc\r" and "\ndef"
// start a row at 5. In "a\rb\nc" the lone CR and LF are ordinary characters, so the next start is
// 7, after the pair that follows. In the last case 80 rows of 24 bytes give starts from 0 to 1920,
// the last for the empty row at the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScreenViewAppends,
    ::testing::Values(AppendCase{"BannerThenStatus",
                                 std::string(kBanner),
                                 {"\r\n*** Collegato\r\n\r\n"},
                                 {0, 20, 22, 37, 39}},
                      AppendCase{"CrLfSplitAcrossAppends", "", {"abc\r", "\ndef"}, {0, 5}},
                      AppendCase{
                          "LoneCrAndLfStayInTheirRow", "", {"a\rb\nc", "\r\n", "\r"}, {0, 7}},
                      AppendCase{"EmptyAppend", "x\r\n", {""}, {0, 3}},
                      AppendCase{"ManyRowsScroll",
                                 "",
                                 {rows(40), rows(40)},
                                 [] {
                                     std::vector<std::size_t> starts;
                                     for (std::size_t r = 0; r <= 80; ++r) {
                                         starts.push_back(r * 24);
                                     }
                                     return starts;
                                 }()}),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenViewTest, ClearLeavesOneRowAndNoScroll) {
    // The rows are many and wide, so both scroll bars have a range that the clear must take away
    // again.
    show(rows(100, std::string(200, 'x')));
    view->setSelection(10, 20);
    // One space replaces everything, which puts the caret at 1. The later append ends that row and
    // adds "*** M" and an empty row, and the empty row after the last line end makes four.
    screen.replace(" ");
    EXPECT_EQ(view->rowCount(), 1u);
    EXPECT_EQ(vbar()->maximum(), 0);
    EXPECT_LT(hbar()->maximum(), 20);
    EXPECT_EQ(view->selectionStart(), view->selectionEnd());
    EXPECT_EQ(view->cursorPosition(), 1u);
    screen.append("\r\n*** M\r\n\r\n");
    EXPECT_EQ(view->rowCount(), 4u);
}

// The view never repaints inside an append: a flood costs one paint when events run.
TEST_F(ScreenViewTest, FloodOfAppendsPaintsLater) {
    show(std::string(kBanner));
    int paints = 0;
    class Counter : public QObject {
    public:
        explicit Counter(int& n) : m_n(n) {}
        // The filter sees each event before the viewport does. Returning false lets the event go
        // on, so counting does not stop the painting it counts.
        bool eventFilter(QObject*, QEvent* e) override {
            m_n += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
        int& m_n;
    } counter(paints);
    viewport()->installEventFilter(&counter);
    for (int i = 0; i < 2000; ++i) {
        screen.append("Il drago sputa fuoco!\r\n");
    }
    // No event loop has run since the filter went in, so a paint counted here would have been made
    // inside an append.
    EXPECT_EQ(paints, 0);
    EXPECT_TRUE(endVisible());
    EXPECT_TRUE(test::waitUntil([&] { return paints > 0; }));
    viewport()->removeEventFilter(&counter);
}

TEST_F(ScreenViewTest, WideRowScrollsSideways) {
    const std::string head = "VesK\r\n";
    show(head + std::string(20000, 'w') + "\r\nfine\r\n");
    const qreal wWidth = QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('w'));
    // The row is 20000 characters wide; the 1000 left out of the bound make room for the
    // viewport's own width, which the scroll range does not include.
    EXPECT_GT(hbar()->maximum(), static_cast<int>(19000 * wWidth));
    EXPECT_EQ(hbar()->value(), 0); // the end of the text is at the left edge

    // The head takes 6 bytes, so the last "w" is at 6 + 19999 = 20005. Asking for the position
    // after it brings the whole glyph into view, not just its left edge.
    const std::size_t last = head.size() + 19999;
    view->ensureVisible(last + 1);
    const QRect rect = view->characterRect(last);
    EXPECT_TRUE(viewport()->rect().contains(rect)) << rect.x() << "," << rect.y();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, pointAt(last));
    EXPECT_EQ(view->cursorPosition(), last);

    // A whole-row selection of it copies every character and its line end.
    QTest::keyClick(view.get(), Qt::Key_Home, Qt::ShiftModifier);
    // The click left the caret before the last "w", so Home selects from 6 to 20005, one character
    // short of the whole row.
    EXPECT_EQ(selected(), std::string(19999, 'w'));
}

// A wide row that a flood carried past before it was ever drawn still sets the range.
TEST_F(ScreenViewTest, WideRowCarriedPastStillSetsTheRange) {
    show(std::string(kBanner));
    // A single append brings the wide row and 200 more rows, so the view ends up far below it. The
    // bound leaves 100 characters of slack and takes off the viewport's width.
    screen.append("> guarda\r\n" + std::string(3000, 'x') + "\r\n" + rows(200));
    const qreal xWidth = QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('x'));
    EXPECT_GT(hbar()->maximum(), static_cast<int>(2900 * xWidth) - viewport()->width());
}

TEST_F(ScreenViewTest, LoneCrIsDrawnVisibly) {
    show("x\r\n\r\r\ny");
    ASSERT_EQ(view->rowCount(), 3u);
    // Offset 3 is the first CR of "\r\r\n". The second CR pairs with the LF and ends the row, so
    // the first stands alone in it and must have both a width and ink.
    const QRect cr = view->characterRect(3);
    EXPECT_GT(cr.width(), 1);
    const QImage image = viewport()->grab().toImage();
    bool drawn = false;
    for (int y = cr.top(); y <= cr.bottom(); ++y) {
        for (int x = cr.left(); x <= cr.right(); ++x) {
            drawn = drawn || image.pixelColor(x, y) != kTranscriptBackground;
        }
    }
    EXPECT_TRUE(drawn);
}

TEST_F(ScreenViewTest, TextIsDrawnInTheTranscriptColour) {
    show("HHHH llll IIII\r\n");
    // Strokes this thick have pixels wholly inside them, which smoothing at the edges leaves in
    // the exact text colour.
    view->setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
    const QImage image = viewport()->grab().toImage();
    bool green = false;
    for (int y = 0; y < image.height() && !green; ++y) {
        for (int x = 0; x < image.width() && !green; ++x) {
            green = image.pixelColor(x, y) == kTranscriptColor;
        }
    }
    EXPECT_TRUE(green);
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), kTranscriptBackground);
}

TEST_F(ScreenViewTest, DragSelectsAndShiftClickExtends) {
    show("alpha beta\r\ngamma delta\r\n");
    // Offset 6 is the "b" of "beta" and 17 the space after "gamma", since the line end takes 10
    // and 11. The press fixes the anchor at 6, which the shift click further down still uses.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, pointAt(6));
    QTest::mouseMove(viewport(), pointAt(17));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, pointAt(17));
    EXPECT_EQ(selected(), "beta\r\ngamma");

    // Backwards from the same anchor.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(2));
    EXPECT_EQ(selected(), "pha ");
    EXPECT_EQ(view->cursorPosition(), 2u);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, pointAt(3));
    EXPECT_EQ(selected(), "");
}

TEST_F(ScreenViewTest, DoubleClickSelectsWordTripleClickRow) {
    show("*** Citt\xE0: Verona!\r\nnext\r\n");
    const QPoint inWord = pointAt(7); // the "t" of "Città"
    quint64 t = 1000;
    sendMouse(viewport(), QEvent::MouseButtonPress, inWord, t);
    sendMouse(viewport(), QEvent::MouseButtonRelease, inWord, t);
    // Qt sends the widget a press and then a double click for the second push, both with the same
    // time, so the view must not take the two for separate clicks.
    sendMouse(viewport(), QEvent::MouseButtonPress, inWord, t + 50);
    sendMouse(viewport(), QEvent::MouseButtonDblClick, inWord, t + 50);
    sendMouse(viewport(), QEvent::MouseButtonRelease, inWord, t + 50);
    EXPECT_EQ(selected(), "Citt\xE0");

    // Only 50 ms after the double click, so this press counts as the third and takes the whole row
    // with its line end.
    sendMouse(viewport(), QEvent::MouseButtonPress, inWord, t + 100);
    sendMouse(viewport(), QEvent::MouseButtonRelease, inWord, t + 100);
    EXPECT_EQ(selected(), "*** Citt\xE0: Verona!\r\n");

    // Long after, a press is a plain click again.
    sendMouse(viewport(), QEvent::MouseButtonPress, inWord, t + 100000);
    sendMouse(viewport(), QEvent::MouseButtonRelease, inWord, t + 100000);
    EXPECT_EQ(selected(), "");
}

TEST_F(ScreenViewTest, DraggingPastTheTopScrollsAndSelects) {
    show(rows(100));
    const int bottomBefore = vbar()->value();
    // The drag below waits for the view to move by five rows, so there must be enough rows above
    // the starting place.
    ASSERT_GT(bottomBefore, 10);
    const QPoint start = pointAt(screen.text().size());
    QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
    // The pointer moves once to above the viewport and then rests. The view has to go on scrolling
    // by itself while the button is held, since no more mouse events come.
    QTest::mouseMove(viewport(), QPoint(start.x(), -10));
    EXPECT_TRUE(test::waitUntil([&] { return vbar()->value() <= bottomBefore - 5; }));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(start.x(), -10));
    const int stoppedAt = vbar()->value();
    // The scroll value is the number of the top row, so the selection must begin in that row or
    // above it. Its other end stays at the anchor, the end of the text.
    EXPECT_LT(view->selectionStart(), view->rowStartOf(static_cast<std::size_t>(stoppedAt) + 1));
    EXPECT_EQ(view->selectionEnd(), screen.text().size());
}

struct KeyCase {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    // The selected bytes after all the keys have been sent in order, not after each one.
    std::string selected;
};

class ScreenViewKeys : public ScreenViewTest, public ::testing::WithParamInterface<KeyCase> {};

// The caret starts at the end of the text, as after every write.
TEST_P(ScreenViewKeys, SelectFromTheEnd) {
    show("alpha\r\nbeta\r\ngamma");
    view->setFocus();
    for (const auto& [key, modifiers] : GetParam().keys) {
        QTest::keyClick(view.get(), key, modifiers);
    }
    EXPECT_EQ(selected(), GetParam().selected);
}

constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The rows start at 0, 7 and 13 and the text ends at 18. Up from column 5 of "gamma" stops at 11,
// as "beta" has only four characters, but the wanted column is kept: up twice and down twice comes
// back to 18 and selects nothing. Right and then Down from the start gives column 1 of "beta",
// offset 8.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScreenViewKeys,
    ::testing::Values(
        KeyCase{"ShiftLeft", {{Qt::Key_Left, kShift}}, "a"},
        KeyCase{"LeftOverALineEndIsOneStep",
                {{Qt::Key_Home, kShift}, {Qt::Key_Left, kShift}},
                "\r\ngamma"},
        KeyCase{"UpKeepsTheColumnAsFarAsTheRowGoes", {{Qt::Key_Up, kShift}}, "\r\ngamma"},
        KeyCase{"UpThenHome", {{Qt::Key_Up, kShift}, {Qt::Key_Home, kShift}}, "beta\r\ngamma"},
        KeyCase{"StartOfText", {{Qt::Key_Home, kCtrlShift}}, "alpha\r\nbeta\r\ngamma"},
        KeyCase{"UpAndDownBackToTheSameColumn",
                {{Qt::Key_Up, kShift},
                 {Qt::Key_Up, kShift},
                 {Qt::Key_Down, kShift},
                 {Qt::Key_Down, kShift}},
                ""},
        KeyCase{"DownFromTheStartAfterLeft",
                {{Qt::Key_Home, kCtrlShift}, {Qt::Key_Right, kShift}, {Qt::Key_Down, kShift}},
                "eta\r\ngamma"},
        KeyCase{"SelectAll", {{Qt::Key_A, Qt::ControlModifier}}, "alpha\r\nbeta\r\ngamma"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct ScrollKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // A view just shown stands at its end, where keys that scroll down would have no effect to
    // see.
    bool fromTop;
    // Two more values depend on the viewport and are worked out in the test: -2 is one page above
    // the end and -3 is one page below the top. Any other value is the row itself.
    int expected; // -1: the end
};

class ScreenViewScrollKeys : public ScreenViewTest,
                             public ::testing::WithParamInterface<ScrollKeyCase> {};

TEST_P(ScreenViewScrollKeys, MoveTheView) {
    const ScrollKeyCase& c = GetParam();
    show(rows(100));
    view->setFocus();
    if (c.fromTop) {
        vbar()->setValue(0);
    }
    // Read after the view is shown, because the number of rows in a page follows from its height
    // and font.
    const int page = vbar()->pageStep();
    QTest::keyClick(view.get(), c.key, c.modifiers);
    const int expected = c.expected == -1   ? vbar()->maximum()
                         : c.expected == -2 ? vbar()->maximum() - page
                         : c.expected == -3 ? page
                                            : c.expected;
    EXPECT_EQ(vbar()->value(), expected);
    EXPECT_EQ(view->selectionStart(), view->selectionEnd());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScreenViewScrollKeys,
    ::testing::Values(ScrollKeyCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, false, 0},
                      ScrollKeyCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, true, -1},
                      ScrollKeyCase{"PageUp", Qt::Key_PageUp, {}, false, -2},
                      ScrollKeyCase{"PageDown", Qt::Key_PageDown, {}, true, -3},
                      ScrollKeyCase{"Down", Qt::Key_Down, {}, true, 1}),
    [](const ::testing::TestParamInfo<ScrollKeyCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(ScreenViewTest, WheelScrollsBack) {
    show(rows(100));
    const int end = vbar()->value();
    QWheelEvent wheel(QPointF(50, 50), viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &wheel);
    // Only the direction is checked, as the rows scrolled for one notch depend on a setting of the
    // desktop.
    EXPECT_LT(vbar()->value(), end);
}

// Every byte of the code page, accented letters and 0x80 to 0x9F included, comes back
// from the clipboard as it was on the screen.
TEST_F(ScreenViewTest, CopiedTextIsTheScreenTextByteForByte) {
    std::string text = "\xC8 arrivato il mercante: \x80 12, \x93sconto\x94\r\n";
    // The run contains LF before CR, so the two do not form a line end there, and a zero byte,
    // which must not cut the text short.
    for (int b = 0; b < 256; ++b) {
        text += static_cast<char>(b);
    }
    text += "\r\nfine\r";
    show(text);
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, decoded(text));
    // Encoding the copy again shows that no two bytes were turned into the same character, which a
    // comparison of decoded text alone would not show.
    EXPECT_EQ(encoded(copied), text);

    view->setSelection(1, 9);
    view->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(" arrivat"));
}

TEST_F(ScreenViewTest, SelectionSurvivesAppendsCaretFollowsTheEnd) {
    show("alpha\r\n");
    screen.append("beta\r\n");
    EXPECT_EQ(view->cursorPosition(), screen.text().size());

    // With a selection present an append must leave both of its ends alone, yet still scroll to
    // the new end.
    view->setSelection(0, 5);
    screen.append("gamma\r\n");
    EXPECT_EQ(view->selectedText(), QStringLiteral("alpha"));
    EXPECT_TRUE(endVisible());
}

TEST_F(ScreenViewTest, ContextMenuCopiesAndSelectsAll) {
    show("uno\r\ndue\r\n");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const auto useMenu = [&](const char* actionName, bool expectEnabled) {
        // Starts as the opposite of what is expected, so the check fails if the timer never runs
        // or the menu or its action is not found.
        bool enabled = !expectEnabled;
        // Queued before the menu opens and run by the menu's own event loop, while sendEvent below
        // has not yet returned. Closing the menu ends that loop; without it the test would hang.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            auto* action = menu->findChild<QAction*>(QLatin1String(actionName));
            ASSERT_NE(action, nullptr);
            enabled = action->isEnabled();
            action->trigger();
            menu->close();
        });
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &event);
        EXPECT_EQ(enabled, expectEnabled) << actionName;
    };
    // The order matters: nothing is selected at first, so copying is disabled, and selecting all
    // is what enables it for the last call.
    useMenu("screenCopy", false);
    useMenu("screenSelectAll", true);
    EXPECT_EQ(view->selectedText(), QStringLiteral("uno\r\ndue\r\n"));
    useMenu("screenCopy", true);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("uno\r\ndue\r\n"));
}

TEST_F(ScreenViewTest, FontChangeKeepsTheEndInView) {
    show(rows(100));
    const int maximumBefore = vbar()->maximum();
    view->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 16));
    // Taller rows mean that fewer fit, so the last possible top row moves down and the view must
    // move with it to keep the end in sight.
    EXPECT_GT(vbar()->maximum(), maximumBefore);
    EXPECT_EQ(vbar()->value(), vbar()->maximum());
    EXPECT_TRUE(endVisible());

    // Scrolled back, the view keeps its place instead.
    vbar()->setValue(10);
    view->setFont(QFont(QStringLiteral("DejaVu Serif"), 9));
    EXPECT_EQ(vbar()->value(), 10);
}

TEST_F(ScreenViewTest, FocusAndKeyboardReach) {
    // The policy is masked because stronger policies contain the tab bit as well and are just as
    // good here.
    EXPECT_EQ(ScreenView(screen).focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_EQ(ScreenView(screen).objectName(), QStringLiteral("TXTScreen"));
}

TEST_F(ScreenViewTest, AccessibleTextIsTheScreenText) {
    const std::string text = "VesK Telnet Client\r\n*** Citt\xE0 \x80\r\nriga\rsola";
    show(text);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* textInterface = accessible->textInterface();
    ASSERT_NE(textInterface, nullptr);
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_TRUE(accessible->state().multiLine);

    EXPECT_EQ(textInterface->characterCount(), static_cast<int>(text.size()));
    EXPECT_EQ(textInterface->text(0, textInterface->characterCount()), decoded(text));
    // The value is the caret's row, which follows the end.
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("riga\rsola"));

    // The same interface object is used again, so it must read the screen's current text and not
    // what it held when it was asked for.
    screen.append("\r\nnuova");
    EXPECT_EQ(textInterface->text(0, textInterface->characterCount()), decoded(screen.text()));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("nuova"));

    // The first row takes 20 bytes and "*** " four more, so 24 to 29 is "Città".
    view->setSelection(24, 29);
    int start = -1;
    int end = -1;
    ASSERT_EQ(textInterface->selectionCount(), 1);
    textInterface->selection(0, &start, &end);
    EXPECT_EQ(start, 24);
    EXPECT_EQ(end, 29);
    textInterface->setSelection(0, 0, 4);
    EXPECT_EQ(view->selectedText(), QStringLiteral("VesK"));

    // Offset 25 lies in the second row, which starts at 20. The row before and the row after are
    // asked for from the same offset, and each comes back with its line end.
    EXPECT_EQ(textInterface->textAtOffset(25, QAccessible::LineBoundary, &start, &end),
              decoded("*** Citt\xE0 \x80\r\n"));
    EXPECT_EQ(start, 20);
    EXPECT_EQ(textInterface->textAfterOffset(25, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("riga\rsola\r\n"));
    EXPECT_EQ(textInterface->textBeforeOffset(25, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("VesK Telnet Client\r\n"));
    EXPECT_EQ(textInterface->textAtOffset(4, QAccessible::CharBoundary, &start, &end),
              QStringLiteral(" "));
}

} // namespace
} // namespace vesk

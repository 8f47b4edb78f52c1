/*
 * Checks the transcript view's split: reading back opens a pane that follows the end of the text
 * while the upper part keeps its place, and returning to the end closes it. Most cases are tables
 * of small functions that act on the fixture, run by parameterised tests that build a new view for
 * a run. Opening and closing change the viewport's height, which can itself change whether the end
 * is in view, so one group counts resizes to prove that a move comes to rest.
 */
#include "ui/transcript/screen_view.h"

#include "core/transcript/screen.h"
#include "ui/screen_view_fixture.h"

#include <QEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vesk {
namespace {

using test::rows;

// Its show() hides the fixture's own and fills the view with 200 rows, far more than 300 pixels
// hold, so there is room to scroll. The split is enabled once the view has its text and size.
class ScreenViewSplitTest : public test::ScreenViewFixture {
public:
    void show(bool splitEnabled = true) {
        ASSERT_NO_FATAL_FAILURE(ScreenViewFixture::show(rows(200), {400, 300}));
        view->setSplitEnabled(splitEnabled);
    }
    // Null until the split has first opened. Closing hides the pane but keeps it, so a test can
    // still ask whether it is visible.
    QWidget* pane() const { return view->findChild<QWidget*>(QStringLiteral("liveEnd")); }
    // 120 is one wheel notch in Qt's units of an eighth of a degree; a positive angle scrolls up.
    void wheelUp() { wheel(120); }
    // One notch: down when negative.
    void wheel(int angle) {
        QWidget* viewport = view->viewport();
        QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    bool paneShowsTheEnd() const {
        // The whole rows that fit in the pane less one pixel. With a pane 100 high and rows of 16,
        // 99 / 16 gives 6, so of 200 rows the pane must start at row 194.
        const int visible = (pane()->height() - 1) / view->characterRect(0).height();
        return view->liveFirstRow() == view->rowCount() - static_cast<std::size_t>(visible);
    }
};

struct ScrollUpCase {
    const char* name;
    void (*scrollUp)(ScreenViewSplitTest&);
};

class SplitOpens : public ScreenViewSplitTest,
                   public ::testing::WithParamInterface<ScrollUpCase> {};

TEST_P(SplitOpens, ReadingBackKeepsItsPlaceWhileThePaneFollowsTheEnd) {
    show();
    ASSERT_FALSE(view->splitOpen());
    GetParam().scrollUp(*this);
    ASSERT_TRUE(view->splitOpen());
    ASSERT_NE(pane(), nullptr);
    EXPECT_TRUE(pane()->isVisible());
    // About a third of the height; the upper part keeps the rest.
    EXPECT_NEAR(pane()->height(), view->height() / 3, 2);
    EXPECT_LE(view->viewport()->geometry().bottom(), pane()->geometry().top());

    // The bar's value is the place being read: 50 rows are added below it in all, and it must not
    // move.
    const int reading = vbar()->value();
    for (int i = 0; i < 5; ++i) {
        screen.append(rows(10, "Arriva altro testo."));
        EXPECT_EQ(vbar()->value(), reading);
        EXPECT_TRUE(paneShowsTheEnd());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SplitOpens,
    ::testing::Values(ScrollUpCase{"Wheel", [](ScreenViewSplitTest& t) { t.wheelUp(); }},
                      ScrollUpCase{"ScrollBar",
                                   [](ScreenViewSplitTest& t) {
                                       t.vbar()->triggerAction(QAbstractSlider::SliderPageStepSub);
                                   }},
                      ScrollUpCase{"PageUp",
                                   [](ScreenViewSplitTest& t) {
                                       QTest::keyClick(t.view.get(), Qt::Key_PageUp);
                                   }}),
    [](const ::testing::TestParamInfo<ScrollUpCase>& info) {
        return std::string(info.param.name);
    });

struct CloseCase {
    const char* name;
    void (*close)(ScreenViewSplitTest&);
};

class SplitCloses : public ScreenViewSplitTest, public ::testing::WithParamInterface<CloseCase> {};

// Wrapped too: closing resizes the view, which then reads its rows (once, on a clear, the
// rows of the text that was gone, and hung).
TEST_P(SplitCloses, AndTheViewFollowsTheEndAgain) {
    for (const bool wrapping : {false, true}) {
        SCOPED_TRACE(wrapping ? "wrapped" : "not wrapped");
        show();
        view->setWrapping(wrapping);
        // Taken before the split opens, since closing must give back the whole height.
        const int fullHeight = view->viewport()->height();
        wheelUp();
        ASSERT_TRUE(view->splitOpen());
        GetParam().close(*this);
        EXPECT_FALSE(view->splitOpen());
        EXPECT_FALSE(pane()->isVisible());
        EXPECT_EQ(view->viewport()->height(), fullHeight);
        screen.append(rows(10));
        EXPECT_EQ(vbar()->value(), vbar()->maximum());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SplitCloses,
    ::testing::Values(
        CloseCase{"ScrollBackToTheEnd",
                  [](ScreenViewSplitTest& t) { t.vbar()->setValue(t.vbar()->maximum()); }},
        CloseCase{"CtrlEnd",
                  [](ScreenViewSplitTest& t) {
                      QTest::keyClick(t.view.get(), Qt::Key_End, Qt::ControlModifier);
                  }},
        CloseCase{"Escape",
                  [](ScreenViewSplitTest& t) { QTest::keyClick(t.view.get(), Qt::Key_Escape); }},
        CloseCase{"Clear", [](ScreenViewSplitTest& t) { t.screen.replace(" "); }},
        CloseCase{"OptionTurnedOff",
                  [](ScreenViewSplitTest& t) { t.view->setSplitEnabled(false); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Counts the viewport's resizes. Opening or closing the split resizes it once; far past that,
// the split is turned off, which ends a ping-pong of opening and closing before the stack
// runs out.
class ViewportResizes : public QObject {
public:
    // Well past the 4 resizes a step may use, so the step has already failed when the split is
    // turned off.
    static constexpr int kBreak = 64;
    // The filter goes with this object. The view is held by reference and must still be there
    // whenever the viewport is resized.
    explicit ViewportResizes(ScreenView& view) : m_view(view) {
        view.viewport()->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Equality, not "at least": turning the split off may resize the viewport again and come
        // back here, and by then the count is past 64, so the call is not repeated inside itself.
        if (event->type() == QEvent::Resize && ++count == kBreak) {
            m_view.setSplitEnabled(false);
        }
        return false;
    }

private:
    ScreenView& m_view;
};

// Seven characters a word and no line end: 40 words make one line of 280 characters, much wider
// than a 400-pixel view.
std::string words(int count) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += "parola ";
    }
    return line;
}

struct SettleCase {
    const char* name;
    std::string text;
};

// GoogleTest finds this through the argument's namespace and shows the case's name instead of
// dumping its bytes.
void PrintTo(const SettleCase& c, std::ostream* out) {
    *out << c.name;
}

class SplitSettles : public ScreenViewSplitTest, public ::testing::WithParamInterface<SettleCase> {
public:
    using Move = void (*)(SplitSettles&);
    struct Step {
        const char* name;
        Move move;
    };
    static void key(SplitSettles& t, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(t.view.get(), key, modifiers);
    }
    static void bar(SplitSettles& t, QAbstractSlider::SliderAction action) {
        t.vbar()->triggerAction(action);
    }
    // The width stays at 400 so that the height alone changes; a negative amount makes the view
    // shorter.
    static void grow(SplitSettles& t, int by) { t.view->resize(400, t.view->height() + by); }
};

// Each way of reading back and returning, with text arriving and the view resized meanwhile;
// and a view at the end made shorter and taller, as by the find bar opening and closing below
// it. Over text from none to pages, wrapped or not: opening the pane makes the upper part
// shorter, closing it taller, and neither may undo the other without end.
TEST_P(SplitSettles, EveryMoveResizesTheViewportOnlyAFewTimes) {
    // The order matters: a step starts where the one before left the view. The 37 pixels taken
    // away are given back further on, and the clear comes last, so the run ends at its first
    // height with the split closed.
    const std::vector<Step> readingBack = {
        {"wheel up", [](SplitSettles& t) { t.wheel(120); }},
        {"a line arrives", [](SplitSettles& t) { t.screen.append("corta\r\n"); }},
        {"wheel down", [](SplitSettles& t) { t.wheel(-120); }},
        {"wheel down", [](SplitSettles& t) { t.wheel(-120); }},
        {"PageUp", [](SplitSettles& t) { key(t, Qt::Key_PageUp); }},
        {"a long line arrives", [](SplitSettles& t) { t.screen.append(words(40) + "\r\n"); }},
        {"PageDown", [](SplitSettles& t) { key(t, Qt::Key_PageDown); }},
        {"PageDown", [](SplitSettles& t) { key(t, Qt::Key_PageDown); }},
        {"a row up", [](SplitSettles& t) { bar(t, QAbstractSlider::SliderSingleStepSub); }},
        {"shorter", [](SplitSettles& t) { grow(t, -37); }},
        {"a row down", [](SplitSettles& t) { bar(t, QAbstractSlider::SliderSingleStepAdd); }},
        {"a row down", [](SplitSettles& t) { bar(t, QAbstractSlider::SliderSingleStepAdd); }},
        {"wheel up", [](SplitSettles& t) { t.wheel(120); }},
        {"taller", [](SplitSettles& t) { grow(t, 37); }},
        {"wheel down", [](SplitSettles& t) { t.wheel(-120); }},
        {"wheel down", [](SplitSettles& t) { t.wheel(-120); }},
        {"wheel down", [](SplitSettles& t) { t.wheel(-120); }},
        {"PageUp", [](SplitSettles& t) { key(t, Qt::Key_PageUp); }},
        {"Escape", [](SplitSettles& t) { key(t, Qt::Key_Escape); }},
        {"wheel up", [](SplitSettles& t) { t.wheel(120); }},
        {"Ctrl+End", [](SplitSettles& t) { key(t, Qt::Key_End, Qt::ControlModifier); }},
        {"wheel up", [](SplitSettles& t) { t.wheel(120); }},
        {"cleared", [](SplitSettles& t) { t.screen.replace(" "); }},
    };
    // Nothing here scrolls back, so the view should stay at the end while its height changes; the
    // eight changes add up to zero.
    const std::vector<Step> atTheEnd = {
        {"shorter", [](SplitSettles& t) { grow(t, -15); }},
        {"taller", [](SplitSettles& t) { grow(t, 15); }},
        {"shorter", [](SplitSettles& t) { grow(t, -29); }},
        {"taller", [](SplitSettles& t) { grow(t, 29); }},
        {"taller", [](SplitSettles& t) { grow(t, 45); }},
        {"shorter", [](SplitSettles& t) { grow(t, -45); }},
        {"taller", [](SplitSettles& t) { grow(t, 53); }},
        {"shorter", [](SplitSettles& t) { grow(t, -53); }},
    };
    for (const int height : {120, 160, 200, 300}) {
        for (const bool wrapping : {false, true}) {
            for (const auto* script : {&readingBack, &atTheEnd}) {
                SCOPED_TRACE(std::to_string(height) + (wrapping ? " px, wrapped, " : " px, ") +
                             (script == &atTheEnd ? "at the end" : "reading back"));
                ASSERT_NO_FATAL_FAILURE(ScreenViewFixture::show(GetParam().text, {400, height}));
                view->setWrapping(wrapping);
                view->setSplitEnabled(true);
                // Made after wrapping and the split are set, so that their resizes are not
                // counted, and gone before the next run replaces the view it refers to.
                ViewportResizes resizes(*view);
                bool settled = true;
                // Stops at the first step that fails: the split may have been turned off by then,
                // and later steps would say nothing about it.
                for (std::size_t i = 0; i < script->size() && settled; ++i) {
                    resizes.count = 0;
                    (*script)[i].move(*this);
                    // A changed height is one resize, and opening or closing the pane one more; 4
                    // leaves some room, while a ping-pong runs past it.
                    settled = resizes.count <= 4;
                    EXPECT_TRUE(settled) << "step " << i << ", " << (*script)[i].name << ": "
                                         << resizes.count << " resizes";
                }
                EXPECT_FALSE(view->splitOpen());
            }
        }
    }
}

// Lengths below, around and above a page, because the pane's height can decide whether the end is
// in view. ALongLastLine has no CR LF at its end, so the short line that arrives while reading
// back continues its 1400 characters instead of starting a row of its own.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitSettles,
    ::testing::Values(
        SettleCase{"Nothing", ""}, SettleCase{"UnderAPage", rows(3)},
        SettleCase{"AboutAPage", rows(9)}, SettleCase{"Pages", rows(40)},
        SettleCase{"AWrappedLineThenOneShort", rows(30) + words(40) + "\r\n" + rows(1, "corta")},
        SettleCase{"AWrappedLineThenSomeShort", rows(30) + words(40) + "\r\n" + rows(5, "corta")},
        SettleCase{"AWrappedLineThenAPageShort", rows(30) + words(40) + "\r\n" + rows(8, "corta")},
        SettleCase{"ALongerWrappedLineThenAPageShort",
                   rows(30) + words(80) + "\r\n" + rows(13, "corta")},
        SettleCase{"ALongLastLine", rows(30) + words(200)},
        SettleCase{"OnlyWrappedLines", rows(30, words(15))}),
    [](const ::testing::TestParamInfo<SettleCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenViewSplitTest, NeverSplitsWhileDisabledAndEveryChangeScrollsToTheEnd) {
    show(false);
    wheelUp();
    EXPECT_FALSE(view->splitOpen());
    EXPECT_EQ(pane(), nullptr);
    EXPECT_LT(vbar()->value(), vbar()->maximum());
    // With no pane to show what arrives, new text gives up the place being read and takes the view
    // back to the end.
    screen.append("altro\r\n");
    EXPECT_EQ(vbar()->value(), vbar()->maximum());
}

} // namespace
} // namespace vesk

#include "ui/transcript/screen_view.h"

#include "core/transcript/screen.h"
#include "ui/screen_view_fixture.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vesk {
namespace {

using test::rows;

class ScreenViewSplitTest : public test::ScreenViewFixture {
public:
    void show(bool splitEnabled = true) {
        ASSERT_NO_FATAL_FAILURE(ScreenViewFixture::show(rows(200), {400, 300}));
        view->setSplitEnabled(splitEnabled);
    }
    QWidget* pane() const { return view->findChild<QWidget*>(QStringLiteral("liveEnd")); }
    void wheelUp() {
        QWidget* viewport = view->viewport();
        QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    bool paneShowsTheEnd() const {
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

TEST_F(ScreenViewSplitTest, NeverSplitsWhileDisabledAndEveryChangeScrollsToTheEnd) {
    show(false);
    wheelUp();
    EXPECT_FALSE(view->splitOpen());
    EXPECT_EQ(pane(), nullptr);
    EXPECT_LT(vbar()->value(), vbar()->maximum());
    screen.append("altro\r\n");
    EXPECT_EQ(vbar()->value(), vbar()->maximum());
}

} // namespace
} // namespace vesk

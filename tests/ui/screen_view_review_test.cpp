#include "ui/transcript/screen_view.h"

#include <QApplication>
#include <QFont>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vesk {
namespace {

using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;

// A focused transcript of three rows whose caret starts at the end, as after a write. The
// events that report each move to a screen reader need a real accessibility bridge: the
// AT-SPI test sees them.
class ScreenViewReview : public ::testing::Test {
protected:
    void SetUp() override {
        view->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        view->resize(400, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        view->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    void press(const Keys& keys) {
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(view.get(), key, modifiers);
        }
    }

    Screen screen{"alpha\r\nbeta\r\ngamma"};
    std::unique_ptr<ScreenView> view = std::make_unique<ScreenView>(screen);
};

TEST_F(ScreenViewReview, KeysMoveACaret) {
    const struct {
        const char* name;
        Keys keys;
        std::size_t caret;
    } cases[] = {
        {"Up", {{Qt::Key_Up, {}}}, 11},
        {"UpHome", {{Qt::Key_Up, {}}, {Qt::Key_Home, {}}}, 7},
        {"UpHomeEnd", {{Qt::Key_Up, {}}, {Qt::Key_Home, {}}, {Qt::Key_End, {}}}, 11},
        {"CtrlHome", {{Qt::Key_Home, Qt::ControlModifier}}, 0},
        {"CtrlHomeDown", {{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Down, {}}}, 7},
        {"CtrlHomeCtrlEnd",
         {{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_End, Qt::ControlModifier}},
         18},
        {"Left", {{Qt::Key_Left, {}}}, 17},
    };
    for (const auto& c : cases) {
        view->setSelection(18, 18);
        press(c.keys);
        EXPECT_EQ(view->cursorPosition(), c.caret) << c.name;
        EXPECT_EQ(view->selectionStart(), view->selectionEnd()) << c.name;
    }
}

TEST_F(ScreenViewReview, ArrivingTextLeavesTheCaretOfAFocusedViewAndShowsTheEnd) {
    for (int i = 0; i < 50; ++i) {
        screen.append("\r\nriga");
    }
    press({{Qt::Key_Home, Qt::ControlModifier}});
    ASSERT_EQ(view->cursorPosition(), 0u);
    screen.append("\r\nnuova");
    EXPECT_EQ(view->cursorPosition(), 0u);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());

    // Taken back to the end, the caret follows arriving text again.
    press({{Qt::Key_End, Qt::ControlModifier}});
    screen.append("\r\ndi nuovo");
    EXPECT_EQ(view->cursorPosition(), screen.text().size());

    // Unfocused, the caret follows the end as before.
    press({{Qt::Key_Home, Qt::ControlModifier}});
    view->clearFocus();
    screen.append("\r\nancora");
    EXPECT_EQ(view->cursorPosition(), screen.text().size());
}

} // namespace
} // namespace vesk

#pragma once

#include "core/transcript/screen.h"
#include "ui/transcript/screen_view.h"

#include <QScrollBar>
#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace vesk::test {

// `count` times the same row, each ended by CR LF.
inline std::string rows(int count, std::string_view row = "Il goblin ti colpisce.") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += row;
        text += "\r\n";
    }
    return text;
}

// A transcript view over a screen of its own, in a fixed font and size, shown and exposed.
// Members are public so that table-driven cases can reach them.
class ScreenViewFixture : public ::testing::Test {
public:
    void show(std::string text, QSize size = {400, 200}) {
        screen.replace(std::move(text));
        view = std::make_unique<ScreenView>(screen);
        view->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        view->resize(size);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    QWidget* viewport() const { return view->viewport(); }
    QScrollBar* vbar() const { return view->verticalScrollBar(); }

    Screen screen{""};
    std::unique_ptr<ScreenView> view;
};

} // namespace vesk::test

#include "client_fixture.h"

#include "ui/transcript/screen_view.h"

#include <QLineEdit>
#include <QMenuBar>

namespace vesk::test {
namespace {

// At 96 dots per inch, 15 twips make a pixel: the minimum client area of 3000 by 1605
// twips is 200 by 107 pixels, the outer size it is set back to 3115 by 2290 twips is
// 208 by 153 (rounded), and the design's client area of 10440 by 5760 is 696 by 384.
class LayoutTest : public ClientTest {
public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_EQ(window->logicalDpiX(), 96);
        ASSERT_EQ(window->logicalDpiY(), 96);
        screen = child<ScreenView>("TXTScreen");
        command = child<QLineEdit>("txtCMD");
    }

    QSize clientSize() const { return window->centralWidget()->size(); }

    // The transcript fills the client area but its last 300 twips; the command line
    // follows 25 twips below it, 265 twips high.
    void expectLaidOutOver(QSize client) const {
        const int screenHeight = std::max(0, client.height() - 20);
        EXPECT_EQ(screen->geometry(), QRect(0, 0, client.width(), screenHeight));
        const int commandTop = static_cast<int>(std::lround((screenHeight * 15 + 25) / 15.0));
        EXPECT_EQ(command->geometry(), QRect(0, commandTop, client.width(), 18));
    }

    void resizeClientTo(QSize client) {
        window->resize(client.width(), client.height() + window->menuBar()->height());
    }

    ScreenView* screen = nullptr;
    QLineEdit* command = nullptr;
};

TEST_F(LayoutTest, OpensWithTheDesignClientArea) {
    EXPECT_EQ(clientSize(), QSize(696, 384));
    EXPECT_EQ(screen->geometry(), QRect(0, 0, 696, 364));
    EXPECT_EQ(command->geometry(), QRect(0, 366, 696, 18));
}

TEST_F(LayoutTest, FollowsEveryResize) {
    resizeClientTo({900, 500});
    ASSERT_TRUE(waitUntil([this] { return clientSize() == QSize(900, 500); }));
    expectLaidOutOver({900, 500});
}

struct UnderMinimumCase {
    const char* name;
    QSize requestedClient;
    int outerWidth;  // 0: as requested
    int outerHeight; // 0: as requested
};

void PrintTo(const UnderMinimumCase& c, std::ostream* out) {
    *out << c.name;
}

class UnderTheMinimum : public LayoutTest,
                        public ::testing::WithParamInterface<UnderMinimumCase> {};

TEST_P(UnderTheMinimum, SetsTheOuterSizeBack) {
    const UnderMinimumCase& c = GetParam();
    const QSize decoration = window->frameGeometry().size() - clientSize();
    resizeClientTo(c.requestedClient);

    const QSize requestedOuter = c.requestedClient + decoration;
    const QSize expectedOuter(c.outerWidth != 0 ? c.outerWidth : requestedOuter.width(),
                              c.outerHeight != 0 ? c.outerHeight : requestedOuter.height());
    ASSERT_TRUE(waitUntil([&] { return window->frameGeometry().size() == expectedOuter; }))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    EXPECT_GE(clientSize().width(), 200);
    EXPECT_GE(clientSize().height(), 107);
    expectLaidOutOver(clientSize());
}

const UnderMinimumCase kUnderMinimumCases[] = {
    {"Narrow", {150, 300}, 208, 0},
    {"Low", {400, 60}, 0, 153},
    {"NarrowAndLow", {100, 50}, 208, 153},
    {"ExactlyTheMinimum", {200, 107}, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, UnderTheMinimum, ::testing::ValuesIn(kUnderMinimumCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vesk::test

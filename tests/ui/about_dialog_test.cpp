/*
 * Tests the About box through its named widgets, with two separate inputs: mouse moves sent
 * straight to the link, and a cursor position that the test sets. A move turns the highlight on
 * and starts a timer, whose ticks end it once the cursor is off the link. A test therefore places
 * the cursor before it sends the move. The shell records the opened address, so no browser is
 * needed.
 */
#include "client_fixture.h"

#include "support/modal_dialog.h"
#include "ui/about_dialog.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace vesk::test {
namespace {

const QColor kHoverColour(0, 128, 0);
const QColor kLeftColour(0, 0, 192);

class AboutDialogTest : public ClientTest {
public:
    void SetUp() override {
        link = dialog.findChild<QLabel*>(QStringLiteral("lblLink"));
        timer = dialog.findChild<QTimer*>(QStringLiteral("tmrResetLink"));
        // A fatal failure here skips the test body, so the tests can use both pointers without
        // checking them.
        ASSERT_NE(link, nullptr);
        ASSERT_NE(timer, nullptr);
    }

    QColor linkColour() const { return link->palette().color(QPalette::WindowText); }
    bool underlined() const { return link->font().underline(); }
    QLabel* label(const char* name) { return dialog.findChild<QLabel*>(QString::fromLatin1(name)); }

    void hover() {
        const QPointF at(link->width() / 2.0, link->height() / 2.0);
        // The move always reports the middle of the link and does not touch the cursor object, so
        // the two can disagree, as the edge cases need.
        QMouseEvent move(QEvent::MouseMove, at, link->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(link, &move);
    }
    // Places the cursor relative to the link's top-left corner, in screen pixels.
    void putCursor(QPoint offset) {
        // The position is worked out at the time of the call, so show the box first: showing it
        // may move the link on the screen.
        const QPoint at = link->mapToGlobal(offset);
        cursor.at = {at.x(), at.y()};
    }
    // Lets the reset timer tick twice (the highlight may end at any tick).
    bool twoTicksPass() {
        // The spy counts from here on. A stopped timer also ends the wait with true, so the caller
        // must still check the highlight itself.
        QSignalSpy ticks(timer, &QTimer::timeout);
        return waitUntil([&] { return ticks.count() >= 2 || !timer->isActive(); });
    }
    bool highlightEnds() {
        // Only the colour is waited for. When it has changed, the underline must be gone and the
        // timer stopped as well.
        return waitUntil([this] { return linkColour() == kLeftColour; }) && !underlined() &&
               !timer->isActive();
    }

    // The shell and the cursor belong to the base class, so they exist before the box and outlive
    // it.
    AboutDialog dialog{shell, cursor, QVersionNumber(0, 0, 7),
                       QStringLiteral("https://vesk.example.org/home"), nullptr};
    QLabel* link = nullptr;
    QTimer* timer = nullptr;
};

TEST_F(AboutDialogTest, ShowsVersionPictureAndLink) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About VesK Telnet Client"));
    // The version 0.0.7 passed to the box is shown as 0.7.
    EXPECT_EQ(label("lblver")->text(), QStringLiteral("0.7"));
    EXPECT_EQ(label("Label4")->text(), QStringLiteral("VesK Telnet Client "));
    EXPECT_EQ(label("Image1")->pixmap().size(), QSize(210, 140));
    EXPECT_EQ(link->text(), QStringLiteral("vesk.example.org/home"));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 200);
}

TEST_F(AboutDialogTest, HoverHighlightsUntilTheCursorLeaves) {
    dialog.show();
    putCursor({link->width() / 2, link->height() / 2});
    hover();
    EXPECT_EQ(linkColour(), kHoverColour);
    EXPECT_TRUE(underlined());
    EXPECT_TRUE(timer->isActive());

    ASSERT_TRUE(twoTicksPass());
    // A second move during the highlight must leave it on and the timer running.
    hover();
    EXPECT_EQ(linkColour(), kHoverColour);
    EXPECT_TRUE(timer->isActive());

    putCursor({-20, -20});
    EXPECT_TRUE(highlightEnds());

    // From the left state the next movement highlights again.
    hover();
    EXPECT_EQ(linkColour(), kHoverColour);
}

struct EdgeCase {
    const char* name;
    // The cursor relative to the link's top-left corner, in the link's width and height:
    // (1, 1) is the far corner.
    int x, dx, y, dy;
    bool stays;
};

// GoogleTest finds this function by the type of its argument and prints the case by name in
// failure messages.
void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkEdges : public AboutDialogTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(LinkEdges, BelongToTheLink) {
    const EdgeCase& c = GetParam();
    dialog.show();
    // For a link of 100 by 16 pixels, FarCorner is (100, 16) and still counts as on the link,
    // although its last pixel is (99, 15). PastTheRightEdge is (101, 0) and AboveTheTopEdge is (0,
    // -1).
    putCursor({c.x * link->width() + c.dx, c.y * link->height() + c.dy});
    hover();
    if (c.stays) {
        ASSERT_TRUE(twoTicksPass());
        EXPECT_EQ(linkColour(), kHoverColour);
        EXPECT_TRUE(timer->isActive());
    } else {
        EXPECT_TRUE(highlightEnds());
    }
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(AboutDialog, LinkEdges,
                         ::testing::Values(EdgeCase{"TopLeft", 0, 0, 0, 0, true},
                                           EdgeCase{"FarCorner", 1, 0, 1, 0, true},
                                           EdgeCase{"PastTheRightEdge", 1, 1, 0, 0, false},
                                           EdgeCase{"AboveTheTopEdge", 0, 0, 0, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutDialogTest, ClickOpensTheAddressWithItsScheme) {
    dialog.show();
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://vesk.example.org/home"});
}

TEST_F(AboutDialogTest, OkAndEnterHideItEscapeDoesNot) {
    // The steps are set up before showModal(), because they have to run while the box is open.
    whenModal<AboutDialog>([this](AboutDialog*) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    dialog.showModal();

    // The same object is shown a second time, so closing the box must only hide it.
    whenModal<AboutDialog>([this](AboutDialog*) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    dialog.showModal();
}

TEST_F(AboutDialogTest, HiddenBoxStillEndsTheHighlight) {
    dialog.show();
    putCursor({link->width() / 2, link->height() / 2});
    hover();
    dialog.hide();

    // The box is already hidden here, so the timer has to go on ticking without it to reset the
    // link for the next time.
    putCursor({-20, -20});
    EXPECT_TRUE(highlightEnds());
}

} // namespace
} // namespace vesk::test

#include "ui/transcript/screen_view.h"

#include "core/transcript/screen.h"
#include "ui/screen_view_fixture.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vesk {
namespace {

class ScreenViewLinksTest : public test::ScreenViewFixture {
protected:
    void show(std::string text) {
        ASSERT_NO_FATAL_FAILURE(ScreenViewFixture::show(std::move(text), {600, 200}));
    }
    QPoint pointAt(std::size_t offset) const { return view->characterRect(offset).center(); }
    void hover(std::size_t offset) {
        QMouseEvent move(QEvent::MouseMove, pointAt(offset),
                         viewport()->mapToGlobal(pointAt(offset)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
    }
};

// "Ospite dice: guarda " is 20 characters; the address runs to the row's end, where the
// 80-column wrap cut it.
const std::string kText = "Ospite dice: guarda www.esempio.it/mappa, poi torna.\r\n"
                          "Vedi http://esempio.it/una/strada/mol \r\nto/lunga\r\n"
                          "parolahttp://no.it\r\n";

TEST_F(ScreenViewLinksTest, AnAddressUnderThePointerShowsAsALink) {
    show(kText);
    hover(25);
    ASSERT_TRUE(view->hoveredLink());
    EXPECT_EQ(*view->hoveredLink(), (TextRange{20, 40}));
    EXPECT_EQ(viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(viewport()->toolTip(), QStringLiteral("www.esempio.it/mappa"));

    // The comma after it is not part of it.
    hover(40);
    EXPECT_FALSE(view->hoveredLink());
    EXPECT_EQ(viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_TRUE(viewport()->toolTip().isEmpty());

    // At the end of a wrapped row the address ends with the row.
    const std::size_t second = kText.find("http://esempio");
    hover(second + 10);
    ASSERT_TRUE(view->hoveredLink());
    EXPECT_EQ(view->hoveredLink()->end, kText.find(" \r\nto/lunga"));

    // In the middle of a word there is no address.
    hover(kText.find("http://no") + 3);
    EXPECT_FALSE(view->hoveredLink());
}

TEST_F(ScreenViewLinksTest, CtrlClickOpensAPlainClickSelects) {
    show(kText);
    QSignalSpy opened(view.get(), &ScreenView::linkActivated);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, pointAt(25));
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(view->cursorPosition(), view->offsetAt(pointAt(25)));

    view->setSelection(0, 6);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(25));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("www.esempio.it/mappa"));
    // The selection is left as it was.
    EXPECT_EQ(view->selectionStart(), 0u);
    EXPECT_EQ(view->selectionEnd(), 6u);

    // Ctrl+click away from an address opens nothing.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(3));
    EXPECT_EQ(opened.count(), 1);
}

} // namespace
} // namespace vesk

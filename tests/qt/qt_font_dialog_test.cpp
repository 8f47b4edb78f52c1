/*
 * Checks the font dialog's size limits by operating it from a handler while askFont() waits. A
 * refused size brings up a message and leaves the dialog open; an allowed one closes it and
 * becomes the answer.
 */
#include "qt/qt_font_dialog.h"
#include "qt_text/encoded_text.h"
#include "support/modal_dialog.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

class QtFontDialogTest : public ::testing::Test {
public:
    static QFont installed(double points) {
        // Takes the first family the system offers, so at least one font must be installed.
        QFont font(QFontDatabase::families().first());
        font.setPointSizeF(points);
        return font;
    }

    QtFontDialog dialog;
    const FontChoice current{toCp1252(QFontDatabase::families().first()), 10};
};

TEST_F(QtFontDialogTest, RefusesSizesOutsideNineToSixteenAndStaysOpen) {
    int refusals = 0;
    whenModal<QFontDialog>([&refusals](QFontDialog* fonts) {
        EXPECT_EQ(fonts->currentFont().pointSizeF(), 10.0);
        // The nearest whole sizes outside the range, 8 below and 17 above.
        for (const double points : {8.0, 17.0}) {
            // Armed before accept(), because the message box appears while accept() is still
            // running.
            whenModal<QMessageBox>([&refusals](QMessageBox* message) {
                ++refusals;
                message->accept();
            });
            fonts->setCurrentFont(installed(points));
            fonts->accept();
            EXPECT_TRUE(fonts->isVisible());
        }
        // The upper limit itself is allowed, so this accept() ends the dialog.
        fonts->setCurrentFont(installed(16));
        fonts->accept();
    });

    const auto chosen = dialog.askFont(current);

    EXPECT_EQ(refusals, 2);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->family, current.family);
    EXPECT_EQ(chosen->points, 16);
}

TEST_F(QtFontDialogTest, CancelChoosesNothing) {
    whenModal<QFontDialog>([](QFontDialog* fonts) { fonts->reject(); });
    EXPECT_EQ(dialog.askFont(current), std::nullopt);
}

} // namespace
} // namespace vesk::test

/*
 * Checks that text survives the clipboard as Windows-1252 bytes while other programs see Unicode,
 * and that a cleared clipboard or a picture yields no text rather than an empty one.
 */
#include "qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(QtClipboard, KeepsEveryWindows1252Byte) {
    std::string bytes;
    // Starts at 1, so byte b sits at index b - 1: 0x80 is 128, hence index 127 below. The counter
    // is an int because an unsigned char could never reach 256.
    for (int byte = 1; byte < 256; ++byte) {
        bytes += static_cast<char>(byte);
    }
    QtClipboard clipboard;
    ASSERT_TRUE(clipboard.SetText(bytes));
    EXPECT_EQ(clipboard.GetText(), bytes);
    // What other programs read is Unicode: the euro sign is byte 0x80.
    EXPECT_EQ(QGuiApplication::clipboard()->text().at(127), QChar(0x20AC));
}

TEST(QtClipboard, HoldsNoTextWhenClearedOrHoldingAPicture) {
    QtClipboard clipboard;
    clipboard.SetText("n.e");
    clipboard.Clear();
    EXPECT_EQ(clipboard.GetText(), std::nullopt);

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_EQ(clipboard.GetText(), std::nullopt);
}

} // namespace
} // namespace vesk

/*
 * Tests the transcript view when one screen holds text in UTF-8 and in Windows-1252, part by part.
 * Offsets in the view count bytes, so a character may take one to four of them, and the caret,
 * clicks and selections must stop only at character starts. Copied text, links and accessible text
 * must come out decoded, each part in its own encoding. Accessible offsets count UTF-16 units
 * instead, and the last test checks the conversion both ways.
 */
#include "ui/transcript/screen_view.h"

#include "core/text/text_encoding.h"
#include "core/transcript/folded_search.h"
#include "core/transcript/screen.h"
#include "ui/screen_view_fixture.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
constexpr TextEncoding kCp1252 = TextEncoding::Windows1252;

// Bytes appended in one encoding, as the link delivered them.
struct Part {
    std::string bytes;
    TextEncoding encoding;
};

class ScreenViewUtf8 : public test::ScreenViewFixture {
protected:
    // Starts from an empty screen and appends the parts one by one, so each keeps its own encoding
    // even where two parts share a row.
    void showParts(const std::vector<Part>& parts) {
        ASSERT_NO_FATAL_FAILURE(show("", {600, 200}));
        for (const Part& part : parts) {
            screen.append(part.bytes, part.encoding);
        }
    }
    // Just inside the left edge of the character at offset.
    QPoint pointAt(std::size_t offset) const {
        const QRect rect = view->characterRect(offset);
        return {rect.left() + 1, rect.center().y()};
    }
    std::string selected() const {
        return std::string(screen.text().substr(view->selectionStart(),
                                                view->selectionEnd() - view->selectionStart()));
    }
    // Sends the full sequence of a double click, 50 ms apart by fixed timestamps, so the result
    // does not depend on how fast the test runs.
    void doubleClick(QPoint pos) {
        const auto send = [&](QEvent::Type type, quint64 timestamp) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease
                                              ? Qt::NoButton
                                              : Qt::MouseButtons(Qt::LeftButton);
            QMouseEvent event(type, pos, viewport()->mapToGlobal(pos), Qt::LeftButton, held, {});
            event.setTimestamp(timestamp);
            QApplication::sendEvent(viewport(), &event);
        };
        send(QEvent::MouseButtonPress, 1000);
        send(QEvent::MouseButtonRelease, 1000);
        send(QEvent::MouseButtonPress, 1050);
        send(QEvent::MouseButtonDblClick, 1050);
        send(QEvent::MouseButtonRelease, 1050);
    }
};

struct MixedRow {
    const char* name;
    std::vector<Part> parts;
    // The same characters in Windows-1252, drawn alike; empty when it lacks one of them.
    std::string asCp1252;
    // Every character's edge in the row, from its start.
    std::vector<std::size_t> edges;
};

// Row 0 holds the Windows-1252 twin, row 2 the mixed row (an empty row between, as glyphs
// may reach into the next row): widths, carets and pixels match character for character.
TEST_F(ScreenViewUtf8, MixedRowsAreDrawnAndWalkedByCharacter) {
    const MixedRow cases[] = {
        {"AccentsInUtf8",
         {{"caff\xC3\xA8 citt\xC3\xA0", kUtf8}},
         "caff\xE8 citt\xE0",
         {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 13}},
        {"PartsSideBySide",
         {{"\xE8 ", kCp1252}, {"\xE2\x82\xAC 5", kUtf8}, {" \x80", kCp1252}},
         "\xE8 \x80 5 \x80",
         {0, 1, 2, 5, 6, 7, 8, 9}},
        {"ReplacementCharacter",
         {{"a\xEF\xBF\xBD"
           "b",
           kUtf8}},
         "a\x81"
         "b",
         {0, 1, 4, 5}},
        {"BeyondTheBasicPlane", {{"x\xF0\x9F\x98\x80y", kUtf8}}, "", {0, 1, 5, 6}},
    };
    for (const MixedRow& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Part> parts{{c.asCp1252 + "\r\n\r\n", kCp1252}};
        parts.insert(parts.end(), c.parts.begin(), c.parts.end());
        ASSERT_NO_FATAL_FAILURE(showParts(parts));
        const std::size_t start = view->rowStartOf(2);
        // The twin and two line ends of two bytes each come before the mixed row. This also fails
        // if text from the case before is still there.
        ASSERT_EQ(start, c.asCp1252.size() + 4);

        view->setSelection(start, start);
        std::vector<std::size_t> walked{0};
        for (std::size_t i = 1; i < c.edges.size(); ++i) {
            QTest::keyClick(view.get(), Qt::Key_Right);
            walked.push_back(view->cursorPosition() - start);
        }
        EXPECT_EQ(walked, c.edges);
        // The caret already stands on the last edge, so the loop begins at the one before it: with
        // 12 edges the first index used is 10, and the last is 0.
        for (std::size_t i = c.edges.size() - 1; i-- > 0;) {
            QTest::keyClick(view.get(), Qt::Key_Left);
            EXPECT_EQ(view->cursorPosition() - start, c.edges[i]);
        }

        // Below any real position, so the first edge passes even when it lies at 0.
        int lastLeft = -1;
        for (std::size_t i = 0; i < c.edges.size(); ++i) {
            const std::size_t at = start + c.edges[i];
            EXPECT_EQ(view->offsetAt(pointAt(at)), at) << "edge " << i;
            const int left = view->characterRect(at).left();
            // With no twin to compare against, it can only be checked that each edge lies to the
            // right of the one before.
            if (c.asCp1252.empty()) {
                EXPECT_GT(left, lastLeft) << "edge " << i;
            } else {
                EXPECT_EQ(left, view->characterRect(i).left()) << "edge " << i;
            }
            lastLeft = left;
        }
        if (!c.asCp1252.empty()) {
            const QImage image = viewport()->grab().toImage();
            const QRect twin = view->characterRect(0);
            const QRect mixed = view->characterRect(start);
            EXPECT_EQ(image.copy(0, twin.top(), image.width(), twin.height()),
                      image.copy(0, mixed.top(), image.width(), mixed.height()));
        }
    }
}

// The decoder hands on only whole characters, but bytes that make none must not stall the
// caret or be read past.
TEST_F(ScreenViewUtf8, BrokenSequencesStillWalkToTheEnd) {
    // The literal is split before "b" because a hex escape takes in every hex digit that follows,
    // and "b" is one.
    const std::string broken = "a\x80\xC3"
                               "b\xE2\x82\xF0\x9F\x98";
    ASSERT_NO_FATAL_FAILURE(showParts({{broken, kUtf8}}));
    view->setSelection(0, 0);
    // At most one key press for each of the nine bytes. A caret that stops moving ends the loop
    // and fails the check below instead of running for ever.
    for (std::size_t i = 0; i < broken.size() && view->cursorPosition() < broken.size(); ++i) {
        QTest::keyClick(view.get(), Qt::Key_Right);
    }
    EXPECT_EQ(view->cursorPosition(), broken.size());
    view->selectAll();
    EXPECT_EQ(view->selectedText(), QString::fromUtf8(broken));
    // Nothing is compared here; the grab makes the view draw the broken bytes, which it must get
    // through.
    viewport()->grab();
}

TEST_F(ScreenViewUtf8, CopyDecodesEachPartInItsOwnEncoding) {
    // Città | perché € | €, the last in Windows-1252 again.
    ASSERT_NO_FATAL_FAILURE(showParts(
        {{"Citt\xE0 ", kCp1252}, {"perch\xC3\xA9 \xE2\x82\xAC", kUtf8}, {" \x80\r\n", kCp1252}}));
    // "à" is the single byte 4 and "é" takes 11 and 12, so 4 to 13 covers eight characters in two
    // encodings.
    view->setSelection(4, 13);
    view->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"à perché"));

    // An end inside a character moves to its start.
    view->setSelection(4, 12);
    EXPECT_EQ(view->selectionEnd(), 11u);
    // The first euro sign takes bytes 14 to 16 and the second only byte 18. A start at 15 falls
    // inside the first and moves back to 14, so the sign is selected whole.
    view->setSelection(15, 19);
    EXPECT_EQ(view->selectionStart(), 14u);
    EXPECT_EQ(view->selectedText(), QStringLiteral(u"€ €"));

    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"Città perché € €\r\n"));
}

TEST_F(ScreenViewUtf8, FoundTextIsMarkedInEitherEncoding) {
    // "città" twice: in UTF-8, then in Windows-1252; "citt" alone is no match.
    ASSERT_NO_FATAL_FAILURE(showParts(
        {{"la citt\xC3\xA0 e ", kUtf8}, {"la citt\xE0 e la citt", kCp1252}, {"\r\n", kCp1252}}));
    // The pattern is in capitals and in Windows-1252, so it must match without regard to case as
    // well as across encodings.
    view->setHighlight(FoldedPattern("CITT\xC0"));
    const QImage image = viewport()->grab().toImage();
    const auto marked = [&](std::size_t offset) {
        // A corner of the character's box, where no glyph inks.
        const QRect box = view->characterRect(offset);
        return image.pixelColor(box.left() + 1, box.top() + 1) == kFoundColours.background;
    };
    // The first and last letters of both matches: 3 and 7 in the UTF-8 part, 15 and 19 in the
    // other. Of the unmarked offsets, 26 starts the "citt" that lacks its accent.
    for (std::size_t offset : {3u, 7u, 15u, 19u}) {
        EXPECT_TRUE(marked(offset)) << offset;
    }
    for (std::size_t offset : {0u, 10u, 13u, 26u}) {
        EXPECT_FALSE(marked(offset)) << offset;
    }
}

TEST_F(ScreenViewUtf8, DoubleClickSelectsWordsOfUtf8Letters) {
    // perché città… Łódź
    const std::string row = "perch\xC3\xA9 citt\xC3\xA0\xE2\x80\xA6 \xC5\x81\xC3\xB3"
                            "d\xC5\xBA";
    const struct {
        const char* name;
        std::vector<Part> parts;
        // Byte offset of a character's start. In the shared row "é" is at 5, "à" at 12, the
        // ellipsis at 14 and "ó" at 20, so the clicks land on letters of two bytes, and the last
        // word must also grow back to 18.
        std::size_t click;
        std::string word;
    } cases[] = {
        {"AccentAtTheEnd", {{row, kUtf8}}, 5, "perch\xC3\xA9"},
        {"BeforeAnEllipsis", {{row, kUtf8}}, 12, "citt\xC3\xA0"},
        {"EllipsisAlone", {{row, kUtf8}}, 14, "\xE2\x80\xA6"},
        {"LettersWindows1252Lacks",
         {{row, kUtf8}},
         20,
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA"},
        {"AcrossParts",
         {{"Citt", kCp1252}, {"\xC3\xA0", kUtf8}, {"\xE8!", kCp1252}},
         4,
         "Citt\xC3\xA0\xE8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(showParts(c.parts));
        doubleClick(pointAt(c.click));
        EXPECT_EQ(selected(), c.word);
    }
}

TEST_F(ScreenViewUtf8, LinksShowAndOpenAsDecoded) {
    ASSERT_NO_FATAL_FAILURE(showParts({{"Vedi http://esempio.it/citt\xC3\xA0 ora\r\n", kUtf8}}));
    const QPoint onLink = pointAt(10);
    // A move with no button held is what makes the view look for a link under the pointer; offset
    // 10 is inside the address, which starts at 5.
    QMouseEvent move(QEvent::MouseMove, onLink, viewport()->mapToGlobal(onLink), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &move);
    ASSERT_TRUE(view->hoveredLink());
    EXPECT_EQ(viewport()->toolTip(), QStringLiteral(u"http://esempio.it/città"));

    QSignalSpy opened(view.get(), &ScreenView::linkActivated);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, onLink);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral(u"http://esempio.it/città"));
}

// Screen readers get the decoded text, its offsets counted in UTF-16 units.
TEST_F(ScreenViewUtf8, AccessibleTextCountsUtf16Units) {
    // Bytes: "Città " 0-5, € 6-8, U+1F600 9-12, " ok" 13-15, CR LF 16-17, "fine" 18-21.
    ASSERT_NO_FATAL_FAILURE(showParts({{"Citt\xE0 ", kCp1252},
                                       {"\xE2\x82\xAC\xF0\x9F\x98\x80 ok\r\n", kUtf8},
                                       {"fine", kCp1252}}));
    const QString expected = QStringLiteral(u"Città €\U0001F600 ok\r\nfine");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), expected.size());
    EXPECT_EQ(text->text(0, text->characterCount()), expected);
    // The euro sign is one unit at 6 and the character after it a pair at 7 and 8, so units 6 to
    // 10 are bytes 6 to 14.
    EXPECT_EQ(text->text(6, 10), QStringLiteral(u"€\U0001F600 "));

    view->setSelection(6, 14);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 10);
    // The way back: units 7 to 10 are bytes 9 to 14, the pair and the space after it.
    text->setSelection(0, 7, 10);
    EXPECT_EQ(view->selectedText(), QStringLiteral(u"\U0001F600 "));
    // Between the two halves of a pair: the character's start.
    text->setCursorPosition(8);
    EXPECT_EQ(view->cursorPosition(), 9u);
    EXPECT_EQ(text->cursorPosition(), 7);

    EXPECT_EQ(text->textAtOffset(7, QAccessible::CharBoundary, &start, &end),
              QStringLiteral(u"\U0001F600"));
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 9);
    EXPECT_EQ(text->textAtOffset(15, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("fine"));
    EXPECT_EQ(start, 14);
    EXPECT_EQ(end, 18);
    EXPECT_EQ(text->textBeforeOffset(15, QAccessible::LineBoundary, &start, &end),
              QStringLiteral(u"Città €\U0001F600 ok\r\n"));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 14);
    // Byte 14, the "o", is unit 10: three bytes became one unit and four became two, four fewer in
    // all.
    EXPECT_EQ(text->offsetAtPoint(viewport()->mapToGlobal(pointAt(14))), 10);

    // A long UTF-8 transcript: counted past many of the kept checkpoints, and again after
    // more text arrives.
    std::string accents;
    // Each letter takes two bytes but one unit, so the two counts drift apart by one with every
    // letter and a wrong starting point for counting shows up at once.
    for (int i = 0; i < 100000; ++i) {
        accents += "\xC3\xA8";
    }
    screen.append("\r\n" + accents, kUtf8);
    screen.append("\r\nultima", kCp1252);
    const QString all = expected + QStringLiteral("\r\n") + QString(100000, QChar(0xE8)) +
                        QStringLiteral("\r\nultima");
    ASSERT_EQ(text->characterCount(), all.size());
    EXPECT_EQ(text->text(all.size() - 10, all.size()), all.right(10));
    // The line end and "ultima" make eight units and eight bytes. The letter before them adds one
    // unit but two bytes, hence 9 from the end here and 10 in the check below.
    text->setCursorPosition(all.size() - 9); // the last "è"
    EXPECT_EQ(view->cursorPosition(), screen.text().size() - 10);
    EXPECT_EQ(text->cursorPosition(), all.size() - 9);
    // The letters start at unit 20 and byte 24, after the first text and a line end. Unit 20 +
    // 70000 is therefore byte 24 + 140000, far from both ends of the run.
    text->setCursorPosition(20 + 70000);
    EXPECT_EQ(view->cursorPosition(), 24 + 2 * 70000u);
}

} // namespace
} // namespace vesk

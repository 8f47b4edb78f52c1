/*
 * Checks how ScreenView cuts long lines into drawn rows while the stored text stays as it came. A
 * case calls showWrapped for the font, usually sets a width, then appends text, so that the
 * expected rows can be counted in characters or measured with RowMetrics. Offsets into the stored
 * bytes tie the helpers together: they become rows and pixels, which are compared with what keys,
 * mouse, accessibility and scrolling report. The resize cases start from 300 lines and follow the
 * text in the top row or the end of the text.
 */
#include "ui/transcript/screen_view.h"

#include "core/text/utf8_text.h"
#include "core/transcript/screen.h"
#include "ui/screen_view_fixture.h"
#include "ui/transcript/row_metrics.h"
#include "ui/transcript/text_look.h"
#include "ui/transcript/transcript_text.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace vesk {
namespace {

// Blank pixels beside the text, counted on both sides by setColumns. It must equal the view's own
// margin, or the width checks there fail.
constexpr int kMargin = 4;

// A view whose lines wrap, in a font of the case's.
class ScreenViewWrapTest : public test::ScreenViewFixture {
public:
    // A fatal check returns only from its own function, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop too. The text starts empty; the case appends its own once
    // the width is set.
    void showWrapped(const QFont& font, QSize size = {400, 200}) {
        ASSERT_NO_FATAL_FAILURE(show("", size));
        view->setFont(font);
        view->setWrapping(true);
    }
    // A fixed-width font: the viewport just wide enough for `columns` characters.
    void setColumns(int columns) {
        const qreal cell = RowMetrics(view->font()).spaceWidth();
        // With 8-pixel cells and 10 columns this is 8 + 80 + 0.5, rounded up to 89. The half pixel
        // leaves room for rounding; the checks below make sure that 10 characters fit and 11 do
        // not.
        const int wanted = static_cast<int>(std::ceil(2 * kMargin + columns * cell + 0.5));
        // resize sets the outer width, so what the viewport does not get of it is added.
        view->resize(wanted + view->width() - viewport()->width(), view->height());
        ASSERT_GE(view->wrapWidth(), columns * cell);
        ASSERT_LT(view->wrapWidth(), (columns + 1) * cell);
    }
    // The rows as drawn, each without the CR LF that ends its line.
    std::vector<std::string> drawnRows() const {
        const std::string_view text = screen.text();
        std::vector<std::string> found;
        // Goes from the end of one row to the next until the row marked last; a row before that
        // must not be empty, or the loop would never end.
        for (std::size_t at = 0;;) {
            const ScreenView::DrawnRow row = view->drawnRowAt(at);
            std::string part(text.substr(row.span.start, row.span.end - row.span.start));
            // Trailing blanks stay, since the expected rows include them; a blank line comes out
            // as an empty string.
            if (part.ends_with("\r\n")) {
                part.resize(part.size() - 2);
            }
            found.push_back(part);
            if (row.last) {
                return found;
            }
            at = row.span.end;
        }
    }
    // One pixel in from the left edge, so the point is on this character and not on the border
    // with its neighbour.
    QPoint pointAt(std::size_t offset) const {
        const QRect rect = view->characterRect(offset);
        return {rect.left() + 1, rect.center().y()};
    }
    // Counts from the top of the viewport, so it is a row number in the text only while the view
    // is not scrolled.
    int rowOf(std::size_t offset) const {
        return view->characterRect(offset).top() / RowMetrics(view->font()).lineHeight();
    }
    bool endVisible() const {
        const QRect end = view->characterRect(screen.text().size());
        return end.top() >= 0 && end.bottom() < viewport()->height();
    }
};

QFont mono(int points = 10, QFont::Weight weight = QFont::Normal) {
    return QFont(QStringLiteral("DejaVu Sans Mono"), points, weight);
}

// `rows` holds bytes in the case's encoding, with hanging blanks kept and CR LF left out, as
// drawnRows returns them.
struct ColumnCase {
    const char* name;
    std::string text;
    TextEncoding encoding;
    int columns;
    std::vector<std::string> rows;
};

void PrintTo(const ColumnCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenViewWrapColumns : public ScreenViewWrapTest,
                              public ::testing::WithParamInterface<ColumnCase> {};

// Blanks hang past the edge; a row breaks before the word that does not fit, inside a word
// only when the word alone is wider than the row.
TEST_P(ScreenViewWrapColumns, LinesBreakBetweenWords) {
    const ColumnCase& c = GetParam();
    // The second round appends the text again and still expects it only once, which relies on
    // showWrapped starting from an empty screen.
    for (const QFont& font : {mono(10), QFont(QStringLiteral("Liberation Mono"), 15)}) {
        SCOPED_TRACE(font.family().toStdString());
        ASSERT_NO_FATAL_FAILURE(showWrapped(font));
        ASSERT_NO_FATAL_FAILURE(setColumns(c.columns));
        screen.append(c.text, c.encoding);
        EXPECT_EQ(drawnRows(), c.rows);
        // The text keeps its lines.
        EXPECT_EQ(screen.text(), c.text);
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    }
}

// At 10 columns "Il goblin" takes 9 and "Il goblin ti" would need 12, so "ti" moves down; "con la
// sua" fills exactly 10 and its blank hangs. The 16-letter word starts its own row and is cut into
// 10 and 6. In the Utf8 case the second word has 6 characters in 7 bytes and still fits 6 columns:
// width goes by characters, not bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenViewWrapColumns,
    ::testing::Values(
        ColumnCase{"Words",
                   "Il goblin ti colpisce con la sua ascia",
                   TextEncoding::Windows1252,
                   10,
                   {"Il goblin ", "ti ", "colpisce ", "con la sua ", "ascia"}},
        ColumnCase{"ExactFit", "abcd efgh", TextEncoding::Windows1252, 4, {"abcd ", "efgh"}},
        ColumnCase{"LongWordIsCut",
                   "ab abcdefghijklmnop",
                   TextEncoding::Windows1252,
                   10,
                   {"ab ", "abcdefghij", "klmnop"}},
        ColumnCase{"BlanksHang", "a      b", TextEncoding::Windows1252, 4, {"a      ", "b"}},
        ColumnCase{"LinesAndABlankLine",
                   "uno due tre\r\n\r\nquattro",
                   TextEncoding::Windows1252,
                   5,
                   {"uno ", "due ", "tre", "", "quatt", "ro"}},
        ColumnCase{"Utf8",
                   "citt\xC3\xA0 perch\xC3\xA9 pi\xC3\xB9 gi\xC3\xA0",
                   TextEncoding::Utf8,
                   6,
                   {"citt\xC3\xA0 ", "perch\xC3\xA9 ", "pi\xC3\xB9 ", "gi\xC3\xA0"}},
        ColumnCase{"Cp1252Accents",
                   "citt\xE0 perch\xE9 pi\xF9",
                   TextEncoding::Windows1252,
                   6,
                   {"citt\xE0 ", "perch\xE9 ", "pi\xF9"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WidthCase {
    const char* family;
    int points;
    int width;
};

void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << c.family << ' ' << c.points << " at " << c.width;
}

class ScreenViewWrapWidths : public ScreenViewWrapTest,
                             public ::testing::WithParamInterface<WidthCase> {};

// In any font and at any width each row fits, and takes as many words as fit.
TEST_P(ScreenViewWrapWidths, RowsFitAndAreFull) {
    const WidthCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(showWrapped(QFont(QString::fromLatin1(c.family), c.points)));
    view->resize(c.width, 200);
    // Mixes wide, narrow and accented letters with one very long word. Without a line end
    // drawnRows strips nothing, so row sizes add up to offsets in `line`.
    const std::string line = "Il drago sputa fuoco e fuggi verso nord: Citt\xE0 perch\xE9 "
                             "\x93spada\x94 supercalifragilistichespiralidoso W W W iii MMM.";
    screen.append(line);
    const RowMetrics metrics(view->font());
    const TranscriptText text(screen);
    const qreal width = view->wrapWidth();
    std::size_t start = 0;
    std::string joined;
    for (const std::string& row : drawnRows()) {
        SCOPED_TRACE(row);
        joined += row;
        const std::size_t end = start + row.size();
        std::size_t inked = end;
        while (inked > start && line[inked - 1] == ' ') {
            --inked;
        }
        // The trailing blanks are already taken off, as they may hang. A single character cannot
        // be cut further, so it may be wider than the view.
        if (inked - start > 1) {
            EXPECT_LE(metrics.measure(text, start, inked), width);
        }
        if (end < line.size()) {
            // The next row's first word did not fit after this row.
            std::size_t wordEnd = end;
            // After a row "Il drago " this runs to the end of "sputa", and the row with that word
            // added must be too wide. For a cut word it takes in the rest of the word.
            while (wordEnd < line.size() && line[wordEnd] != ' ') {
                ++wordEnd;
            }
            EXPECT_GT(metrics.measure(text, start, wordEnd), width);
            // A row ends at a blank unless its one word was cut.
            EXPECT_TRUE(line[end - 1] == ' ' || row.find(' ') == std::string::npos);
        }
        start = end;
    }
    EXPECT_EQ(joined, line);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenViewWrapWidths,
                         ::testing::Values(WidthCase{"DejaVu Sans", 10, 120},
                                           WidthCase{"DejaVu Sans", 10, 333},
                                           WidthCase{"DejaVu Serif", 13, 200},
                                           WidthCase{"Liberation Sans", 9, 90},
                                           WidthCase{"DejaVu Sans Mono", 11, 250}));

const std::string kSentence = "Il goblin ti colpisce con la sua ascia\r\nfine";

TEST_F(ScreenViewWrapTest, PositionsAndHitsFollowTheRowsAsDrawn) {
    ASSERT_NO_FATAL_FAILURE(showWrapped(mono()));
    ASSERT_NO_FATAL_FAILURE(setColumns(10));
    screen.append(kSentence);
    // Rows: "Il goblin ", "ti ", "colpisce ", "con la sua ", "ascia", "fine".
    const std::size_t ti = kSentence.find("ti ");
    EXPECT_EQ(rowOf(0), 0);
    EXPECT_EQ(rowOf(ti - 1), 0); // the blank that hangs
    EXPECT_EQ(rowOf(ti), 1);
    EXPECT_EQ(view->characterRect(ti).left(), kMargin);
    EXPECT_EQ(rowOf(kSentence.find("fine")), 5);
    // Runs up to the size itself, the place after the last character; substr accepts that position
    // and gives an empty string.
    for (std::size_t offset = 0; offset <= kSentence.size(); ++offset) {
        // The row's end already answers with the offset of the carriage return, so the line feed
        // is left out of the round trip.
        if (kSentence.substr(offset, 1) == "\n") {
            continue;
        }
        SCOPED_TRACE(offset);
        EXPECT_EQ(view->offsetAt(pointAt(offset)), offset);
    }
    // Past the end of a wrapped row: a place drawn on that row, not the next row's start.
    const int firstRowY = view->characterRect(0).center().y();
    // Row 0 ends at offset 10, which is also where row 1 starts and is drawn. The hit must give a
    // smaller offset, or the cursor would show a row below the click.
    EXPECT_EQ(rowOf(view->offsetAt({viewport()->width() - 2, firstRowY})), 0);
}

TEST_F(ScreenViewWrapTest, UpAndDownGoByRowsAsDrawn) {
    ASSERT_NO_FATAL_FAILURE(showWrapped(mono()));
    ASSERT_NO_FATAL_FAILURE(setColumns(10));
    screen.append(kSentence);
    view->setFocus();
    // An empty selection just places the cursor, here in column 1. Down keeps the column: offset 1
    // leads to 11, then 14.
    view->setSelection(1, 1);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->cursorPosition(), kSentence.find("ti ") + 1);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->cursorPosition(), kSentence.find("colpisce") + 1);
    // Row 2 ends at offset 22, where row 3 is drawn, so End must stop at an offset that still
    // shows on row 2.
    QTest::keyClick(view.get(), Qt::Key_End);
    EXPECT_EQ(rowOf(view->cursorPosition()), 2);
    QTest::keyClick(view.get(), Qt::Key_Home);
    EXPECT_EQ(view->cursorPosition(), kSentence.find("colpisce"));
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedText(), QStringLiteral("colpisce "));
    QTest::keyClick(view.get(), Qt::Key_Up);
    QTest::keyClick(view.get(), Qt::Key_Up);
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(view->cursorPosition(), 0u);
}

TEST_F(ScreenViewWrapTest, WordsAndSelectionsReadTheStoredLine) {
    ASSERT_NO_FATAL_FAILURE(showWrapped(mono()));
    ASSERT_NO_FATAL_FAILURE(setColumns(10));
    // Drawn at 10 columns as "ab ", "abcdefghij", "klmnop e ", "poi" and "fine", so "m" is in the
    // second part of the cut word.
    const std::string text = "ab abcdefghijklmnop e poi\r\nfine";
    screen.append(text);
    // The word cut by the wrap is selected whole from its second row.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, pointAt(text.find('m')));
    EXPECT_EQ(view->selectedText(), QStringLiteral("abcdefghijklmnop"));
    // A drag over rows copies the characters as stored: no line end where a row wraps.
    const std::size_t from = text.find('b');
    const std::size_t to = text.find("poi");
    QTest::mousePress(viewport(), Qt::LeftButton, {}, pointAt(from));
    QTest::mouseMove(viewport(), pointAt(to));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, pointAt(to));
    EXPECT_EQ(view->selectedText(), QString::fromStdString(text.substr(from, to - from)));
}

TEST_F(ScreenViewWrapTest, AScreenReaderReadsTheRowAsDrawn) {
    ASSERT_NO_FATAL_FAILURE(showWrapped(mono()));
    ASSERT_NO_FATAL_FAILURE(setColumns(10));
    screen.append(kSentence);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    const int ti = static_cast<int>(kSentence.find("ti "));
    // No valid offset is negative, so the check of `start` notices a call that leaves it unset.
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(ti + 1, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("ti "));
    EXPECT_EQ(start, ti);
    EXPECT_EQ(text->textAfterOffset(ti, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("colpisce "));
    EXPECT_EQ(text->textBeforeOffset(ti, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("Il goblin "));
    // The last row of a line comes with its line end; the next line's row follows.
    EXPECT_EQ(text->textAtOffset(ti - 5, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("Il goblin "));
    EXPECT_EQ(text->textAfterOffset(static_cast<int>(kSentence.find("ascia")),
                                    QAccessible::LineBoundary, &start, &end),
              QStringLiteral("fine"));
    // A paragraph is the stored line.
    EXPECT_EQ(text->textAtOffset(ti, QAccessible::ParagraphBoundary, &start, &end),
              QStringLiteral("Il goblin ti colpisce con la sua ascia\r\n"));
    // The value follows the cursor: the drawn row that holds it, not the stored line.
    view->setSelection(ti, ti);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("ti "));
}

TEST_F(ScreenViewWrapTest, AnAddressCutByTheWrapOpensWhole) {
    ASSERT_NO_FATAL_FAILURE(showWrapped(mono()));
    // The 40 characters of the address cannot fit 12 columns, so its tail is drawn on a later row
    // than its start.
    ASSERT_NO_FATAL_FAILURE(setColumns(12));
    const std::string address = "http://esempio.it/una/strada/molto/lunga";
    const std::string text = "Vai a " + address + " ora";
    screen.append(text);
    const std::size_t last = text.find("lunga");
    ASSERT_GT(rowOf(last), rowOf(text.find("http")));
    QSignalSpy activated(view.get(), &ScreenView::linkActivated);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(last));
    // Fatal, because front() on an empty list would be undefined.
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.front().front().toString(), QString::fromStdString(address));
}

TEST_F(ScreenViewWrapTest, AColourRunGoesOnAcrossTheWrap) {
    // Thick strokes hold pixels fully covered by the text colour; thin smoothed ones could be
    // blends, which the exact comparison below would miss.
    ASSERT_NO_FATAL_FAILURE(showWrapped(mono(20, QFont::Bold), {400, 300}));
    ASSERT_NO_FATAL_FAILURE(setColumns(8));
    TextAttributes red;
    red.foreground = paletteColour(1);
    // One run at offset 0 colours the three words; nothing starts it again where the second row
    // begins.
    screen.append("rosso rosso rosso", {{0, red.key()}});
    const std::size_t second = 6;
    ASSERT_EQ(rowOf(second), 1);
    const QImage image = viewport()->grab().toImage();
    const QRect word = view->characterRect(second).united(view->characterRect(second + 4));
    const QColor kRed = lookOf(red, Qt::white, Qt::black).foreground;
    bool found = false;
    for (int y = word.top(); y <= word.bottom() && !found; ++y) {
        for (int x = word.left(); x <= word.right() && !found; ++x) {
            found = image.pixelColor(x, y) == kRed;
        }
    }
    EXPECT_TRUE(found);
}

// Many lines of many rows, the view somewhere in the middle.
class ScreenViewWrapResize : public ScreenViewWrapTest {
protected:
    // The text ends with CR LF, so an empty 301st line follows the 300; later appends go into that
    // line.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(showWrapped(QFont(QStringLiteral("DejaVu Sans"), 10)));
        std::string text;
        for (int i = 0; i < 300; ++i) {
            text += "riga " + std::to_string(i) +
                    ": il goblin ti colpisce con la sua ascia e fugge verso nord\r\n";
        }
        screen.append(text);
    }
    // One notch of the wheel: down when negative.
    void wheel(int angle) {
        // An angle of 120 is one notch, in eighths of a degree; the pixel delta stays empty.
        QWheelEvent event(QPointF(10, 10), viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &event);
    }
    // The top row holds `offset`.
    void expectTopHolds(std::size_t offset) const {
        // The offset need not be the row's first, as a wider row may start earlier. The span's end
        // is exclusive and belongs to the next row.
        const std::size_t top = view->firstVisibleOffset();
        EXPECT_LE(top, offset);
        EXPECT_LT(offset, view->drawnRowAt(top).span.end);
    }
};

TEST_F(ScreenViewWrapResize, TheTopRowKeepsItsTextAcrossAResize) {
    vbar()->setValue(150);
    // The bar moves by stored lines and the wheel by drawn rows, so this notch puts the top inside
    // a line.
    wheel(-120);
    const std::size_t top = view->firstVisibleOffset();
    // Scrolled by rows: the top row is a row inside a line.
    EXPECT_NE(view->drawnRowAt(top).span.start, view->rowStartOf(view->rowAtOffset(top)));
    // `top` is not read again in the loop. At 700 the top row may start before it, and a view that
    // remembered only that start could show an earlier row at 401.
    for (const int width : {250, 180, 700, 401}) {
        SCOPED_TRACE(width);
        view->resize(width, view->height());
        expectTopHolds(top);
    }
    view->setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    expectTopHolds(top);
}

// Far into a line of some hundreds of kilobytes, the top row keeps its text as well.
TEST_F(ScreenViewWrapResize, TheTopKeepsItsTextFarIntoAVeryLongLine) {
    std::string line;
    while (line.size() < 200 * 1024) {
        line += "parola ";
    }
    screen.append(line + "\r\nfine");
    // Takes off the 6 bytes of CR LF and "fine", then a third of the long line, so it lies two
    // thirds into it.
    const std::size_t inside = screen.text().size() - 6 - line.size() / 3;
    view->ensureVisible(inside);
    expectTopHolds(inside);
    const std::size_t top = view->firstVisibleOffset();
    for (const int width : {250, 180, 700, 401}) {
        SCOPED_TRACE(width);
        view->resize(width, view->height());
        expectTopHolds(top);
    }
}

TEST_F(ScreenViewWrapResize, TheEndStaysInViewAcrossAResizeAndAnAppend) {
    EXPECT_TRUE(endVisible());
    for (const int width : {250, 700, 120}) {
        view->resize(width, view->height());
        EXPECT_TRUE(endVisible());
    }
    screen.append("una riga lunga che arriva alla fine e va a capo diverse volte");
    EXPECT_TRUE(endVisible());
    // Turned off, the view is as before: one row a line, scrolled to the end.
    view->setWrapping(false);
    // The bar counts lines here: maximum plus one page is the whole, 300 lines and the last one,
    // which the append filled.
    EXPECT_EQ(vbar()->maximum() + vbar()->pageStep(), 301);
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(endVisible());
}

// Rows up from the end inside a last line taller than the view, the scroll bar still at its
// end: the view is away from the end all the same, and the split shows the end below.
TEST_F(ScreenViewWrapResize, TheSplitOpensOnRowsWithinTheLastLine) {
    std::string last;
    for (int i = 0; i < 200; ++i) {
        last += "parola ";
    }
    screen.append(last);
    // With wrapping on, the bar still counts stored lines, so its end is the last line's index.
    ASSERT_EQ(static_cast<std::size_t>(vbar()->value()), view->rowCount() - 1);
    view->setSplitEnabled(true);
    const int endLine = vbar()->value();
    // The notch stays inside the last line and the bar does not move, so its value alone cannot
    // tell that the view left the end.
    wheel(120);
    EXPECT_EQ(vbar()->value(), endLine);
    EXPECT_TRUE(view->splitOpen());
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->splitOpen());
    EXPECT_TRUE(endVisible());
}

} // namespace
} // namespace vesk

/*
 * Checks the colours of the transcript by grabbing the view and looking at single pixels. The
 * fixture draws one row of six runs with different attributes; `runRect()` finds a run on the
 * viewport and `has()` looks for an exact colour inside it. Backgrounds are sampled near a run's
 * corner, text colours anywhere in the run. The tests cover the plain drawing, a selection or
 * search match laid over it, and the view after `ColorScreen()`.
 */
#include "ui/transcript/screen_view.h"

#include "core/transcript/folded_search.h"
#include "core/transcript/screen.h"
#include "ui/transcript/text_look.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vesk {
namespace {

// The key of these attributes, as a change carries them.
std::uint64_t look(TermColour foreground, TermColour background = kDefaultColour,
                   std::uint8_t flags = 0) {
    // The defaults let each run below name only what differs from plain text.
    TextAttributes a;
    a.foreground = foreground;
    a.background = background;
    a.flags = flags;
    return a.key();
}

const QColor kRed = QColor::fromRgb(xtermRgb(1));
const QColor kBlue = QColor::fromRgb(xtermRgb(4));
// Index 11 is the bright form of yellow, index 3: a bold run in colour 3 is expected in this one.
const QColor kYellow = QColor::fromRgb(xtermRgb(11));

// One row of five-character runs after the banner, in a large bold font so that the
// strokes have pixels of the exact colour.
class ScreenViewColours : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the append, so it is the offset where the new row begins, behind the
        // banner.
        const std::size_t from = screen.text().size();
        screen.append("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH\r\n",
                      {{0, look(paletteColour(1))},
                       {5, look(kDefaultColour, paletteColour(4))},
                       {10, look(kDefaultColour, kDefaultColour, TextAttributes::kReverse)},
                       {15, look(paletteColour(0))},
                       {20, look(paletteColour(3), kDefaultColour,
                                 TextAttributes::kBold | TextAttributes::kUnderline)},
                       {25, TextAttributes{}.key()}});
        m_row = from;
        view = std::make_unique<ScreenView>(screen);
        view->setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
        // Wide enough to keep the row on one line, which `runRect()` relies on.
        view->resize(900, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Joins the boxes of the first and last character: run 2 covers offsets `m_row + 10` to `m_row
    // + 14`. It would be wrong for a run broken over two lines.
    QRect runRect(int run) const {
        const QRect first = view->characterRect(m_row + 5 * run);
        const QRect last = view->characterRect(m_row + 5 * run + 4);
        return first.united(last);
    }
    // Only an exact match counts, so blended edge pixels are passed over. The rectangle is used
    // directly as image pixels, which needs a device pixel ratio of 1. QRect's right and bottom
    // are inclusive, hence `<=`.
    bool has(const QImage& image, QRect rect, const QColor& colour) const {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (image.pixelColor(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }
    QImage grab() const { return view->viewport()->grab().toImage(); }

    // Declared before the view, which is built on it, so that the view is destroyed first.
    Screen screen;
    std::unique_ptr<ScreenView> view;
    std::size_t m_row = 0;
};

TEST_F(ScreenViewColours, EachRunIsDrawnInItsLook) {
    const QImage image = grab();
    EXPECT_TRUE(has(image, runRect(0), kRed));
    EXPECT_FALSE(has(image, runRect(0), kTranscriptColor));

    const QRect blue = runRect(1);
    // One pixel in from the corner lies above the strokes of the H, so it shows the background.
    EXPECT_EQ(image.pixelColor(blue.left() + 1, blue.top() + 1), kBlue);
    EXPECT_TRUE(has(image, blue, kTranscriptColor));

    const QRect reversed = runRect(2);
    // Reversing default colours swaps them: the text colour fills the box and the background
    // colour draws the letters.
    EXPECT_EQ(image.pixelColor(reversed.left() + 1, reversed.top() + 1), kTranscriptColor);
    EXPECT_TRUE(has(image, reversed, kTranscriptBackground));

    EXPECT_TRUE(has(image, runRect(3), kUnreadableBlackShownAs));

    // Bold brightens yellow; the underline runs below the baseline, where H has no ink.
    const QRect underlined = runRect(4);
    // With a top of 30 and an ascent of 24 the baseline is 54, and the adjusted rectangles below
    // start at 55, leaving only the strip under the letters.
    const int baseline = underlined.top() + qRound(QFontMetricsF(view->font()).ascent());
    EXPECT_TRUE(has(image, underlined, kYellow));
    EXPECT_TRUE(has(image, underlined.adjusted(0, baseline - underlined.top() + 1, 0, 0), kYellow));
    // The counterpart without underline: its strip has no ink, so the yellow found above comes
    // from the line and not from the letters.
    EXPECT_FALSE(has(image, runRect(0).adjusted(0, baseline - underlined.top() + 1, 0, 0), kRed));

    EXPECT_TRUE(has(image, runRect(5), kTranscriptColor));
}

TEST_F(ScreenViewColours, SelectionAndFoundTextKeepTheirColoursOverAnyLook) {
    const QPalette& palette = view->viewport()->palette();
    const struct {
        const char* name;
        bool select;
        QColor background;
        QColor text;
    } cases[] = {
        {"selection", true, palette.color(QPalette::Highlight),
         palette.color(QPalette::HighlightedText)},
        {"found text", false, kFoundColours.background, kFoundColours.text},
    };
    for (const auto& marked : cases) {
        SCOPED_TRACE(marked.name);
        // The first five runs are marked, the last is not.
        if (marked.select) {
            view->setSelection(m_row, m_row + 25);
        } else {
            // An empty selection, so that the colours of the previous case do not cover the match.
            view->setSelection(m_row, m_row);
            // Lower case finds the capitals because the pattern is folded. A match of 25 in a row
            // of 30 leaves 5 characters, too few for a second one, so the last run stays unmarked.
            view->setHighlight(FoldedPattern(std::string(25, 'h')));
        }
        const QImage image = grab();
        for (int run = 0; run < 5; ++run) {
            const QRect rect = runRect(run);
            SCOPED_TRACE(run);
            EXPECT_EQ(image.pixelColor(rect.left() + 1, rect.top() + 1), marked.background);
            EXPECT_TRUE(has(image, rect, marked.text));
            // None of the runs' own colours may show through the mark, neither as text nor as
            // background or underline.
            for (const QColor& look : {kRed, kBlue, kUnreadableBlackShownAs, kYellow}) {
                EXPECT_FALSE(has(image, rect, look)) << qPrintable(look.name());
            }
        }
        EXPECT_EQ(image.pixelColor(runRect(5).left() + 1, runRect(5).top() + 1),
                  kTranscriptBackground);
        view->setHighlight(FoldedPattern());
    }
}

TEST_F(ScreenViewColours, ColorScreenKeepsTheRuns) {
    // Calling this must not reset the row to the plain text colour.
    view->ColorScreen();
    EXPECT_TRUE(has(grab(), runRect(0), kRed));
}

} // namespace
} // namespace vesk

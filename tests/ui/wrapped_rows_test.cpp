#include "ui/transcript/wrapped_rows.h"

#include "core/transcript/row_index.h"
#include "core/transcript/screen.h"
#include "ui/transcript/row_metrics.h"
#include "ui/transcript/transcript_text.h"

#include <QFont>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vesk {
namespace {

using Span = std::pair<std::size_t, std::size_t>;

// A line of ten pieces: words, accented letters, and around each piece's place a stretch
// without a blank, of letters of one byte or of two, ending soon after the place (a blank
// within the reach) or tens of kilobytes later.
std::string longLine(TextEncoding encoding) {
    const std::string accented = encoding == TextEncoding::Utf8 ? "\xC3\xA0" : "\xE0";
    std::string line;
    for (std::size_t piece = 1; line.size() < 10 * WrappedRows::kPieceBytes;) {
        const std::size_t place = piece * WrappedRows::kPieceBytes;
        if (line.size() + 20 < place) {
            line += line.size() % 3 == 0 ? "citt" + accented + " " : "parola ";
            continue;
        }
        // A letter of two bytes sits across the place in every other piece.
        while (line.size() < place - 10 - piece % 2) {
            line += 'a';
        }
        const std::size_t end = place + (piece % 3 == 0 ? 40000 : 150);
        while (line.size() < end) {
            line += encoding == TextEncoding::Utf8 ? accented : std::string("x");
        }
        line += ' ';
        ++piece;
    }
    return line;
}

class WrappedRowsLongLine : public testing::TestWithParam<TextEncoding> {
protected:
    // The screen's text as received in reads of about `read` bytes (cut between
    // characters), the rows asked for after each read as the view does.
    void receive(std::string_view text, std::size_t read) {
        for (std::size_t from = 0; from < text.size();) {
            std::size_t to = std::min(text.size(), from + read);
            while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) {
                ++to;
            }
            const std::size_t before = screen.text().size();
            screen.append(text.substr(from, to - from), GetParam());
            lines.append(screen.text(), before);
            rows.lastRow();
            from = to;
        }
    }
    std::vector<Span> rowsDown() const {
        std::vector<Span> found;
        for (WrappedRows::Row row{};; row = rows.moved(row, 1)) {
            found.emplace_back(rows.rowStart(row), rows.rowEnd(row));
            if (row == rows.lastRow()) {
                return found;
            }
        }
    }
    std::vector<Span> rowsUp() const {
        std::vector<Span> found;
        for (WrappedRows::Row row = rows.lastRow();; row = rows.moved(row, -1)) {
            found.emplace_back(rows.rowStart(row), rows.rowEnd(row));
            if (row == WrappedRows::Row{}) {
                return {found.rbegin(), found.rend()};
            }
        }
    }

    Screen screen{""};
    RowIndex lines;
    RowMetrics metrics{QFont(QStringLiteral("DejaVu Sans"), 10)};
    WrappedRows rows{screen, lines, metrics};
};

// However the line arrived, going down or going up, its rows are the same; they follow
// one another, each fits, and every offset lies in the row found for it.
TEST_P(WrappedRowsLongLine, RowsAreTheSameHoweverTheyAreReached) {
    rows.setWidth(300);
    const std::string text = "prima\r\n" + longLine(GetParam()) + "\r\ndopo";
    receive(text, text.size());
    const std::vector<Span> down = rowsDown();
    EXPECT_EQ(rowsUp(), down);

    const TranscriptText transcript(screen);
    std::size_t start = 0;
    for (const auto& [from, to] : down) {
        if (from != start) {
            ASSERT_EQ(screen.text().substr(start, from - start), "\r\n") << from;
        }
        std::size_t inked = to;
        while (inked > from && screen.text()[inked - 1] == ' ') {
            --inked;
        }
        if (transcript.next(from) < inked) {
            EXPECT_LE(metrics.measure(transcript, from, inked), 300) << from;
        }
        start = to;
    }
    EXPECT_EQ(start, text.size());
    for (std::size_t offset = 0; offset < text.size(); offset += 37) {
        const WrappedRows::Row row = rows.rowAt(transcript.boundary(offset));
        EXPECT_LE(rows.rowStart(row), offset);
        EXPECT_TRUE(offset < rows.rowEnd(row) || rows.endsLine(row)) << offset;
    }

    for (const std::size_t read : {61, 4093}) {
        SCOPED_TRACE(read);
        screen.replace("");
        lines.rebuild("");
        rows.clear();
        receive(text, read);
        EXPECT_EQ(rowsDown(), down);
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, WrappedRowsLongLine,
                         testing::Values(TextEncoding::Windows1252, TextEncoding::Utf8),
                         [](const auto& info) {
                             return info.param == TextEncoding::Utf8 ? "Utf8" : "Windows1252";
                         });

} // namespace
} // namespace vesk

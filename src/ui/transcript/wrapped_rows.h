#pragma once

#include "core/transcript/row_index.h"
#include "core/transcript/screen.h"
#include "ui/transcript/row_metrics.h"

#include <compare>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vesk {

// The rows a transcript's lines are drawn in when they wrap at the view's width: between
// words where a line has room for them, inside a word longer than the width. The text keeps
// its lines; only the view breaks them.
//
// A transcript can hold millions of lines, so a line is wrapped only when the view asks
// about it (the rows near the view), and kept until the width or the font changes. A last
// line still growing is wrapped on from its last row. A line of megabytes is wrapped in
// pieces of some kilobytes each, every piece starting a row of its own after a blank near
// its place (or at a character when there is none), so that the rows near the view never
// wait for the whole line: the rows come out as the whole line's would but for one a
// little shorter where each piece ends.
class WrappedRows {
public:
    // A drawn row: the line it belongs to and where it starts in the text.
    struct Row {
        std::size_t line = 0;
        std::size_t start = 0;
        auto operator<=>(const Row&) const = default;
    };

    // About how much of a line each piece holds: a piece wraps in well under a millisecond,
    // and the shorter row where one ends comes once in hundreds of rows.
    static constexpr std::size_t kPieceBytes = 32 * 1024;

    WrappedRows(const Screen& screen, const RowIndex& lines, const RowMetrics& metrics)
        : m_screen(screen), m_lines(lines), m_metrics(metrics) {}

    // Whether the width changed (and every line must wrap again).
    bool setWidth(qreal width);
    qreal width() const { return m_width; }
    // After a replaced text or another font.
    void clear() { m_wrapped.clear(); }

    std::size_t rowStart(Row row) const { return row.start; }
    // Where the row's characters end: the next row's start, or the line's end (before its
    // CR LF) for its last row.
    std::size_t rowEnd(Row row) const;
    bool endsLine(Row row) const { return rowEnd(row) == lineEnd(row.line); }
    // The row holding `offset`; a break belongs to the row it starts.
    Row rowAt(std::size_t offset) const;
    // The row of `line` holding the byte `into` bytes after the line's start; its last row
    // when the line is shorter.
    Row rowOfLine(std::size_t line, std::size_t into) const;
    // How far into its line the row starts.
    std::size_t intoLine(Row row) const { return row.start - m_lines.rowStart(row.line); }
    Row lastRow() const;
    // `by` rows below (above when negative) `row`, stopping at the first and the last row;
    // `moved` (when given) says how many it went.
    Row moved(Row row, long long by, long long* moved = nullptr) const;

private:
    // The breaks found in one piece of a line, kept under the piece's start.
    struct Wrapped {
        std::size_t wrappedTo = 0;
        std::vector<std::size_t> breaks;
    };
    // A piece of a line: [start, end).
    struct Piece {
        std::size_t start;
        std::size_t end;
    };
    std::size_t lineEnd(std::size_t line) const;
    // Where the line's piece `index` starts; none while the text does not reach it.
    std::optional<std::size_t> pieceStart(std::size_t lineStart, std::size_t lineEnd,
                                          std::size_t index) const;
    Piece pieceHolding(std::size_t line, std::size_t offset) const;
    // The row of `line` holding `offset`, which lies within the line or at its end.
    Row rowIn(std::size_t line, std::size_t offset) const;
    const Wrapped& wrapped(Piece piece) const;
    // Where the row starting at `from` must break, or `end` when the rest fits.
    std::size_t breakOf(std::size_t from, std::size_t end) const;

    const Screen& m_screen;
    const RowIndex& m_lines;
    const RowMetrics& m_metrics;
    qreal m_width = 0;
    mutable std::unordered_map<std::size_t, Wrapped> m_wrapped;
};

} // namespace vesk

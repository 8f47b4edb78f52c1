#pragma once

#include "core/transcript/row_index.h"
#include "core/transcript/screen.h"
#include "ui/transcript/row_metrics.h"

#include <compare>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace vesk {

// The rows a transcript's lines are drawn in when they wrap at the view's width: between
// words where a line has room for them, inside a word longer than the width. The text keeps
// its lines; only the view breaks them.
//
// A transcript can hold millions of lines, so a line is wrapped only when the view asks
// about it (the rows near the view), and kept until the width or the font changes. A last
// line still growing is wrapped on from its last row.
class WrappedRows {
public:
    // A drawn row: the line it belongs to and its place among that line's rows.
    struct Row {
        std::size_t line = 0;
        std::size_t part = 0;
        auto operator<=>(const Row&) const = default;
    };

    WrappedRows(const Screen& screen, const RowIndex& lines, const RowMetrics& metrics)
        : m_screen(screen), m_lines(lines), m_metrics(metrics) {}

    // Whether the width changed (and every line must wrap again).
    bool setWidth(qreal width);
    qreal width() const { return m_width; }
    // After a replaced text or another font.
    void clear() { m_wrapped.clear(); }

    std::size_t rowsOf(std::size_t line) const;
    std::size_t rowStart(Row row) const;
    // Where the row's characters end: the next row's start, or the line's end (before its
    // CR LF) for its last row.
    std::size_t rowEnd(Row row) const;
    bool endsLine(Row row) const { return row.part + 1 == rowsOf(row.line); }
    // The row holding `offset`; a break belongs to the row it starts.
    Row rowAt(std::size_t offset) const;
    Row lastRow() const;
    // `by` rows below (above when negative) `row`, stopping at the first and the last row;
    // `moved` (when given) says how many it went.
    Row moved(Row row, long long by, long long* moved = nullptr) const;

private:
    struct Wrapped {
        std::size_t wrappedTo = 0;
        std::vector<std::size_t> breaks;
    };
    const Wrapped& wrapped(std::size_t line) const;
    // Where the row starting at `from` must break, or `end` when the rest fits.
    std::size_t breakOf(std::size_t from, std::size_t end) const;

    const Screen& m_screen;
    const RowIndex& m_lines;
    const RowMetrics& m_metrics;
    qreal m_width = 0;
    mutable std::unordered_map<std::size_t, Wrapped> m_wrapped;
};

} // namespace vesk

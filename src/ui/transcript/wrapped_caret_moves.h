#pragma once

#include "ui/transcript/caret_moves.h"
#include "ui/transcript/wrapped_rows.h"

#include <cstddef>
#include <optional>

namespace vesk {

// The caret's motions that go by rows as drawn while lines wrap: up and down, the page keys,
// and the start and end of a row. The others go through the text as CaretMoves does.
class WrappedCaretMoves {
public:
    WrappedCaretMoves(const TranscriptText& text, const WrappedRows& rows,
                      const RowMetrics& metrics)
        : m_text(text), m_rows(rows), m_metrics(metrics) {}

    static bool goesByRows(CaretMotion motion);
    // The x of `offset` from the start of its drawn row.
    qreal xOf(std::size_t offset) const;
    std::size_t target(std::size_t from, CaretMotion motion, qreal aimX, long long pageRows) const;

private:
    // The last place on the row where the caret still shows on it: before the break, which
    // starts the next row.
    std::size_t lastOnRow(WrappedRows::Row row) const;

    TranscriptText m_text;
    const WrappedRows& m_rows;
    const RowMetrics& m_metrics;
};

} // namespace vesk

#pragma once

#include "core/transcript/row_index.h"
#include "ui/transcript/row_metrics.h"

#include <cstddef>
#include <optional>

class QKeyEvent;

namespace vesk {

enum class CaretMotion {
    NextChar,
    PreviousChar,
    NextRow,
    PreviousRow,
    NextPage,
    PreviousPage,
    RowStart,
    RowEnd,
    TextStart,
    TextEnd,
};

// The motion by which a key extends the selection (the platform's Shift keys); none for
// any other key.
std::optional<CaretMotion> selectingMotion(const QKeyEvent* event);
// The motion by which a key moves the caret alone, for reviewing the transcript: the
// arrows, Home and End, with Control to the text's ends. Page keys only scroll.
std::optional<CaretMotion> reviewMotion(const QKeyEvent* event);

// Where a motion takes the caret in the transcript's rows. Vertical motions aim at an x that
// the caller keeps over a run of them, as a text box does; the others forget it.
class CaretMoves {
public:
    CaretMoves(const TranscriptText& text, const RowIndex& rows, const RowMetrics& metrics)
        : m_text(text), m_rows(rows), m_metrics(metrics) {}

    static bool isVertical(CaretMotion motion);
    // The x of `offset` from the start of its row.
    qreal xOf(std::size_t offset) const;
    // Where `motion` from `from` lands; a vertical one lands in the gap nearest `aimX`, a page
    // being `pageRows` rows.
    std::size_t target(std::size_t from, CaretMotion motion, qreal aimX, long long pageRows) const;

private:
    std::size_t onRow(std::size_t row, long long delta, qreal aimX) const;

    TranscriptText m_text;
    const RowIndex& m_rows;
    const RowMetrics& m_metrics;
};

} // namespace vesk

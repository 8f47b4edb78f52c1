/*
 * Works out where the caret lands when it moves by drawn rows. A vertical motion becomes a signed
 * number of rows, and the horizontal aim is then looked up on the row reached. The aim comes from
 * the caller, so `from` decides only the row.
 */
#include "ui/transcript/wrapped_caret_moves.h"

#include <algorithm>

namespace vesk {

bool WrappedCaretMoves::goesByRows(CaretMotion motion) {
    return CaretMoves::isVertical(motion) || motion == CaretMotion::RowStart ||
           motion == CaretMotion::RowEnd;
}

qreal WrappedCaretMoves::xOf(std::size_t offset) const {
    return m_metrics.measure(m_text, m_rows.rowStart(m_rows.rowAt(offset)), offset);
}

std::size_t WrappedCaretMoves::lastOnRow(WrappedRows::Row row) const {
    const std::size_t end = m_rows.rowEnd(row);
    // On a row that wraps, the end is already the next row's start, so the caret stops one
    // character earlier: a row of one-byte characters over [0, 10) gives 9.
    return m_rows.endsLine(row) ? end : std::max(m_rows.rowStart(row), m_text.previous(end));
}

std::size_t WrappedCaretMoves::target(std::size_t from, CaretMotion motion, qreal aimX,
                                      long long pageRows) const {
    const WrappedRows::Row row = m_rows.rowAt(from);
    long long by = 0;
    switch (motion) {
    case CaretMotion::RowStart:
        return m_rows.rowStart(row);
    case CaretMotion::RowEnd:
        return lastOnRow(row);
    case CaretMotion::NextRow:
        by = 1;
        break;
    case CaretMotion::PreviousRow:
        by = -1;
        break;
    case CaretMotion::NextPage:
        by = pageRows;
        break;
    case CaretMotion::PreviousPage:
        by = -pageRows;
        break;
    default:
        return from;
    }
    const WrappedRows::Row to = m_rows.moved(row, by);
    const std::size_t found = m_metrics.offsetAtX(m_text, m_rows.rowStart(to), m_rows.rowEnd(to), 0,
                                                  aimX, HitTarget::Gap);
    // An aim beyond the row's characters can give the row's end, which on a wrapped row would show
    // the caret one row too low.
    return std::min(found, lastOnRow(to));
}

} // namespace vesk

/*
 * Turns key events into caret motions, and motions into offsets in the transcript text. Both key
 * lookups search one table, each through a different column. For a run of vertical motions the
 * caller can take an x from xOf(), keep it, and pass it to target() as aimX each time, so that
 * passing through a short row does not lose the column. target() finds the row of the starting
 * offset first and works from that row's bounds.
 */
#include "ui/transcript/caret_moves.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <utility>

namespace vesk {

namespace {

struct MotionKeys {
    QKeySequence::StandardKey selecting;
    // UnknownKey: the motion has no key of its own without Shift (the page keys scroll).
    QKeySequence::StandardKey moving;
    CaretMotion motion;
};

constexpr std::array<MotionKeys, 10> kMotionKeys{{
    {QKeySequence::SelectNextChar, QKeySequence::MoveToNextChar, CaretMotion::NextChar},
    {QKeySequence::SelectPreviousChar, QKeySequence::MoveToPreviousChar, CaretMotion::PreviousChar},
    {QKeySequence::SelectNextLine, QKeySequence::MoveToNextLine, CaretMotion::NextRow},
    {QKeySequence::SelectPreviousLine, QKeySequence::MoveToPreviousLine, CaretMotion::PreviousRow},
    {QKeySequence::SelectNextPage, QKeySequence::UnknownKey, CaretMotion::NextPage},
    {QKeySequence::SelectPreviousPage, QKeySequence::UnknownKey, CaretMotion::PreviousPage},
    {QKeySequence::SelectStartOfLine, QKeySequence::MoveToStartOfLine, CaretMotion::RowStart},
    {QKeySequence::SelectEndOfLine, QKeySequence::MoveToEndOfLine, CaretMotion::RowEnd},
    {QKeySequence::SelectStartOfDocument, QKeySequence::MoveToStartOfDocument,
     CaretMotion::TextStart},
    {QKeySequence::SelectEndOfDocument, QKeySequence::MoveToEndOfDocument, CaretMotion::TextEnd},
}};

// The member pointer chooses which column to compare. Entries without a key in that column are
// skipped, and the first match in table order wins.
std::optional<CaretMotion> motionOf(const QKeyEvent* event,
                                    QKeySequence::StandardKey MotionKeys::*key) {
    for (const MotionKeys& keys : kMotionKeys) {
        if (keys.*key != QKeySequence::UnknownKey && event->matches(keys.*key)) {
            return keys.motion;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<CaretMotion> selectingMotion(const QKeyEvent* event) {
    return motionOf(event, &MotionKeys::selecting);
}

std::optional<CaretMotion> reviewMotion(const QKeyEvent* event) {
    return motionOf(event, &MotionKeys::moving);
}

// These are the motions for which target() uses aimX; the others ignore it.
bool CaretMoves::isVertical(CaretMotion motion) {
    return motion == CaretMotion::NextRow || motion == CaretMotion::PreviousRow ||
           motion == CaretMotion::NextPage || motion == CaretMotion::PreviousPage;
}

// Measured from the row's start rather than from the text's, so the result can be compared with
// aimX on another row.
qreal CaretMoves::xOf(std::size_t offset) const {
    const std::size_t start = m_rows.rowStart(m_rows.rowAt(offset));
    return m_metrics.measure(m_text, start, offset);
}

std::size_t CaretMoves::onRow(std::size_t row, long long delta, qreal aimX) const {
    // Signed arithmetic lets a move above the first row go negative and be clamped, where
    // std::size_t would wrap: row 3 with delta -10 gives -7, then row 0. There must be at least
    // one row, or the clamp's upper bound would fall below its lower one.
    const long long last = static_cast<long long>(m_rows.rowCount()) - 1;
    const auto target = static_cast<std::size_t>(
        std::clamp<long long>(static_cast<long long>(row) + delta, 0, last));
    // A move stopped by the first or last row still lands at aimX on that row, not at the start or
    // end of the text.
    return m_metrics.offsetAtX(m_text, m_rows.rowStart(target),
                               m_rows.rowEnd(target, m_text.size()), 0, aimX, HitTarget::Gap);
}

std::size_t CaretMoves::target(std::size_t from, CaretMotion motion, qreal aimX,
                               long long pageRows) const {
    const std::size_t row = m_rows.rowAt(from);
    const std::size_t start = m_rows.rowStart(row);
    const std::size_t end = m_rows.rowEnd(row, m_text.size());
    const std::size_t lastRow = m_rows.rowCount() - 1;
    switch (motion) {
    case CaretMotion::NextChar:
        // At a row's end the caret jumps to the next row's start, passing over whatever separates
        // them in one step. With rows spanning 0 to 2 and 4 to 6, NextChar goes from 2 to 4 and
        // PreviousChar from 4 back to 2. At the end of the last row it stays put.
        return from < end ? m_text.next(from) : (row < lastRow ? m_rows.rowStart(row + 1) : from);
    case CaretMotion::PreviousChar:
        return from > start ? m_text.previous(from)
                            : (row > 0 ? m_rows.rowEnd(row - 1, m_text.size()) : from);
    case CaretMotion::NextRow:
        return onRow(row, 1, aimX);
    case CaretMotion::PreviousRow:
        return onRow(row, -1, aimX);
    case CaretMotion::NextPage:
        return onRow(row, pageRows, aimX);
    case CaretMotion::PreviousPage:
        return onRow(row, -pageRows, aimX);
    case CaretMotion::RowStart:
        return start;
    case CaretMotion::RowEnd:
        return end;
    case CaretMotion::TextStart:
        return 0;
    case CaretMotion::TextEnd:
        return m_text.size();
    }
    // Reached only by a value that is none of the enumerators; the caret then stays where it was.
    return from;
}

} // namespace vesk

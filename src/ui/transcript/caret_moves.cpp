#include "ui/transcript/caret_moves.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <utility>

namespace vesk {

std::optional<CaretMotion> selectingMotion(const QKeyEvent* event) {
    static constexpr std::array<std::pair<QKeySequence::StandardKey, CaretMotion>, 10> kKeys{{
        {QKeySequence::SelectNextChar, CaretMotion::NextChar},
        {QKeySequence::SelectPreviousChar, CaretMotion::PreviousChar},
        {QKeySequence::SelectNextLine, CaretMotion::NextRow},
        {QKeySequence::SelectPreviousLine, CaretMotion::PreviousRow},
        {QKeySequence::SelectNextPage, CaretMotion::NextPage},
        {QKeySequence::SelectPreviousPage, CaretMotion::PreviousPage},
        {QKeySequence::SelectStartOfLine, CaretMotion::RowStart},
        {QKeySequence::SelectEndOfLine, CaretMotion::RowEnd},
        {QKeySequence::SelectStartOfDocument, CaretMotion::TextStart},
        {QKeySequence::SelectEndOfDocument, CaretMotion::TextEnd},
    }};
    for (const auto& [key, motion] : kKeys) {
        if (event->matches(key)) {
            return motion;
        }
    }
    return std::nullopt;
}

bool CaretMoves::isVertical(CaretMotion motion) {
    return motion == CaretMotion::NextRow || motion == CaretMotion::PreviousRow ||
           motion == CaretMotion::NextPage || motion == CaretMotion::PreviousPage;
}

qreal CaretMoves::xOf(std::size_t offset) const {
    const std::size_t start = m_rows.rowStart(m_rows.rowAt(offset));
    return m_metrics.measure(m_text.substr(start, offset - start));
}

std::size_t CaretMoves::onRow(std::size_t row, long long delta, qreal aimX) const {
    const long long last = static_cast<long long>(m_rows.rowCount()) - 1;
    const auto target = static_cast<std::size_t>(
        std::clamp<long long>(static_cast<long long>(row) + delta, 0, last));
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
        return from < end ? from + 1 : (row < lastRow ? m_rows.rowStart(row + 1) : from);
    case CaretMotion::PreviousChar:
        return from > start ? from - 1 : (row > 0 ? m_rows.rowEnd(row - 1, m_text.size()) : from);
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
    return from;
}

} // namespace vesk

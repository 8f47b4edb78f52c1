/*
 * Lays out only the part of a row that lies between two x positions, then converts between offsets
 * and x and paints from that layout. The constructor walks the bytes with RowMetrics to choose the
 * part and hands its display text to a QTextLayout. Since each byte becomes one character, a
 * layout cursor is a text offset minus m_begin, and a layout x is a row x minus m_x; the other
 * methods rely on both.
 */
#include "ui/screen_view_row.h"

#include <QPainter>
#include <QPalette>
#include <QTextOption>

#include <algorithm>

namespace vesk {

RowLayout::RowLayout(std::string_view text, std::size_t rowStart, std::size_t rowEnd,
                     const RowMetrics& metrics, const QFont& font, qreal fromX, qreal toX)
    : m_rowEnd(rowEnd) {
    std::size_t begin = rowStart;
    qreal x = 0;
    while (begin < rowEnd) {
        const qreal next = metrics.advance(x, static_cast<unsigned char>(text[begin]));
        // A character cut by the left edge is kept: with advances of 10 and fromX = 25, two
        // characters are skipped and x stays at 20.
        if (next > fromX) {
            break;
        }
        x = next;
        ++begin;
    }
    std::size_t end = begin;
    // A character that starts at or before toX is included. Continuing that example with toX = 45,
    // the characters at 20, 30 and 40 are taken.
    for (qreal ex = x; end < rowEnd && ex <= toX; ++end) {
        ex = metrics.advance(ex, static_cast<unsigned char>(text[end]));
    }
    m_begin = begin;
    m_end = end;
    m_x = x;

    m_layout.setText(RowMetrics::displayText(text.substr(begin, end - begin)));
    m_layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(metrics.tabDistance());
    m_layout.setTextOption(option);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, 0));
    }
    m_layout.endLayout();
}

qreal RowLayout::xOf(std::size_t offset) const {
    // An offset outside the laid-out part gets the x of the nearer end of that part, not its true
    // place in the row.
    offset = std::clamp(offset, m_begin, m_end);
    const QTextLine line = m_layout.lineAt(0);
    return m_x + (line.isValid() ? line.cursorToX(static_cast<int>(offset - m_begin)) : 0);
}

std::size_t RowLayout::offsetAt(qreal x, bool onCharacter) const {
    const QTextLine line = m_layout.lineAt(0);
    if (!line.isValid() || x <= m_x) {
        return m_begin;
    }
    // CursorOnCharacter picks the character under x, CursorBetweenCharacters the nearest gap.
    const int cursor = line.xToCursor(x - m_x, onCharacter ? QTextLine::CursorOnCharacter
                                                           : QTextLine::CursorBetweenCharacters);
    return m_begin + static_cast<std::size_t>(std::max(0, cursor));
}

qreal RowLayout::rightEdge() const {
    return xOf(m_end);
}

void RowLayout::draw(QPainter& painter, QPointF origin, std::size_t selStart, std::size_t selEnd,
                     const QPalette& palette, qreal breakMarkWidth) const {
    QList<QTextLayout::FormatRange> selections;
    // Selection offsets count from the start of the whole text, so they are clipped to the
    // laid-out part and then made relative to m_begin. A selection wholly outside it leaves from
    // >= to and adds no range.
    const std::size_t from = std::max(selStart, m_begin);
    const std::size_t to = std::min(selEnd, m_end);
    if (from < to) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(from - m_begin);
        range.length = static_cast<int>(to - from);
        range.format.setBackground(palette.brush(QPalette::Highlight));
        range.format.setForeground(palette.brush(QPalette::HighlightedText));
        selections.append(range);
    }
    const QPointF at(origin.x() + m_x, origin.y());
    m_layout.draw(&painter, at, selections);

    // The line break counts as selected only when the selection goes past the row's end: for a row
    // ending at 20, a selection of 5 to 20 leaves it unmarked and 5 to 21 marks it.
    const bool breakSelected = selStart <= m_rowEnd && m_rowEnd < selEnd;
    if (breakSelected && reachesRowEnd()) {
        const QTextLine line = m_layout.lineAt(0);
        const qreal height = line.isValid() ? line.height() : 0;
        painter.fillRect(QRectF(origin.x() + rightEdge(), origin.y(), breakMarkWidth, height),
                         palette.brush(QPalette::Highlight));
    }
}

} // namespace vesk

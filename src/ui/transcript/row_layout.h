#pragma once

#include "ui/transcript/row_metrics.h"
#include "ui/transcript/text_range.h"

#include <QColor>

#include <cstddef>
#include <span>

class QPainter;
class QPalette;

namespace vesk {

class ColourRuns;

// What is marked over the text's own looks: the selection [selStart, selEnd), found text,
// in order, and the web address under the pointer (empty when there is none). Whatever
// colours the text has, the selection is drawn in the palette's highlight colours, found
// text and the address in the client's own (client_colours.h), the address underlined.
struct RowMarks {
    std::size_t selStart = 0;
    std::size_t selEnd = 0;
    std::span<const TextRange> matches;
    TextRange link;
};

// One row as drawn: only the part of it that falls between two content x positions is
// walked and drawn, so a row of any length costs about a screenful of work. Offsets are
// offsets in the whole text; x positions are content positions, 0 where every row begins.
// Positions, hit tests and drawing all come from the same advances, so they agree.
class RowLayout {
public:
    RowLayout(const TranscriptText& text, std::size_t rowStart, std::size_t rowEnd,
              const RowMetrics& metrics, qreal fromX, qreal toX);

    std::size_t begin() const { return m_begin; }
    std::size_t end() const { return m_end; }
    // Whether the walked part reaches the row's end (and so its line break).
    bool reachesRowEnd() const { return m_end == m_rowEnd; }

    qreal xOf(std::size_t offset) const;
    // The gap between characters nearest to x, or the character under it.
    std::size_t offsetAt(qreal x, HitTarget target = HitTarget::Gap) const;
    qreal rightEdge() const { return xOf(m_end); }

    // `origin` is where content x 0 of this row's top falls in the painter's coordinates;
    // the painter's pen is the plain text colour. A selected line break shows as a
    // space-wide mark after the row. Text in `colours`' runs takes their looks, except
    // where it is marked.
    void draw(QPainter& painter, QPointF origin, const RowMarks& marks, const QPalette& palette,
              const ColourRuns& colours) const;

private:
    void drawGlyphs(QPainter& painter, QPointF origin, std::size_t from, std::size_t to) const;
    // The characters of [from, to) outside [selFrom, selTo), in the pen's colour.
    void drawUnselected(QPainter& painter, QPointF origin, std::size_t from, std::size_t to,
                        std::size_t selFrom, std::size_t selTo) const;
    void fill(QPainter& painter, QPointF origin, std::size_t from, std::size_t to,
              const QColor& colour) const;
    void drawUnderline(QPainter& painter, QPointF origin, std::size_t from, std::size_t to,
                       const QColor& colour) const;

    TranscriptText m_text;
    const RowMetrics* m_metrics;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::size_t m_rowEnd = 0;
    qreal m_x = 0;
};

} // namespace vesk

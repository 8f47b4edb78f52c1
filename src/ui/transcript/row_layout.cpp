/*
 * Lays out and paints the part of one row between two x positions. The constructor settles which
 * offsets fall there and the x of the first; measuring, hit tests and drawing then start from that
 * stored pair, not from the row's start. Drawing goes in layers: backgrounds, with the selection's
 * last, then unselected glyphs piece by piece, then selected glyphs with their underlines. The
 * metrics are held by pointer, so they must outlive the layout.
 */
#include "ui/transcript/row_layout.h"

#include "core/transcript/colour_runs.h"
#include "ui/client_colours.h"
#include "ui/transcript/text_look.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <vector>

namespace vesk {

RowLayout::RowLayout(const TranscriptText& text, std::size_t rowStart, std::size_t rowEnd,
                     const RowMetrics& metrics, qreal fromX, qreal toX)
    : m_text(text), m_metrics(&metrics), m_rowEnd(rowEnd) {
    // With advances of 8, fromX 20 and toX 40, the characters ending at 8 and 16 are skipped, so x
    // is 16, and those starting at 16, 24, 32 and 40 are kept. A row wholly left of fromX leaves
    // begin and end both at rowEnd.
    std::size_t begin = rowStart;
    qreal x = 0;
    metrics.forEachChar(
        text, rowStart, rowEnd, 0,
        [&](std::size_t, std::size_t end, qreal, qreal right, const RowMetrics::Glyph&) {
            if (right > fromX) {
                return false;
            }
            begin = end;
            x = right;
            return true;
        });
    std::size_t end = begin;
    metrics.forEachChar(
        text, begin, rowEnd, x,
        [&](std::size_t, std::size_t charEnd, qreal left, qreal, const RowMetrics::Glyph&) {
            if (left > toX) {
                return false;
            }
            end = charEnd;
            return true;
        });
    m_begin = begin;
    m_end = end;
    m_x = x;
}

qreal RowLayout::xOf(std::size_t offset) const {
    offset = std::clamp(offset, m_begin, m_end);
    return m_metrics->measure(m_text, m_begin, offset, m_x);
}

std::size_t RowLayout::offsetAt(qreal x, HitTarget target) const {
    return m_metrics->offsetAtX(m_text, m_begin, m_end, m_x, x, target);
}

void RowLayout::draw(QPainter& painter, QPointF origin, const RowMarks& marks,
                     const QPalette& palette, const ColourRuns& colours) const {
    const std::size_t from = std::clamp(marks.selStart, m_begin, m_end);
    // Bounded below by from, so a selection that ends before the walked part gives an empty range,
    // never a reversed one.
    const std::size_t to = std::clamp(marks.selEnd, from, m_end);
    const QColor text = painter.pen().color();
    auto spans = colours.spans(m_begin, m_end);
    std::vector<TextLook> looks;
    looks.reserve(spans.size());
    for (const auto& span : spans) {
        looks.push_back(lookOf(span.attributes, text, palette.color(QPalette::Base)));
        if (looks.back().background.isValid()) {
            fill(painter, origin, span.from, span.to, looks.back().background);
        }
    }
    if (spans.empty()) {
        // The glyph loop draws only what lies in a span, so uncoloured text gets one plain span;
        // looks must match spans index for index.
        spans.push_back({m_begin, m_end, TextAttributes{}});
        looks.push_back({text, QColor(), false});
    }
    // The address under the pointer, then the matches that reach into the walked part of
    // the row: each on its own background.
    const std::size_t linkFrom = std::clamp(marks.link.start, m_begin, m_end);
    const std::size_t linkTo = std::clamp(marks.link.end, linkFrom, m_end);
    fill(painter, origin, linkFrom, linkTo, kHoveredLinkColours.background);
    // Finds the first match ending past m_begin, which needs the matches sorted by end. The glyph
    // loop below moves the same iterator on.
    auto match = std::partition_point(marks.matches.begin(), marks.matches.end(),
                                      [this](const TextRange& r) { return r.end <= m_begin; });
    for (auto m = match; m != marks.matches.end() && m->start < m_end; ++m) {
        fill(painter, origin, std::max(m->start, m_begin), std::min(m->end, m_end),
             kFoundColours.background);
    }
    fill(painter, origin, from, to, palette.color(QPalette::Highlight));
    // Tested on the unclamped marks, as clamping drops the break. With m_rowEnd 10, [4, 11) takes
    // in the break and [4, 10) does not.
    const bool breakSelected = marks.selStart <= m_rowEnd && m_rowEnd < marks.selEnd;
    if (breakSelected && reachesRowEnd()) {
        painter.fillRect(QRectF(origin.x() + rightEdge(), origin.y(), m_metrics->spaceWidth(),
                                m_metrics->lineHeight()),
                         palette.brush(QPalette::Highlight));
    }

    // Each span in its look, but found text and the address in the client's colours, so
    // that they read on their backgrounds whatever the server chose.
    for (std::size_t i = 0; i < spans.size(); ++i) {
        std::size_t at = spans[i].from;
        while (at < spans[i].to) {
            while (match != marks.matches.end() && match->end <= at) {
                ++match;
            }
            const bool inMatch = match != marks.matches.end() && match->start <= at;
            // The piece ends where the look next changes. In a span [0, 20) with a match [5, 8)
            // and an address [6, 12), the pieces are [0, 5) plain, [5, 6) found, [6, 8) found and
            // underlined, [8, 12) address and [12, 20) plain: a match's colour wins over the
            // address's.
            std::size_t until = spans[i].to;
            if (match != marks.matches.end()) {
                until = std::min(until, inMatch ? match->end : match->start);
            }
            const bool inLink = linkFrom <= at && at < linkTo;
            until = std::min(until, inLink ? linkTo : (at < linkFrom ? linkFrom : until));
            const QColor& colour = inMatch  ? kFoundColours.text
                                   : inLink ? kHoveredLinkColours.text
                                            : looks[i].foreground;
            painter.setPen(colour);
            drawUnselected(painter, origin, at, until, from, to);
            if (looks[i].underline || inLink) {
                drawUnderline(painter, origin, at, until, colour);
            }
            at = until;
        }
    }
    const QColor selected = palette.color(QPalette::HighlightedText);
    painter.setPen(selected);
    drawGlyphs(painter, origin, from, to);
    // The underlines above ran on through the selection in unselected colours; these cover them
    // there. Spans outside the selection give empty or reversed ranges, which drawUnderline
    // ignores.
    for (const auto& span : spans) {
        if (span.attributes.has(TextAttributes::kUnderline)) {
            drawUnderline(painter, origin, std::max(span.from, from), std::min(span.to, to),
                          selected);
        }
    }
    if (linkFrom < linkTo) {
        drawUnderline(painter, origin, std::max(linkFrom, from), std::min(linkTo, to), selected);
    }
    // draw reads the plain text colour from the pen, so the next row painted needs it back.
    painter.setPen(text);
}

void RowLayout::drawUnselected(QPainter& painter, QPointF origin, std::size_t from, std::size_t to,
                               std::size_t selFrom, std::size_t selTo) const {
    // A piece [2, 9) with [4, 6) selected draws [2, 4) and [6, 9); drawGlyphs ignores a side that
    // is empty or reversed.
    drawGlyphs(painter, origin, from, std::min(to, selFrom));
    drawGlyphs(painter, origin, std::max(from, selTo), to);
}

void RowLayout::fill(QPainter& painter, QPointF origin, std::size_t from, std::size_t to,
                     const QColor& colour) const {
    if (from >= to) {
        return;
    }
    const qreal left = xOf(from);
    painter.fillRect(QRectF(origin.x() + left, origin.y(), xOf(to) - left, m_metrics->lineHeight()),
                     colour);
}

void RowLayout::drawUnderline(QPainter& painter, QPointF origin, std::size_t from, std::size_t to,
                              const QColor& colour) const {
    if (from >= to) {
        return;
    }
    // An integer division: 1 pixel thick up to a line height of 31, 2 from 32.
    const qreal thickness = std::max<qreal>(1, m_metrics->lineHeight() / 16);
    const qreal y = origin.y() + m_metrics->ascent() + thickness;
    const qreal left = xOf(from);
    painter.fillRect(QRectF(origin.x() + left, y, xOf(to) - left, thickness), colour);
}

void RowLayout::drawGlyphs(QPainter& painter, QPointF origin, std::size_t from,
                           std::size_t to) const {
    if (from >= to) {
        return;
    }
    std::vector<QList<quint32>> indexes;
    std::vector<QList<QPointF>> positions;
    const QPointF baseline(origin.x(), origin.y() + m_metrics->ascent());
    m_metrics->forEachChar(
        m_text, from, to, xOf(from),
        [&](std::size_t, std::size_t, qreal left, qreal, const RowMetrics::Glyph& glyph) {
            if (glyph.font >= 0) {
                const auto font = static_cast<std::size_t>(glyph.font);
                if (font >= indexes.size()) {
                    indexes.resize(font + 1);
                    positions.resize(font + 1);
                }
                indexes[font].append(glyph.index);
                positions[font].append(baseline + QPointF(left, 0) + glyph.offset);
            }
            return true;
        });
    const std::size_t fontCount = indexes.size();
    for (std::size_t font = 0; font < fontCount; ++font) {
        if (indexes[font].isEmpty()) {
            continue;
        }
        QGlyphRun run;
        // A run holds one font, hence the grouping. fonts() is read after the walk, which may
        // itself add a font for a new character.
        run.setRawFont(m_metrics->fonts()[font]);
        run.setGlyphIndexes(indexes[font]);
        run.setPositions(positions[font]);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

} // namespace vesk

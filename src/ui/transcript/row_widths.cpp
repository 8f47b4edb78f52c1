/*
 * Tracks the width of the widest row measured so far without measuring every row. Complete rows
 * are measured only when they have more bytes than those considered before, while the last row is
 * measured piece by piece as text arrives. m_lastWidth is the last row's width up to
 * m_lastMeasuredTo, so the two must change together.
 */
#include "ui/transcript/row_widths.h"

#include <algorithm>

namespace vesk {

void RowWidths::rebuild(const RowIndex& rows, const TranscriptText& text,
                        const RowMetrics& metrics) {
    m_widest = 0;
    m_longest = 0;
    const std::size_t last = rows.rowCount() - 1;
    rows.forEachRow(0, last, text.size(), [&](std::size_t start, std::size_t end) {
        considerRow(text, start, end, metrics);
    });
    m_lastWidth = 0;
    m_lastMeasuredTo = rows.rowStart(last);
    measureLastRow(text, metrics);
}

void RowWidths::appended(const RowIndex& rows, const TranscriptText& text, std::size_t oldRowCount,
                         const RowMetrics& metrics) {
    const std::size_t last = rows.rowCount() - 1;
    const std::size_t oldLast = oldRowCount - 1;
    if (last != oldLast) {
        // The old last row is complete now: finish measuring it where it was left.
        const std::size_t end = rows.rowEnd(oldLast, text.size());
        // Measuring resumes at x m_lastWidth, not 0, because a tab's width depends on where it
        // starts.
        m_widest = std::max(m_widest, metrics.measure(text, m_lastMeasuredTo, end, m_lastWidth));
        rows.forEachRow(oldLast + 1, last, text.size(), [&](std::size_t start, std::size_t end) {
            considerRow(text, start, end, metrics);
        });
        m_lastWidth = 0;
        m_lastMeasuredTo = rows.rowStart(last);
    }
    measureLastRow(text, metrics);
}

bool RowWidths::widen(qreal width) {
    if (width <= m_widest) {
        return false;
    }
    m_widest = width;
    return true;
}

void RowWidths::considerRow(const TranscriptText& text, std::size_t start, std::size_t end,
                            const RowMetrics& metrics) {
    // Rows of 5, 3, 5 and 9 bytes lead to two measurements, the first and the last; an empty row
    // is never measured.
    if (end - start > m_longest) {
        m_longest = end - start;
        m_widest = std::max(m_widest, metrics.measure(text, start, end));
    }
}

void RowWidths::measureLastRow(const TranscriptText& text, const RowMetrics& metrics) {
    // A trailing CR may be the first half of a CR LF still to come: leave it unmeasured.
    std::size_t end = text.size();
    // The first test also keeps end - 1 from wrapping round when the text is empty.
    if (end > m_lastMeasuredTo && text.bytes()[end - 1] == '\r') {
        --end;
    }
    m_lastWidth = metrics.measure(text, m_lastMeasuredTo, end, m_lastWidth);
    m_lastMeasuredTo = end;
    m_widest = std::max(m_widest, m_lastWidth);
}

} // namespace vesk

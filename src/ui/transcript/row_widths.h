#pragma once

#include "core/transcript/row_index.h"
#include "ui/transcript/row_metrics.h"

#include <cstddef>

namespace vesk {

// The width of the widest row (for the horizontal scroll range) and of the last row (where
// the text ends), kept up to date as text is appended.
//
// Measuring every row would cost more than everything else an append does, so a row is
// measured when it is the longest yet in bytes, and whenever it is drawn (the view widens
// the range then, as Qt's own plain text view does); the last row is measured in its new
// part only. An append costs time in proportion to what was appended.
class RowWidths {
public:
    void rebuild(const RowIndex& rows, const TranscriptText& text, const RowMetrics& metrics);
    // After `rows` took in an append; `oldRowCount` rows were there before it.
    void appended(const RowIndex& rows, const TranscriptText& text, std::size_t oldRowCount,
                  const RowMetrics& metrics);

    qreal widest() const { return m_widest; }
    qreal lastRowWidth() const { return m_lastWidth; }
    // Drawn rows can come out a little wider than the advance table says (kerning).
    bool widen(qreal width);

private:
    void considerRow(const TranscriptText& text, std::size_t start, std::size_t end,
                     const RowMetrics& metrics);
    void measureLastRow(const TranscriptText& text, const RowMetrics& metrics);

    qreal m_widest = 0;
    std::size_t m_longest = 0;
    qreal m_lastWidth = 0;
    std::size_t m_lastMeasuredTo = 0;
};

} // namespace vesk

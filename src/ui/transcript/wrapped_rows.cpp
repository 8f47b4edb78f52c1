#include "ui/transcript/wrapped_rows.h"

#include <algorithm>

namespace vesk {

namespace {

// Lines kept wrapped at once: many screens' worth, a small part of a long transcript, and
// a few tens of kilobytes whatever its size.
constexpr std::size_t kKeptLines = 2048;
// About the most a row holds in a wide window; a longer rest is walked.
constexpr std::size_t kQuickFitBytes = 1024;

bool isBlank(char byte) {
    return byte == ' ' || byte == '\t';
}

} // namespace

bool WrappedRows::setWidth(qreal width) {
    if (width == m_width) {
        return false;
    }
    m_width = width;
    m_wrapped.clear();
    return true;
}

std::size_t WrappedRows::breakOf(std::size_t from, std::size_t end) const {
    const TranscriptText text(m_screen);
    // Most lines fit whole: summing their advances is much quicker than walking them. Only
    // for short rests, or a line of megabytes would be summed again for each of its rows.
    if (end - from <= kQuickFitBytes && m_metrics.measure(text, from, end) <= m_width) {
        return end;
    }
    const std::string_view bytes = text.bytes();
    std::size_t found = end;
    // The start of the last word after a blank in this row: where the row breaks when a
    // later character does not fit. Blanks may hang past the edge.
    std::size_t wordStart = from;
    bool afterBlank = false;
    m_metrics.forEachChar(
        text, from, end, 0,
        [&](std::size_t start, std::size_t, qreal, qreal right, const RowMetrics::Glyph&) {
            const bool blank = isBlank(bytes[start]);
            if (!blank && afterBlank) {
                wordStart = start;
            }
            afterBlank = blank;
            if (!blank && right > m_width && start > from) {
                found = wordStart > from ? wordStart : start;
                return false;
            }
            return true;
        });
    return found;
}

const WrappedRows::Wrapped& WrappedRows::wrapped(std::size_t line) const {
    const std::size_t end = m_lines.rowEnd(line, m_screen.text().size());
    auto known = m_wrapped.find(line);
    if (known != m_wrapped.end() && known->second.wrappedTo == end) {
        return known->second;
    }
    if (known == m_wrapped.end()) {
        if (m_wrapped.size() >= kKeptLines) {
            m_wrapped.clear();
        }
        known = m_wrapped.emplace(line, Wrapped{}).first;
    }
    // A line that grew (or lost the CR of a CR LF to come) wraps on from the row before its
    // last: the last break depended on how the line went on.
    Wrapped& lineRows = known->second;
    std::vector<std::size_t>& breaks = lineRows.breaks;
    if (!breaks.empty()) {
        breaks.pop_back();
    }
    while (!breaks.empty() && breaks.back() >= end) {
        breaks.pop_back();
    }
    std::size_t from = breaks.empty() ? m_lines.rowStart(line) : breaks.back();
    for (std::size_t at = breakOf(from, end); at < end; at = breakOf(from, end)) {
        breaks.push_back(at);
        from = at;
    }
    lineRows.wrappedTo = end;
    return lineRows;
}

std::size_t WrappedRows::rowsOf(std::size_t line) const {
    return wrapped(line).breaks.size() + 1;
}

std::size_t WrappedRows::rowStart(Row row) const {
    return row.part == 0 ? m_lines.rowStart(row.line) : wrapped(row.line).breaks[row.part - 1];
}

std::size_t WrappedRows::rowEnd(Row row) const {
    const Wrapped& lineRows = wrapped(row.line);
    return row.part < lineRows.breaks.size() ? lineRows.breaks[row.part] : lineRows.wrappedTo;
}

WrappedRows::Row WrappedRows::rowAt(std::size_t offset) const {
    const std::size_t line = m_lines.rowAt(offset);
    const std::vector<std::size_t>& breaks = wrapped(line).breaks;
    return {line, static_cast<std::size_t>(std::upper_bound(breaks.begin(), breaks.end(), offset) -
                                           breaks.begin())};
}

WrappedRows::Row WrappedRows::lastRow() const {
    const std::size_t line = m_lines.rowCount() - 1;
    return {line, rowsOf(line) - 1};
}

WrappedRows::Row WrappedRows::moved(Row row, long long by, long long* moved) const {
    long long done = 0;
    const std::size_t lastLine = m_lines.rowCount() - 1;
    while (done < by) {
        if (row.part + 1 < rowsOf(row.line)) {
            ++row.part;
        } else if (row.line < lastLine) {
            row = {row.line + 1, 0};
        } else {
            break;
        }
        ++done;
    }
    while (done > by) {
        if (row.part > 0) {
            --row.part;
        } else if (row.line > 0) {
            row.line -= 1;
            row.part = rowsOf(row.line) - 1;
        } else {
            break;
        }
        --done;
    }
    if (moved != nullptr) {
        *moved = done;
    }
    return row;
}

} // namespace vesk

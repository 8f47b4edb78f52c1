#include "ui/transcript/wrapped_rows.h"

#include <algorithm>

namespace vesk {

namespace {

// Pieces of lines kept wrapped at once: many screens' worth, a small part of a long
// transcript, and a few tens of kilobytes whatever its size.
constexpr std::size_t kKeptPieces = 2048;
// About the most a row holds in a wide window; a longer rest is walked.
constexpr std::size_t kQuickFitBytes = 1024;
// How far past a piece's place its start looks for a blank to follow.
constexpr std::size_t kBlankReach = 256;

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

std::size_t WrappedRows::lineEnd(std::size_t line) const {
    return m_lines.rowEnd(line, m_screen.text().size());
}

std::optional<std::size_t> WrappedRows::pieceStart(std::size_t lineStart, std::size_t lineEnd,
                                                   std::size_t index) const {
    if (index == 0) {
        return lineStart;
    }
    // Found from the text alone, never from the width, and never moved by text that
    // arrives later: a piece starts once the text reaches past where it starts.
    const std::size_t place = lineStart + index * kPieceBytes;
    if (place >= lineEnd) {
        return std::nullopt;
    }
    const std::string_view bytes = m_screen.text();
    const std::size_t reach = std::min(lineEnd, place + kBlankReach);
    std::size_t start = lineEnd;
    const auto blank = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(place),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(reach), isBlank);
    if (blank != bytes.begin() + static_cast<std::ptrdiff_t>(reach)) {
        start = static_cast<std::size_t>(blank - bytes.begin()) + 1;
    } else if (place + kBlankReach <= lineEnd) {
        const TranscriptText text(m_screen);
        const std::size_t at = text.boundary(place);
        start = at == place ? place : text.next(at);
    }
    if (start >= lineEnd) {
        return std::nullopt;
    }
    return start;
}

WrappedRows::Piece WrappedRows::pieceHolding(std::size_t line, std::size_t offset) const {
    const std::size_t start = m_lines.rowStart(line);
    const std::size_t end = lineEnd(line);
    if (end - start <= kPieceBytes) {
        return {start, end};
    }
    std::size_t index = (offset - start) / kPieceBytes;
    std::optional<std::size_t> from = pieceStart(start, end, index);
    while (index > 0 && (!from || offset < *from)) {
        from = pieceStart(start, end, --index);
    }
    return {*from, pieceStart(start, end, index + 1).value_or(end)};
}

const WrappedRows::Wrapped& WrappedRows::wrapped(Piece piece) const {
    auto known = m_wrapped.find(piece.start);
    if (known != m_wrapped.end() && known->second.wrappedTo == piece.end) {
        return known->second;
    }
    if (known == m_wrapped.end()) {
        if (m_wrapped.size() >= kKeptPieces) {
            m_wrapped.clear();
        }
        known = m_wrapped.emplace(piece.start, Wrapped{}).first;
    }
    // A piece that grew (or lost the CR of a CR LF to come, or now ends where a new piece
    // starts) wraps on from the row before its last: the last break before the end was
    // found by a character at or past it, which may now be gone or may fit.
    Wrapped& pieceRows = known->second;
    std::vector<std::size_t>& breaks = pieceRows.breaks;
    while (!breaks.empty() && breaks.back() >= piece.end) {
        breaks.pop_back();
    }
    if (!breaks.empty()) {
        breaks.pop_back();
    }
    std::size_t from = breaks.empty() ? piece.start : breaks.back();
    for (std::size_t at = breakOf(from, piece.end); at < piece.end; at = breakOf(from, piece.end)) {
        breaks.push_back(at);
        from = at;
    }
    pieceRows.wrappedTo = piece.end;
    return pieceRows;
}

std::size_t WrappedRows::rowEnd(Row row) const {
    const Piece piece = pieceHolding(row.line, row.start);
    const std::vector<std::size_t>& breaks = wrapped(piece).breaks;
    const auto next = std::upper_bound(breaks.begin(), breaks.end(), row.start);
    return next != breaks.end() ? *next : piece.end;
}

WrappedRows::Row WrappedRows::rowIn(std::size_t line, std::size_t offset) const {
    const Piece piece = pieceHolding(line, offset);
    const std::vector<std::size_t>& breaks = wrapped(piece).breaks;
    const auto next = std::upper_bound(breaks.begin(), breaks.end(), offset);
    return {line, next == breaks.begin() ? piece.start : *std::prev(next)};
}

WrappedRows::Row WrappedRows::rowOfLine(std::size_t line, std::size_t into) const {
    const std::size_t start = m_lines.rowStart(line);
    return rowIn(line, start + std::min(into, lineEnd(line) - start));
}

WrappedRows::Row WrappedRows::rowAt(std::size_t offset) const {
    return rowIn(m_lines.rowAt(offset), offset);
}

WrappedRows::Row WrappedRows::lastRow() const {
    const std::size_t line = m_lines.rowCount() - 1;
    return rowIn(line, lineEnd(line));
}

WrappedRows::Row WrappedRows::moved(Row row, long long by, long long* moved) const {
    long long done = 0;
    const std::size_t lastLine = m_lines.rowCount() - 1;
    while (done < by) {
        const std::size_t end = rowEnd(row);
        if (end < lineEnd(row.line)) {
            row.start = end;
        } else if (row.line < lastLine) {
            row = {row.line + 1, m_lines.rowStart(row.line + 1)};
        } else {
            break;
        }
        ++done;
    }
    while (done > by) {
        const std::size_t lineStart = m_lines.rowStart(row.line);
        if (row.start > lineStart) {
            row = rowIn(row.line, row.start - 1);
        } else if (row.line > 0) {
            row = rowIn(row.line - 1, lineEnd(row.line - 1));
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

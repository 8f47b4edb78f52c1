/*
 * Finds the stretch of text around an offset for a given unit. The row is looked up first and
 * bounds the rest, so a word never runs on into another line. Within the row the stretch grows
 * both ways from one character for as long as the class stays the same.
 */
#include "ui/transcript/text_units.h"

#include "ui/transcript/row_metrics.h"

#include <algorithm>

namespace vesk {

namespace {

enum class CharClass { Word, Blank, Other };

CharClass classOf(char32_t c) {
    if (RowMetrics::isWordChar(c)) {
        return CharClass::Word;
    }
    return c == U' ' || c == U'\t' ? CharClass::Blank : CharClass::Other;
}

} // namespace

TextRange rowSpan(const RowIndex& rows, std::size_t row, std::size_t textSize) {
    return {rows.rowStart(row), row + 1 < rows.rowCount() ? rows.rowStart(row + 1) : textSize};
}

TextRange unitAt(const TranscriptText& text, const RowIndex& rows, std::size_t offset,
                 TextUnit unit) {
    if (unit == TextUnit::Char) {
        return {offset, offset};
    }
    const std::size_t row = rows.rowAt(offset);
    if (unit == TextUnit::Row) {
        return rowSpan(rows, row, text.size());
    }
    const std::size_t start = rows.rowStart(row);
    const std::size_t end = rows.rowEnd(row, text.size());
    if (start == end) {
        return {start, start};
    }
    // An offset at or past the row's end, as on its CR LF, takes the row's last character: with a
    // row of [10, 15), offset 16 looks at byte 14. The empty row has returned above, so end - 1
    // stays inside the row.
    const TranscriptChar at = text.charAt(std::min(offset, end - 1));
    const CharClass cls = classOf(at.code);
    if (cls == CharClass::Other) {
        return {at.start, at.end};
    }
    std::size_t begin = at.start;
    while (begin > start) {
        const TranscriptChar before = text.charAt(begin - 1);
        if (classOf(before.code) != cls) {
            break;
        }
        begin = before.start;
    }
    std::size_t finish = at.end;
    while (finish < end) {
        const TranscriptChar after = text.charAt(finish);
        if (classOf(after.code) != cls) {
            break;
        }
        finish = after.end;
    }
    return {begin, finish};
}

} // namespace vesk

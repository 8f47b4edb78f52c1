#include "ui/transcript/text_units.h"

#include "ui/transcript/row_metrics.h"

#include <algorithm>

namespace vesk {

namespace {

enum class CharClass { Word, Blank, Other };

CharClass classOf(char c) {
    if (RowMetrics::isWordChar(static_cast<unsigned char>(c))) {
        return CharClass::Word;
    }
    return c == ' ' || c == '\t' ? CharClass::Blank : CharClass::Other;
}

} // namespace

TextRange rowSpan(const RowIndex& rows, std::size_t row, std::size_t textSize) {
    return {rows.rowStart(row), row + 1 < rows.rowCount() ? rows.rowStart(row + 1) : textSize};
}

TextRange unitAt(std::string_view text, const RowIndex& rows, std::size_t offset, TextUnit unit) {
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
    const std::size_t at = std::min(offset, end - 1);
    const CharClass cls = classOf(text[at]);
    if (cls == CharClass::Other) {
        return {at, at + 1};
    }
    std::size_t begin = at;
    while (begin > start && classOf(text[begin - 1]) == cls) {
        --begin;
    }
    std::size_t finish = at + 1;
    while (finish < end && classOf(text[finish]) == cls) {
        ++finish;
    }
    return {begin, finish};
}

} // namespace vesk

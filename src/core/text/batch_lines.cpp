/*
 * Cuts a batch's text into lines on demand, working from offsets and changing no member.
 * lineStartFrom() finds where a part may begin, and cutAt() finds a line's end and whether the
 * rules see it.
 */
#include "core/text/batch_lines.h"

#include "core/text/byte_text.h"

namespace vesk {

std::size_t BatchLines::lineStartFrom(std::size_t at) const {
    if (at == 0) {
        return 0;
    }
    // Lines begin after every CR LF: the first that ends at or after `at`.
    const std::size_t lineBreak = m_text.find(kCrLf, at < 2 ? 0 : at - 2);
    // With "ab\r\ncd" and `at` 4, the search starts at 2, so the line starting exactly at 4 is
    // found.
    return lineBreak == std::string_view::npos ? m_text.size() : lineBreak + 2;
}

BatchLines::Cut BatchLines::cutAt(std::size_t at) const {
    const std::size_t lineBreak = m_text.find(kCrLf, at);
    Cut cut;
    cut.line = {at, lineBreak == std::string_view::npos ? m_text.size() : lineBreak};
    cut.open = lineBreak == std::string_view::npos && m_storedLines;
    cut.matched = m_storedLines || !isBlankLine(m_text.substr(at, cut.line.end - at));
    return cut;
}

std::string_view BatchLines::whole(BatchLine line, std::string& joined) const {
    const std::string_view own = m_text.substr(line.begin, line.end - line.begin);
    if (shown(line) == 0) {
        return own;
    }
    // The returned view points into `joined`, so it lasts only until that string changes.
    joined.assign(m_shownStart);
    joined.append(own);
    return joined;
}

} // namespace vesk

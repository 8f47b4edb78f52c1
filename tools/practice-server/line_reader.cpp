/*
 * Assembles lines from bytes that arrive in arbitrary pieces. The partial line, the dropping state
 * and whether the last byte was CR are kept between calls, so a line or its end may be split
 * anywhere.
 */
#include "line_reader.h"

namespace practice {

LineReader::LineReader(std::size_t limit) : m_limit(limit) {}

std::vector<InputLine> LineReader::feed(std::string_view bytes) {
    std::vector<InputLine> lines;
    for (const char c : bytes) {
        const bool afterCr = m_afterCr;
        m_afterCr = c == '\r';
        // CR LF and CR NUL count as one line end; without this the second byte would add an empty
        // line or a stray NUL.
        if (afterCr && (c == '\n' || c == '\0')) {
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (!m_dropping) {
                lines.push_back({std::move(m_line), false});
            }
            m_line.clear();
            m_dropping = false;
            continue;
        }
        if (m_dropping) {
            continue;
        }
        // With a limit of 4, "abcd" passes and a fifth byte reports the line as too long, once and
        // at once; the rest is skipped up to the line end.
        if (m_line.size() == m_limit) {
            m_line.clear();
            m_line.shrink_to_fit();
            m_dropping = true;
            lines.push_back({{}, true});
            continue;
        }
        m_line.push_back(c);
    }
    return lines;
}

} // namespace practice

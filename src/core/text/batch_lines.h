#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

// A line of a batch: where it lies in the batch's text, without its line end.
struct BatchLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const BatchLine&) const = default;
};

// A batch's text as the rules take it, line by line: the batch formatter's lines (between
// CR LF pairs, blank ones left out), or the standard format's stored lines, where blank
// lines count, the text after the last line end waits for its end, and the first line
// continues `shownStart`, the open line's text already on the screen. The text is cut
// where it is read, so that the parts of a long batch can be cut by the threads that
// match them.
class BatchLines {
public:
    BatchLines(std::string_view text, bool storedLines, std::string_view shownStart = {})
        : m_text(text), m_shownStart(storedLines ? shownStart : std::string_view()),
          m_storedLines(storedLines) {}

    std::string_view text() const { return m_text; }
    // Where the first line that begins at or after `at` begins (the text's size when
    // none): a part of the batch may start there.
    std::size_t lineStartFrom(std::size_t at) const;

    // The lines that begin in [from, to), `from` a line start, in order: `take(line,
    // whole)` for each one the rules see, `whole` being the line as matched (made in
    // `joined` for a line that continues the shown start).
    template <class Take>
    void forEach(std::size_t from, std::size_t to, std::string& joined, Take&& take) const {
        for (std::size_t at = from; at < to;) {
            const Cut cut = cutAt(at);
            if (cut.open) {
                return; // the open line: matched once its end comes
            }
            if (cut.matched) {
                take(cut.line, whole(cut.line, joined));
            }
            at = nextLine(cut.line);
        }
    }

    // The line as the rules matched it, made in `joined` when need be.
    std::string_view whole(BatchLine line, std::string& joined) const;
    // Bytes of the line that are on the screen already (the shown start's, before its
    // own), which no verdict takes back.
    std::size_t shown(BatchLine line) const { return line.begin == 0 ? m_shownStart.size() : 0; }
    // Where the line after it begins: past its line end.
    std::size_t nextLine(BatchLine line) const {
        return line.end == m_text.size() ? line.end : line.end + 2; // CR LF
    }
    bool storedLines() const { return m_storedLines; }

private:
    struct Cut {
        BatchLine line;
        bool matched = false; // not a blank line of the formatter's
        bool open = false;    // a stored line without its end yet
    };
    // The line that begins at `at`.
    Cut cutAt(std::size_t at) const;

    std::string_view m_text;
    std::string_view m_shownStart;
    bool m_storedLines;
};

} // namespace vesk

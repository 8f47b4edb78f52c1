#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace practice {

// One line typed by a player, or the mark that a line grew past the limit and was dropped.
struct InputLine {
    std::string text;
    bool tooLong = false;
};

// Cuts what a client sends into lines. A line ends at CR, at LF or at CR LF (a LF or a NUL
// right after a CR belongs to the CR, as telnet clients send CR NUL). A line that grows past
// `limit` bytes without an end is dropped as it arrives, and so is its rest up to the next
// line end, so a client can never make the server hold more than `limit` bytes for it.
class LineReader {
public:
    static constexpr std::size_t kDefaultLimit = 64 * 1024;

    explicit LineReader(std::size_t limit = kDefaultLimit);

    std::vector<InputLine> feed(std::string_view bytes);
    std::size_t pending() const { return m_line.size(); }

private:
    std::size_t m_limit;
    std::string m_line;
    bool m_afterCr = false;
    bool m_dropping = false;
};

} // namespace practice

/*
 * Rewrites the line ends of outgoing text in a rotation of four styles and picks a place to split
 * it. The rotation and the greeting are remembered between calls, so a player needs an LfStyle of
 * their own, fed with their texts in order.
 */
#include "lf_style.h"

#include <array>

namespace practice {
namespace {

constexpr std::string_view kCrLf = "\r\n";
// The explicit length keeps the NUL, at which a plain literal would be cut short.
const std::array<std::string_view, 4> kLineEnds{"\n", "\n\r", std::string_view("\r\0\n", 3),
                                                "\r\n"};

constexpr std::string_view kLongLine =
    "Le vie della citt\xE0 vecchia salgono verso il castello tra botteghe chiuse, fontane "
    "asciutte e portici bassi dove i mercanti di un tempo tenevano le loro merci al riparo "
    "dalla pioggia del tardo autunno.";
static_assert(kLongLine.size() == 200);

} // namespace

std::string_view LfStyle::longLine() {
    return kLongLine;
}

std::string LfStyle::restyle(std::string_view text) {
    std::string out;
    if (!m_greeted) {
        m_greeted = true;
        out.append(kLongLine).append(kLineEnds[0]).append(kLineEnds[1]);
        // The greeting used the first two line ends, so "a\r\nb\r\n" after it gets CR NUL LF and
        // then CR LF.
        m_turn = 2;
    }
    std::size_t from = 0;
    for (auto end = text.find(kCrLf); end != std::string_view::npos; end = text.find(kCrLf, from)) {
        out.append(text.substr(from, end - from));
        out.append(kLineEnds[m_turn++ % kLineEnds.size()]);
        from = end + kCrLf.size();
    }
    out.append(text.substr(from));
    return out;
}

// In "Ciao\r\nBenvenuto qui" the first line has 4 bytes, too few; the second starts at 6 and has
// 13, more than 10, so the cut is at 11.
std::size_t LfStyle::cutPoint(std::string_view text) {
    constexpr std::size_t kInside = 5;
    std::size_t from = 0;
    while (from < text.size()) {
        const auto end = text.find_first_of("\r\n", from);
        const std::size_t lineEnd = end == std::string_view::npos ? text.size() : end;
        if (lineEnd - from > 2 * kInside) {
            return from + kInside;
        }
        // When only line-end bytes remain this gives npos, which ends the loop.
        from = text.find_first_not_of(std::string_view("\r\n\0", 3), lineEnd);
    }
    return text.size() / 2;
}

} // namespace practice

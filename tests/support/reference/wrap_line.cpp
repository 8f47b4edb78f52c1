/*
 * Cuts a line at fixed 80-character offsets, ignoring word boundaries: 170 characters give pieces
 * of 80, 80 and 10.
 */
#include "support/reference/wrap_line.h"

namespace vesk {

namespace {

constexpr std::size_t kColumns = 80;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string WrapLine(std::string_view line) {
    std::string joined;
    for (std::size_t at = 0; at < line.size(); at += kColumns) {
        if (at > 0) {
            joined += " \r\n";
        }
        joined += trimmed(line.substr(at, kColumns));
    }
    // Only spaces are trimmed, so a blank first piece leaves the result starting with CR LF.
    return std::string(trimmed(joined));
}

} // namespace vesk

/*
 * Walks the offered names as views into the request, in the order sent, and compares each with the
 * two spellings known for the encoding in force; only the name sent back is copied.
 */
#include "core/wire/charset_reply.h"

#include "core/wire/telnet_codes.h"

#include <algorithm>
#include <array>

namespace vesk {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // Folds A to Z alone, whatever the locale; other bytes must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

bool means(std::string_view name, TextEncoding encoding) {
    static constexpr std::array<std::string_view, 2> kUtf8{"utf-8", "utf8"};
    static constexpr std::array<std::string_view, 2> kWindows{"windows-1252", "iso-8859-1"};
    const auto& names = encoding == TextEncoding::Utf8 ? kUtf8 : kWindows;
    return std::ranges::any_of(names, [&](std::string_view n) { return sameLetters(name, n); });
}

} // namespace

std::string charsetReply(std::string_view request, TextEncoding encoding) {
    // An optional translation-table version comes first: "[TTABLE]" and one byte.
    constexpr std::string_view kTtable = "[TTABLE]";
    if (request.starts_with(kTtable)) {
        // A request may end right after the marker, and removing more than its size would be
        // undefined.
        request.remove_prefix(std::min(request.size(), kTtable.size() + 1));
    }
    if (!request.empty()) {
        // The list's first byte sets its separator: in ";big5;UTF-8" it is ';', big5 fails and
        // "UTF-8" is tried next.
        const char separator = request.front();
        request.remove_prefix(1);
        while (true) {
            const std::size_t end = request.find(separator);
            // For the last name end is npos, and substr takes all that remains.
            const std::string_view name = request.substr(0, end);
            if (means(name, encoding)) {
                return static_cast<char>(telnet::kCharsetAccepted) + std::string(name);
            }
            if (end == std::string_view::npos) {
                break;
            }
            request.remove_prefix(end + 1);
        }
    }
    return std::string(1, static_cast<char>(telnet::kCharsetRejected));
}

} // namespace vesk

#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kCrLf = "\r\n";

// Takes U+0020 alone off both ends; tabs, CR and LF stay.
inline std::string_view trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Spaces alone, or nothing: a line the batch formatter drops, and that no rule sees.
inline bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

// One allocation for the whole result.
inline std::string concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (auto part : parts) {
        size += part.size();
    }
    std::string out;
    out.reserve(size);
    for (auto part : parts) {
        out.append(part);
    }
    return out;
}

inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Replaces every occurrence of pattern in one left-to-right scan: neither the inserted
// text nor characters that meet only after a replacement are looked at again, so
// "\r\r\n\n" without "\r\n" is "\r\n".
inline std::string replaceAll(std::string_view text, std::string_view pattern,
                              std::string_view replacement) {
    if (pattern.empty()) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (auto at = text.find(pattern); at != std::string_view::npos;
         at = text.find(pattern, from)) {
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + pattern.size();
    }
    out.append(text.substr(from));
    return out;
}

inline std::string eraseAll(std::string_view text, std::string_view pattern) {
    return replaceAll(text, pattern, {});
}

} // namespace vesk

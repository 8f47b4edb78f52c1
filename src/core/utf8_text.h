#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

inline bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The number of bytes that the first `characters` characters of well-formed UTF-8 text
// take (all of text when it holds fewer).
inline std::size_t utf8PrefixBytes(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        if (!isUtf8Continuation(text[at]) && seen++ == characters) {
            break;
        }
    }
    return at;
}

// Windows-1252 bytes as UTF-8 (the client's own texts, typed lines, macros).
std::string utf8FromCp1252(std::string_view bytes);

} // namespace vesk

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

inline bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The number of ASCII bytes that text opens with.
std::size_t asciiPrefix(std::string_view text);

// The number of bytes that the first `characters` characters of well-formed UTF-8 text
// take (all of text when it holds fewer).
std::size_t utf8PrefixBytes(std::string_view text, std::size_t characters);

// Windows-1252 bytes as UTF-8 (the client's own texts, typed lines, macros).
std::string utf8FromCp1252(std::string_view bytes);

} // namespace vesk

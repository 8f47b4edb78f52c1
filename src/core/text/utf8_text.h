#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

inline bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The UTF-8 character that starts at text[at] and how many bytes it takes; `size` is 0 when
// the bytes there do not make a whole character (a continuation byte, or a sequence cut
// short by the text's end).
struct Utf8Char {
    char32_t code = 0;
    std::size_t size = 0;
};

inline Utf8Char utf8CharAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t size = 0;
    char32_t code = 0;
    if (lead >= 0xF0) {
        size = 4;
        code = lead & 0x07U;
    } else if (lead >= 0xE0) {
        size = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xC0) {
        size = 2;
        code = lead & 0x1FU;
    } else {
        return {};
    }
    if (text.size() - at < size) {
        return {};
    }
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0U) != 0x80) {
            return {};
        }
        code = (code << 6) | (next & 0x3FU);
    }
    return {code, size};
}

// The number of ASCII bytes that text opens with.
std::size_t asciiPrefix(std::string_view text);

// The number of bytes that the first `characters` characters of well-formed UTF-8 text
// take (all of text when it holds fewer).
std::size_t utf8PrefixBytes(std::string_view text, std::size_t characters);

// Windows-1252 bytes as UTF-8 (the client's own texts, typed lines, macros).
std::string utf8FromCp1252(std::string_view bytes);
// The same appended to `out`, whose room is kept from call to call.
void appendUtf8FromCp1252(std::string& out, std::string_view bytes);
// UTF-8 text in Windows-1252: a character the code page lacks, or a byte that is not
// UTF-8, becomes '?'.
std::string cp1252FromUtf8(std::string_view utf8);

} // namespace vesk

#pragma once

#include "core/encoded_parts.h"
#include "core/screen.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace vesk {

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

// One character of the transcript: bytes [start, end) and the code point they stand for.
struct TranscriptChar {
    std::size_t start = 0;
    std::size_t end = 0;
    char32_t code = 0;
};

// The transcript's bytes read as characters: one byte a character in Windows-1252, a
// whole sequence in the ranges received as UTF-8 (which hold whole characters). Offsets
// stay byte offsets; these find the characters' edges around them.
class TranscriptText {
public:
    TranscriptText(std::string_view bytes, const std::vector<Utf8Range>& utf8Ranges)
        : m_bytes(bytes), m_utf8Ranges(&utf8Ranges) {}
    explicit TranscriptText(const Screen& screen)
        : TranscriptText(screen.text(), screen.utf8Ranges()) {}

    std::string_view bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }
    const std::vector<Utf8Range>& utf8Ranges() const { return *m_utf8Ranges; }

    // The character holding the byte at `offset` (offset < size()).
    TranscriptChar charAt(std::size_t offset) const;
    // Where the character holding `offset` starts; the text's size stays as it is.
    std::size_t boundary(std::size_t offset) const;
    // The edge after the character at `offset`, and the edge before it.
    std::size_t next(std::size_t offset) const;
    std::size_t previous(std::size_t offset) const;

private:
    std::string_view m_bytes;
    const std::vector<Utf8Range>* m_utf8Ranges;
};

} // namespace vesk

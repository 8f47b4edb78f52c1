#pragma once

#include "core/text/encoded_parts.h"
#include "core/text/utf8_text.h"
#include "core/transcript/screen.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace vesk {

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

/*
 * Finds the edges of characters in bytes that mix two encodings. The work rests on boundary:
 * charAt decodes from the start it gives, and next and previous step along those same edges.
 */
#include "ui/transcript/transcript_text.h"

#include "core/text/cp1252.h"
#include "core/text/utf8_text.h"

#include <array>

namespace vesk {

namespace {

char32_t cp1252Char(char byte) {
    static const std::u16string table = [] {
        std::array<char, 256> bytes{};
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            bytes[b] = static_cast<char>(b);
        }
        return decodeCp1252(std::string_view(bytes.data(), bytes.size()));
    }();
    // The cast matters where char is signed: a byte from 0x80 up would otherwise be a negative
    // index.
    return table[static_cast<unsigned char>(byte)];
}

} // namespace

std::size_t TranscriptText::boundary(std::size_t offset) const {
    if (offset >= m_bytes.size() || !isUtf8Continuation(m_bytes[offset]) ||
        encodingAt(*m_utf8Ranges, offset) != TextEncoding::Utf8) {
        return offset;
    }
    // At most three continuation bytes follow a lead byte.
    std::size_t start = offset;
    while (start > 0 && offset - start < 3 && isUtf8Continuation(m_bytes[start]) &&
           encodingAt(*m_utf8Ranges, start - 1) == TextEncoding::Utf8) {
        --start;
    }
    const Utf8Char found = utf8CharAt(m_bytes, start);
    // A sequence that ends before reaching `offset` does not hold it, so the byte stands alone: in
    // C3 A9 A9, offset 2 walks back to 0, but two bytes from there end at 2, and 2 is returned.
    return start + found.size > offset ? start : offset;
}

TranscriptChar TranscriptText::charAt(std::size_t offset) const {
    const std::size_t start = boundary(offset);
    if (encodingAt(*m_utf8Ranges, start) == TextEncoding::Windows1252) {
        return {start, start + 1, cp1252Char(m_bytes[start])};
    }
    const Utf8Char found = utf8CharAt(m_bytes, start);
    // Bytes that decode to nothing still take one byte, so next moves forward on every call inside
    // the text.
    if (found.size == 0) {
        return {start, start + 1, U'\uFFFD'};
    }
    return {start, start + found.size, found.code};
}

std::size_t TranscriptText::next(std::size_t offset) const {
    return offset < m_bytes.size() ? charAt(offset).end : offset;
}

std::size_t TranscriptText::previous(std::size_t offset) const {
    return offset == 0 ? 0 : boundary(offset - 1);
}

} // namespace vesk

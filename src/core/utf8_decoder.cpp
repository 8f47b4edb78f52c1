/*
 * Decodes UTF-8 with a small state machine whose position outlives each call. Between characters
 * m_need is 0; a lead byte sets it to the number of continuation bytes wanted and is itself held
 * in m_pending. Each later byte must lie within m_lower and m_upper, and the character reaches the
 * output only once complete.
 */
#include "core/utf8_decoder.h"

namespace vesk {

std::string Utf8Decoder::decode(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + m_have);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (m_need == 0) {
            if (byte < 0x80) {
                // ASCII runs are copied whole.
                std::size_t end = i + 1;
                while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) {
                    ++end;
                }
                out.append(bytes.substr(i, end - i));
                i = end;
                continue;
            }
            // C0, C1 and F5 to FF never occur in UTF-8, so they fall to the last branch with stray
            // continuation bytes. The bounds are already 80 to BF here.
            if (byte >= 0xC2 && byte <= 0xDF) {
                m_need = 1;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                m_need = 2;
                m_lower = byte == 0xE0 ? 0xA0 : 0x80; // no overlong forms
                m_upper = byte == 0xED ? 0x9F : 0xBF; // no surrogates
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                m_need = 3;
                m_lower = byte == 0xF0 ? 0x90 : 0x80;
                m_upper = byte == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
            } else {
                out.append(kReplacementCharacter);
                ++i;
                continue;
            }
            m_pending[0] = bytes[i];
            m_have = 1;
            ++i;
            continue;
        }
        if (byte < m_lower || byte > m_upper) {
            // The character broke off: it becomes one U+FFFD and this byte starts afresh.
            out.append(kReplacementCharacter);
            // i stays put, and with m_need back at 0 the next pass reads this byte as a first one:
            // E2 82 41 gives U+FFFD, then A.
            reset();
            continue;
        }
        m_lower = 0x80;
        m_upper = 0xBF;
        m_pending[m_have++] = bytes[i];
        ++i;
        if (m_have == m_need + 1) {
            out.append(m_pending.data(), m_have);
            m_have = 0;
            m_need = 0;
        }
    }
    return out;
}

std::string Utf8Decoder::finish() {
    // Must be read before reset() clears it.
    const bool unfinished = m_need != 0;
    reset();
    return unfinished ? std::string(kReplacementCharacter) : std::string();
}

void Utf8Decoder::reset() {
    m_have = 0;
    m_need = 0;
    m_lower = 0x80;
    m_upper = 0xBF;
}

} // namespace vesk

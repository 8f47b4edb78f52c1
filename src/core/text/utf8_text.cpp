#include "core/text/utf8_text.h"

#include "core/text/cp1252.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vesk {

namespace {

std::size_t utf8Continuations(std::string_view text) {
    std::size_t count = 0;
    std::size_t at = 0;
#ifdef __SSE2__
    // As signed bytes the continuation bytes, 0x80 to 0xBF, are the ones below 0xC0.
    const auto firstLead = _mm_set1_epi8(static_cast<char>(0xC0));
    const auto zero = _mm_setzero_si128();
    while (at + 16 <= text.size()) {
        // Each of the 16 counters takes at most 255 steps before they are added up.
        const auto steps = std::min<std::size_t>((text.size() - at) / 16, 255);
        auto counters = zero;
        for (std::size_t i = 0; i < steps; ++i, at += 16) {
            const auto block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            counters = _mm_sub_epi8(counters, _mm_cmplt_epi8(block, firstLead));
        }
        const auto sums = _mm_sad_epu8(counters, zero); // one sum in each half
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    }
#endif
    for (; at < text.size(); ++at) {
        count += isUtf8Continuation(text[at]) ? 1 : 0;
    }
    return count;
}

} // namespace

std::size_t asciiPrefix(std::string_view text) {
    std::size_t at = 0;
#ifdef __SSE2__
    for (; at + 16 <= text.size(); at += 16) {
        const auto block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        // One bit for each byte with its top bit set.
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (high != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(high));
        }
    }
    // The last bytes in one block that ends with the text, the ones looked at already
    // left out: a line's tail costs one step, not one a byte.
    if (at < text.size() && text.size() >= 16) {
        const std::size_t last = text.size() - 16;
        const auto block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + last));
        const auto high =
            static_cast<unsigned>(_mm_movemask_epi8(block)) >> static_cast<unsigned>(at - last);
        return high != 0 ? at + static_cast<std::size_t>(std::countr_zero(high)) : text.size();
    }
#endif
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) {
        ++at;
    }
    return at;
}

std::size_t utf8PrefixBytes(std::string_view text, std::size_t characters) {
    // Each character takes at least one byte: the next `left` bytes hold at most `left`
    // characters, and exactly as many as they have bytes that are no continuation.
    std::size_t at = 0;
    for (std::size_t left = characters; left > 0 && at < text.size();) {
        const auto part = text.substr(at, left);
        left -= part.size() - utf8Continuations(part);
        at += part.size();
    }
    // The rest of the last character counted.
    while (at < text.size() && isUtf8Continuation(text[at])) {
        ++at;
    }
    return at;
}

std::string utf8FromCp1252(std::string_view bytes) {
    std::string out;
    appendUtf8FromCp1252(out, bytes);
    return out;
}

void appendUtf8FromCp1252(std::string& out, std::string_view bytes) {
    out.reserve(out.size() + bytes.size() + bytes.size() / 4);
    for (std::size_t at = 0; at < bytes.size();) {
        const auto ascii = asciiPrefix(bytes.substr(at));
        out.append(bytes.substr(at, ascii));
        at += ascii;
        // The code page lies wholly in the Basic Multilingual Plane: two or three bytes each.
        for (; at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 0x80; ++at) {
            const char16_t c = decodeCp1252(bytes[at]);
            if (c < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            } else {
                out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            }
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

std::string cp1252FromUtf8(std::string_view utf8) {
    std::u16string text;
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Char c = utf8CharAt(utf8, at);
        if (c.size == 0) {
            text.push_back(u'?');
            ++at;
            continue;
        }
        // Outside the Basic Multilingual Plane nothing is in the code page.
        text.push_back(c.code > 0xFFFF ? u'?' : static_cast<char16_t>(c.code));
        at += c.size;
    }
    return encodeCp1252(text);
}

} // namespace vesk

/*
 * Finds the first or last occurrence of a part, testing sixteen starts at once where SSE2 is
 * present. candidates() marks the starts whose end bytes fit and startsAt() compares the whole
 * part; starts that fill no whole block go to the standard search, which does everything without
 * SSE2.
 */
#include "core/text/byte_search.h"

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vesk {

namespace {

#ifdef __SSE2__

constexpr std::size_t kBlock = 16;

// Bit i set when part may begin at at + i: its first byte there and its last byte where
// it would end.
unsigned candidates(const char* at, std::size_t partSize, __m128i first, __m128i last) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + partSize - 1));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
}

bool startsAt(const char* at, std::string_view part) {
    return std::memcmp(at, part.data(), part.size()) == 0;
}

#endif

} // namespace

std::size_t findPart(std::string_view text, std::string_view part, std::size_t from) {
#ifdef __SSE2__
    // An empty part has no front or back byte to look for.
    if (part.empty() || from >= text.size()) {
        return text.find(part, from);
    }
    const __m128i first = _mm_set1_epi8(part.front());
    const __m128i last = _mm_set1_epi8(part.back());
    const char* data = text.data();
    std::size_t at = from;
    // Each block reads up to at + 15 + part.size() - 1.
    for (; at + kBlock + part.size() - 1 <= text.size(); at += kBlock) {
        // Clearing the lowest set bit visits candidates in rising order: mask 0b10100 gives at +
        // 2, then at + 4.
        for (unsigned mask = candidates(data + at, part.size(), first, last); mask != 0;
             mask &= mask - 1) {
            const std::size_t start = at + static_cast<std::size_t>(std::countr_zero(mask));
            if (startsAt(data + start, part)) {
                return start;
            }
        }
    }
    return text.find(part, at);
#else
    return text.find(part, from);
#endif
}

std::size_t findLastPart(std::string_view text, std::string_view part) {
#ifdef __SSE2__
    // A part longer than the text would make `end` below wrap around.
    if (part.empty() || part.size() > text.size()) {
        return text.rfind(part);
    }
    const __m128i first = _mm_set1_epi8(part.front());
    const __m128i last = _mm_set1_epi8(part.back());
    const char* data = text.data();
    // The starts not looked at yet are those below `end`.
    std::size_t end = text.size() - part.size() + 1;
    for (; end >= kBlock; end -= kBlock) {
        const std::size_t at = end - kBlock;
        for (unsigned mask = candidates(data + at, part.size(), first, last); mask != 0;) {
            // The highest set bit is the latest start, so the first full match is the last
            // occurrence in the text.
            const auto bit = static_cast<unsigned>(std::bit_width(mask) - 1);
            if (startsAt(data + at + bit, part)) {
                return at + bit;
            }
            mask &= ~(1U << bit);
        }
    }
    // Keeps just the starts below `end`: with 20 bytes and a part of 3, `end` goes from 18 to 2,
    // and the first 4 bytes hold starts 0 and 1.
    return text.substr(0, end + part.size() - 1).rfind(part);
#else
    return text.rfind(part);
#endif
}

} // namespace vesk

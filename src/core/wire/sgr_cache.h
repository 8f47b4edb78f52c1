#pragma once

#include "core/wire/sgr.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The vector form needs SSE2 and 64-bit moves out of a vector register.
#if defined(__SSE2__) && defined(__x86_64__)
#define VESK_SGR_CACHE_VECTORS 1
#include <emmintrin.h>
#endif

namespace vesk {

// The effects of the SGRs read lately, by the bytes of their numbers: a server sends the
// same few sequences again and again, and one found here is neither parsed nor applied
// code by code.
class SgrCache {
public:
    // The bytes read from where the numbers begin: they must all be readable.
    static constexpr std::size_t kReadBytes = 32;

    // The numbers of one SGR (digits and ';' alone, fewer than kReadBytes), the bytes
    // after them zero: equal keys are equal numbers of equal length. Kept in vector
    // registers where there are some, since it is made, hashed and compared at once.
    struct Key {
#ifdef VESK_SGR_CACHE_VECTORS
        __m128i low;
        __m128i high;
#else
        std::array<char, kReadBytes> bytes;
#endif
        std::size_t length;
    };

    // The key of the SGR whose numbers begin at `numbers`, when only digits and ';' come
    // before an 'm' within kReadBytes bytes; false for anything else.
    static bool readKey(const char* numbers, Key& key);

    // The effect kept for key, or none.
    const SgrEffect* find(const Key& key) const {
        const Set& set = m_sets[setOf(key)];
        for (const Entry& entry : set) {
            if (entry.holds(key)) {
                return &entry.effect;
            }
        }
        return nullptr;
    }
    // Keeps the effect of key in place of the one of its set added longest ago.
    void add(const Key& key, const SgrEffect& effect) {
        Set& set = m_sets[setOf(key)];
        set[1] = set[0];
        set[0].keep(key);
        set[0].effect = effect;
    }

private:
    static constexpr unsigned kSetBits = 6;
    struct Entry {
        // The last byte of a key is always zero: an entry never added matches nothing.
        alignas(16) std::array<char, kReadBytes> bytes = unmatchable();
        SgrEffect effect;

        bool holds(const Key& key) const;
        void keep(const Key& key);
    };
    // Two sequences that share a set both stay.
    using Set = std::array<Entry, 2>;

    static constexpr std::array<char, kReadBytes> unmatchable() {
        std::array<char, kReadBytes> bytes{};
        bytes.back() = '\x7F';
        return bytes;
    }
    static std::size_t setOf(const Key& key);

    std::array<Set, std::size_t{1} << kSetBits> m_sets{};
};

#ifdef VESK_SGR_CACHE_VECTORS

namespace sgr_cache_detail {
// One bit for each of 16 bytes that is not a digit or ';'.
inline std::uint32_t otherBytes(__m128i block) {
    const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('0' - 1)),
                                         _mm_cmplt_epi8(block, _mm_set1_epi8('9' + 1)));
    const __m128i wanted = _mm_or_si128(digits, _mm_cmpeq_epi8(block, _mm_set1_epi8(';')));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(wanted)) ^ 0xFFFFu;
}
inline std::uint32_t bytesEqualTo(__m128i block, char byte) {
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(byte))));
}
} // namespace sgr_cache_detail

inline bool SgrCache::readKey(const char* numbers, Key& key) {
    using namespace sgr_cache_detail;
    // Bytes kept by a mask read from `length` bytes before the middle: as many 0xFF as
    // the length, then zeros.
    alignas(16) static constexpr std::array<char, 32> kKeep{-1, -1, -1, -1, -1, -1, -1, -1,
                                                            -1, -1, -1, -1, -1, -1, -1, -1};
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(numbers));
    const std::uint32_t lowOthers = otherBytes(low);
    if (lowOthers != 0) {
        // The usual sequence: numbers and 'm' within 16 bytes.
        const auto length = static_cast<unsigned>(std::countr_zero(lowOthers));
        if (((bytesEqualTo(low, 'm') >> length) & 1u) == 0) {
            return false;
        }
        const __m128i keep =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep.data() + 16 - length));
        key.low = _mm_and_si128(low, keep);
        key.high = _mm_setzero_si128();
        key.length = length;
        return true;
    }
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(numbers + 16));
    const std::uint32_t highOthers = otherBytes(high);
    if (highOthers == 0) {
        return false;
    }
    const auto length = static_cast<unsigned>(std::countr_zero(highOthers));
    if (((bytesEqualTo(high, 'm') >> length) & 1u) == 0) {
        return false;
    }
    key.low = low;
    key.high = _mm_and_si128(
        high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep.data() + 16 - length)));
    key.length = 16 + length;
    return true;
}

inline bool SgrCache::Entry::holds(const Key& key) const {
    const auto* kept = reinterpret_cast<const __m128i*>(bytes.data());
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(_mm_load_si128(kept), key.low),
                                       _mm_cmpeq_epi8(_mm_load_si128(kept + 1), key.high));
    return _mm_movemask_epi8(same) == 0xFFFF;
}

inline void SgrCache::Entry::keep(const Key& key) {
    auto* kept = reinterpret_cast<__m128i*>(bytes.data());
    _mm_store_si128(kept, key.low);
    _mm_store_si128(kept + 1, key.high);
}

inline std::size_t SgrCache::setOf(const Key& key) {
    // The first 8 bytes tell apart nearly every two sequences a server sends.
    const auto first = static_cast<std::uint64_t>(_mm_cvtsi128_si64(key.low));
    return static_cast<std::size_t>((first * 0x9E3779B97F4A7C15u) >> (64 - kSetBits));
}

#else

inline bool SgrCache::readKey(const char* numbers, Key& key) {
    std::size_t length = 0;
    while (length < kReadBytes &&
           ((numbers[length] >= '0' && numbers[length] <= '9') || numbers[length] == ';')) {
        ++length;
    }
    if (length == kReadBytes || numbers[length] != 'm') {
        return false;
    }
    key.bytes.fill(0);
    std::memcpy(key.bytes.data(), numbers, length);
    key.length = length;
    return true;
}

inline bool SgrCache::Entry::holds(const Key& key) const {
    return bytes == key.bytes;
}

inline void SgrCache::Entry::keep(const Key& key) {
    bytes = key.bytes;
}

inline std::size_t SgrCache::setOf(const Key& key) {
    std::array<std::uint64_t, kReadBytes / 8> words;
    std::memcpy(words.data(), key.bytes.data(), sizeof words);
    const std::uint64_t mixed =
        (words[0] ^ words[2]) * 0x9E3779B97F4A7C15u + (words[1] ^ words[3]) * 0xC2B2AE3D27D4EB4Fu;
    return static_cast<std::size_t>(mixed >> (64 - kSetBits));
}

#endif

} // namespace vesk

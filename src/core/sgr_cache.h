#pragma once

#include "core/sgr.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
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

    // How many of the bytes from `numbers` on are digits and ';', up to kReadBytes.
    static std::size_t numbersLength(const char* numbers) {
#ifdef __SSE2__
        const std::uint32_t others = otherBytes(numbers) | (otherBytes(numbers + 16) << 16);
        return others == 0 ? kReadBytes : static_cast<std::size_t>(std::countr_zero(others));
#else
        std::size_t length = 0;
        while (length < kReadBytes && isNumberByte(numbers[length])) {
            ++length;
        }
        return length;
#endif
    }

    // The effect of numbers[0, length), length below kReadBytes, or none.
    const SgrEffect* find(const char* numbers, std::size_t length) const {
        const Set& set = m_sets[setOf(numbers, length)];
        for (const Entry& entry : set) {
            if (entry.length == length && sameBytes(entry.numbers.data(), numbers, length)) {
                return &entry.effect;
            }
        }
        return nullptr;
    }
    // Keeps the effect of numbers[0, length), length below kReadBytes, in place of the
    // one of its set added longest ago.
    void add(const char* numbers, std::size_t length, const SgrEffect& effect) {
        Set& set = m_sets[setOf(numbers, length)];
        set[1] = set[0];
        std::memcpy(set[0].numbers.data(), numbers, length);
        set[0].length = length;
        set[0].effect = effect;
    }

private:
    static constexpr unsigned kSetBits = 6;
    struct Entry {
        std::array<char, kReadBytes> numbers{};
        std::size_t length = kReadBytes; // matches nothing
        SgrEffect effect;
    };
    // Two sequences that share a set both stay.
    using Set = std::array<Entry, 2>;

    static bool isNumberByte(char byte) {
        return (byte >= '0' && byte <= '9') || byte == ';';
    }

#ifdef __SSE2__
    // One bit for each of 16 bytes that is not a digit or ';'.
    static std::uint32_t otherBytes(const char* bytes) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('0' - 1)),
                                             _mm_cmplt_epi8(block, _mm_set1_epi8('9' + 1)));
        const __m128i wanted = _mm_or_si128(digits, _mm_cmpeq_epi8(block, _mm_set1_epi8(';')));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(wanted)) ^ 0xFFFFu;
    }
#endif

    static bool sameBytes(const char* kept, const char* numbers, std::size_t length) {
#ifdef __SSE2__
        const std::uint32_t same =
            sameBits(kept, numbers) | (sameBits(kept + 16, numbers + 16) << 16);
        return (~same & ((std::uint32_t{1} << length) - 1)) == 0;
#else
        return std::memcmp(kept, numbers, length) == 0;
#endif
    }
#ifdef __SSE2__
    static std::uint32_t sameBits(const char* a, const char* b) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)))));
    }
#endif

    // From the first 16 bytes and the length: sequences that differ only further on are
    // rare.
    static std::size_t setOf(const char* numbers, std::size_t length) {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&low, numbers, sizeof low);
        std::memcpy(&high, numbers + sizeof low, sizeof high);
        low &= lowBytes(length);
        high &= length > sizeof low ? lowBytes(length - sizeof low) : 0;
        const std::uint64_t mixed =
            (low + length) * 0x9E3779B97F4A7C15u ^ high * 0xC2B2AE3D27D4EB4Fu;
        return static_cast<std::size_t>((mixed * 0x9E3779B97F4A7C15u) >> (64 - kSetBits));
    }
    // A mask of the first `count` bytes of a word, all of them from 8 on.
    static std::uint64_t lowBytes(std::size_t count) {
        return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
    }

    std::array<Set, std::size_t{1} << kSetBits> m_sets{};
};

} // namespace vesk

#include "core/folded_search.h"

#include "core/accent_folds.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vesk {
namespace {

struct Fold {
    char bytes[2];
    unsigned char size;
};

struct FoldTable {
    Fold folds[256];

    FoldTable() {
        for (int b = 0; b < 256; ++b) {
            int lower = b;
            if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) {
                lower = b + 0x20;
            } else if (b == 0x8A || b == 0x8C || b == 0x8E) { // Š Œ Ž
                lower = b + 0x10;
            } else if (b == 0x9F) { // Ÿ
                lower = 0xFF;
            }
            folds[b] = Fold{{static_cast<char>(lower), 0}, 1};
            for (const AccentFold& accent : kAccentFolds) {
                if (lower == static_cast<unsigned char>(accent.accented)) {
                    folds[b] = Fold{{accent.apostropheForm[0], accent.apostropheForm[1]}, 2};
                }
            }
        }
    }
};

const FoldTable& foldTable() {
    static const FoldTable table;
    return table;
}

bool softBreakAt(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && text[at] == ' ' && text[at + 1] == '\r' && text[at + 2] == '\n';
}

// A pathological text (rows of lone spaces) could make the two readings of each break
// multiply; past this many steps a candidate is given up.
constexpr int kStepBudget = 4096;

std::optional<std::size_t> matchFrom(std::string_view text, std::size_t at,
                                     std::string_view pattern, int& budget) {
    const Fold* folds = foldTable().folds;
    while (!pattern.empty()) {
        if (--budget < 0 || at >= text.size()) {
            return std::nullopt;
        }
        if (softBreakAt(text, at)) {
            if (pattern.front() == ' ') {
                if (pattern.size() == 1) {
                    return at + 1;
                }
                if (auto end = matchFrom(text, at + 3, pattern.substr(1), budget)) {
                    return end;
                }
            }
            at += 3;
            continue;
        }
        const Fold& fold = folds[static_cast<unsigned char>(text[at])];
        const std::string_view folded(fold.bytes, fold.size);
        if (pattern.size() < folded.size()) {
            // The pattern ends inside the letter's apostrophe form: "citta" in "città".
            return folded.starts_with(pattern) ? std::optional(at + 1) : std::nullopt;
        }
        if (!pattern.starts_with(folded)) {
            return std::nullopt;
        }
        pattern.remove_prefix(folded.size());
        ++at;
    }
    return at;
}

} // namespace

std::string_view FoldedPattern::foldByte(unsigned char byte) {
    const Fold& fold = foldTable().folds[byte];
    return {fold.bytes, fold.size};
}

FoldedPattern::FoldedPattern(std::string_view needle) {
    for (const char c : needle) {
        m_folded.append(foldByte(static_cast<unsigned char>(c)));
    }
    if (m_folded.empty()) {
        return;
    }
    for (int b = 0; b < 256; ++b) {
        if (foldByte(static_cast<unsigned char>(b)).front() == m_folded.front()) {
            m_firsts[m_firstCount++] = static_cast<unsigned char>(b);
        }
    }
}

std::optional<std::size_t> FoldedPattern::matchAt(std::string_view text, std::size_t at) const {
    int budget = kStepBudget;
    return matchFrom(text, at, m_folded, budget);
}

namespace {

// The first byte at or after `p` that is one of `set`, or `end`.
const char* findAny(const char* p, const char* end, const unsigned char* set, std::size_t count) {
    if (count == 1) {
        const void* hit = std::memchr(p, set[0], static_cast<std::size_t>(end - p));
        return hit != nullptr ? static_cast<const char*>(hit) : end;
    }
#ifdef __SSE2__
    __m128i wanted[16];
    for (std::size_t i = 0; i < count; ++i) {
        wanted[i] = _mm_set1_epi8(static_cast<char>(set[i]));
    }
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_cmpeq_epi8(block, wanted[0]);
        for (std::size_t i = 1; i < count; ++i) {
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, wanted[i]));
        }
        if (const int mask = _mm_movemask_epi8(hits)) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
#endif
    for (; p < end; ++p) {
        for (std::size_t i = 0; i < count; ++i) {
            if (static_cast<unsigned char>(*p) == set[i]) {
                return p;
            }
        }
    }
    return end;
}

// The last byte before `end` and at or after `begin` that is one of `set`, or nullptr.
const char* findAnyBackward(const char* begin, const char* end, const unsigned char* set,
                            std::size_t count) {
#ifdef __GLIBC__
    // memrchr is glibc's own; elsewhere (Windows) the scan below serves one byte too.
    if (count == 1) {
        return static_cast<const char*>(
            memrchr(begin, set[0], static_cast<std::size_t>(end - begin)));
    }
#endif
#ifdef __SSE2__
    __m128i wanted[16];
    for (std::size_t i = 0; i < count; ++i) {
        wanted[i] = _mm_set1_epi8(static_cast<char>(set[i]));
    }
    for (; end - begin >= 16; end -= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        __m128i hits = _mm_cmpeq_epi8(block, wanted[0]);
        for (std::size_t i = 1; i < count; ++i) {
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, wanted[i]));
        }
        if (const int mask = _mm_movemask_epi8(hits)) {
            return end - 16 + (31 - __builtin_clz(static_cast<unsigned>(mask)));
        }
    }
#endif
    while (end > begin) {
        --end;
        for (std::size_t i = 0; i < count; ++i) {
            if (static_cast<unsigned char>(*end) == set[i]) {
                return end;
            }
        }
    }
    return nullptr;
}

} // namespace

std::optional<FoldedPattern::Match> FoldedPattern::next(std::string_view text,
                                                        std::size_t from) const {
    if (empty()) {
        return std::nullopt;
    }
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin + std::min(from, text.size()); p < end; ++p) {
        p = findAny(p, end, m_firsts.data(), m_firstCount);
        if (p == end) {
            break;
        }
        const auto at = static_cast<std::size_t>(p - begin);
        if (const auto matchEnd = matchAt(text, at)) {
            return Match{at, *matchEnd};
        }
    }
    return std::nullopt;
}

std::optional<FoldedPattern::Match> FoldedPattern::previous(std::string_view text,
                                                            std::size_t before) const {
    if (empty()) {
        return std::nullopt;
    }
    const char* const begin = text.data();
    const char* end = begin + std::min(before, text.size());
    while (end > begin) {
        const char* p = findAnyBackward(begin, end, m_firsts.data(), m_firstCount);
        if (p == nullptr) {
            break;
        }
        const auto at = static_cast<std::size_t>(p - begin);
        if (const auto matchEnd = matchAt(text, at)) {
            return Match{at, *matchEnd};
        }
        end = p;
    }
    return std::nullopt;
}

std::size_t FoldedPattern::count(std::string_view text, std::size_t from,
                                 std::size_t* lastEnd) const {
    std::size_t found = 0;
    std::size_t end = from;
    while (const auto match = next(text, from)) {
        ++found;
        end = match->end;
        from = std::max(match->end, match->start + 1);
    }
    if (lastEnd != nullptr) {
        *lastEnd = end;
    }
    return found;
}

} // namespace vesk

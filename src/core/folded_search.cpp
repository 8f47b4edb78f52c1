#include "core/folded_search.h"

#include "core/accent_folds.h"

#include <algorithm>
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

namespace {

// Whether text that folds to `fold` can begin `pattern`, which may end inside the
// letter's apostrophe form ("citta" in "città").
bool canBegin(std::string_view fold, std::string_view pattern) {
    return fold.size() <= pattern.size() ? pattern.starts_with(fold) : fold.starts_with(pattern);
}

} // namespace

FoldedPattern::FoldedPattern(std::string_view needle) {
    for (const char c : needle) {
        m_folded.append(foldByte(static_cast<unsigned char>(c)));
    }
    if (m_folded.empty()) {
        return;
    }
    bool seconds[256] = {};
    bool pairs = true;
    for (int b = 0; b < 256; ++b) {
        const std::string_view fold = foldByte(static_cast<unsigned char>(b));
        if (!canBegin(fold, m_folded)) {
            continue;
        }
        m_firsts.bytes[m_firsts.count++] = static_cast<unsigned char>(b);
        if (fold.size() >= m_folded.size()) {
            pairs = false;
            continue;
        }
        const std::string_view rest = std::string_view(m_folded).substr(fold.size());
        for (int c = 0; c < 256; ++c) {
            seconds[c] = seconds[c] || canBegin(foldByte(static_cast<unsigned char>(c)), rest);
        }
    }
    // A space that begins the pattern may be the wrap's break, followed by CR.
    if (m_folded.front() == ' ') {
        seconds[static_cast<unsigned char>('\r')] = true;
    }
    for (int c = 0; pairs && c < 256; ++c) {
        if (!seconds[c]) {
            continue;
        }
        if (m_seconds.count == m_seconds.bytes.size()) {
            // Too many to test at once: the first byte alone finds the candidates.
            m_seconds.count = 0;
            break;
        }
        m_seconds.bytes[m_seconds.count++] = static_cast<unsigned char>(c);
    }
}

std::optional<std::size_t> FoldedPattern::matchAt(std::string_view text, std::size_t at) const {
    int budget = kStepBudget;
    return matchFrom(text, at, m_folded, budget);
}

namespace {

using Bytes = std::span<const unsigned char>;

#ifdef __SSE2__
// The bytes of 16 places that are one of `wanted`, as 0xFF.
__m128i anyOf(__m128i block, const __m128i* wanted, std::size_t count) {
    __m128i hits = _mm_cmpeq_epi8(block, wanted[0]);
    for (std::size_t i = 1; i < count; ++i) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, wanted[i]));
    }
    return hits;
}

__m128i load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// Finds the places where a match may start: a first byte followed by a second byte or by
// the wrap's break; with no second bytes, a first byte alone. Made once for a search, so
// that its vectors serve every candidate.
class CandidateScan {
public:
    CandidateScan(Bytes firsts, Bytes seconds) : m_firsts(firsts), m_seconds(seconds) {
#ifdef __SSE2__
        for (std::size_t i = 0; i < firsts.size(); ++i) {
            m_firstVectors[i] = _mm_set1_epi8(static_cast<char>(firsts[i]));
        }
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            m_secondVectors[i] = _mm_set1_epi8(static_cast<char>(seconds[i]));
        }
#endif
    }

    // The first candidate at or after `p` and before `end`, or `end`. Bytes up to
    // `textEnd` may be read.
    const char* forward(const char* p, const char* end, const char* textEnd) const {
        if (m_seconds.empty() && m_firsts.size() == 1) {
            const void* hit = std::memchr(p, m_firsts[0], static_cast<std::size_t>(end - p));
            return hit != nullptr ? static_cast<const char*>(hit) : end;
        }
#ifdef __SSE2__
        for (; end - p >= 16 && textEnd - p >= blockReads(); p += 16) {
            if (const unsigned mask = blockMask(p)) {
                return p + __builtin_ctz(mask);
            }
        }
#endif
        for (; p < end; ++p) {
            if (at(p, textEnd)) {
                return p;
            }
        }
        return end;
    }

    // The last candidate before `end` and at or after `begin`, or nullptr.
    const char* backward(const char* begin, const char* end, const char* textEnd) const {
#ifdef __GLIBC__
        // memrchr is glibc's own; elsewhere (Windows) the scan below serves one byte too.
        if (m_seconds.empty() && m_firsts.size() == 1) {
            return static_cast<const char*>(
                memrchr(begin, m_firsts[0], static_cast<std::size_t>(end - begin)));
        }
#endif
#ifdef __SSE2__
        // The last places, whose block would read past the text, one by one.
        while (end > begin && textEnd - end < blockReads() - 16) {
            --end;
            if (at(end, textEnd)) {
                return end;
            }
        }
        for (; end - begin >= 16; end -= 16) {
            if (const unsigned mask = blockMask(end - 16)) {
                return end - 16 + (31 - __builtin_clz(mask));
            }
        }
#endif
        while (end > begin) {
            --end;
            if (at(end, textEnd)) {
                return end;
            }
        }
        return nullptr;
    }

private:
    static bool isOneOf(char c, Bytes set) {
        return std::find(set.begin(), set.end(), static_cast<unsigned char>(c)) != set.end();
    }

    bool at(const char* p, const char* textEnd) const {
        if (!isOneOf(*p, m_firsts)) {
            return false;
        }
        if (m_seconds.empty()) {
            return true;
        }
        const std::ptrdiff_t after = textEnd - p - 1;
        return after >= 1 &&
               (isOneOf(p[1], m_seconds) || (after >= 2 && p[1] == ' ' && p[2] == '\r'));
    }

#ifdef __SSE2__
    std::ptrdiff_t blockReads() const {
        return m_seconds.empty() ? 16 : 18;
    }

    // The candidates among the 16 places from `p`, one bit each.
    unsigned blockMask(const char* p) const {
        const __m128i firsts = anyOf(load(p), m_firstVectors, m_firsts.size());
        if (m_seconds.empty() || _mm_movemask_epi8(firsts) == 0) {
            return static_cast<unsigned>(_mm_movemask_epi8(firsts));
        }
        const __m128i next = load(p + 1);
        const __m128i wrap = _mm_and_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8(' ')),
                                           _mm_cmpeq_epi8(load(p + 2), _mm_set1_epi8('\r')));
        const __m128i seconds = _mm_or_si128(anyOf(next, m_secondVectors, m_seconds.size()), wrap);
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firsts, seconds)));
    }

    __m128i m_firstVectors[16];
    __m128i m_secondVectors[16];
#endif
    Bytes m_firsts;
    Bytes m_seconds;
};

} // namespace

std::optional<FoldedPattern::Match> FoldedPattern::next(std::string_view text,
                                                        std::size_t from) const {
    if (empty()) {
        return std::nullopt;
    }
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const CandidateScan scan(m_firsts.all(), m_seconds.all());
    for (const char* p = begin + std::min(from, text.size()); p < end; ++p) {
        p = scan.forward(p, end, end);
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
    const char* const textEnd = begin + text.size();
    const char* end = begin + std::min(before, text.size());
    const CandidateScan scan(m_firsts.all(), m_seconds.all());
    while (end > begin) {
        const char* p = scan.backward(begin, end, textEnd);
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

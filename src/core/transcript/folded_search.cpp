#include "core/transcript/folded_search.h"

#include "core/text/accent_folds.h"
#include "core/text/cp1252.h"
#include "core/text/letter_case.h"
#include "core/text/utf8_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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

// The Windows-1252 byte of each character the code page holds, by its UTF-8 form.
struct Utf8Table {
    // By a two-byte form's lead (0xC0 to 0xDF) and continuation; -1 for none.
    std::int16_t twoBytes[32][64];
    // The three-byte forms (punctuation, the euro sign) and their bytes.
    struct Wide {
        char32_t codePoint;
        unsigned char byte;
    };
    std::vector<Wide> threeBytes;
    // The other way: each byte's UTF-8 form.
    std::string forms[256];

    Utf8Table() {
        std::fill(&twoBytes[0][0], &twoBytes[0][0] + 32 * 64, std::int16_t{-1});
        for (int b = 0; b < 0x100; ++b) {
            const char byte = static_cast<char>(b);
            forms[b] = utf8FromCp1252(std::string_view(&byte, 1));
            if (b < 0x80) {
                continue;
            }
            const char16_t c = decodeCp1252(std::string_view(&byte, 1)).front();
            if (c < 0x800) {
                twoBytes[c >> 6][c & 0x3F] = static_cast<std::int16_t>(b);
            } else {
                threeBytes.push_back({c, static_cast<unsigned char>(b)});
            }
        }
    }
};

const Utf8Table& utf8Table() {
    static const Utf8Table table;
    return table;
}

// The Windows-1252 byte of a code point, or -1 when the code page lacks it.
int cp1252ByteOf(char32_t c) {
    if (c < 0x80) {
        return static_cast<int>(c);
    }
    if (c < 0x800) {
        return utf8Table().twoBytes[c >> 6][c & 0x3F];
    }
    for (const auto& wide : utf8Table().threeBytes) {
        if (wide.codePoint == c) {
            return wide.byte;
        }
    }
    return -1;
}

// In a folded pattern a character the code page lacks is a byte that no fold gives (a
// capital), then its small letter's code point in three bytes of seven bits, each with
// its high bit set: no byte of it can be read as a space or an apostrophe.
constexpr char kWideMark = '\xC0';
constexpr std::size_t kWideSize = 4;

std::string_view wideUnit(char32_t c, std::array<char, kWideSize>& unit) {
    unit = {kWideMark, static_cast<char>(0x80 | ((c >> 14) & 0x7F)),
            static_cast<char>(0x80 | ((c >> 7) & 0x7F)), static_cast<char>(0x80 | (c & 0x7F))};
    return {unit.data(), unit.size()};
}

char32_t wideCodePoint(std::string_view unit) {
    const auto seven = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(unit[i]) & 0x7F);
    };
    return (seven(1) << 14) | (seven(2) << 7) | seven(3);
}

std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The UTF-8 forms of the characters that fold to `small`: itself and its capitals.
std::vector<std::string> formsFoldingTo(char32_t small) {
    std::vector<std::string> forms{utf8Of(small)};
    for (char32_t c = 0x100; c < 0x530; ++c) {
        if (c != small && smallLetter(c) == small) {
            forms.push_back(utf8Of(c));
        }
    }
    return forms;
}

// A character of the text: its Windows-1252 byte (-1 when the code page has none, or
// the bytes are no character), how many bytes it takes, and, for a UTF-8 character the
// code page lacks, its small letter.
struct Character {
    int byte;
    std::size_t size;
    char32_t wide = 0;
};

template <TextEncoding encoding> Character characterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if constexpr (encoding == TextEncoding::Windows1252) {
        return {lead, 1};
    } else {
        if (lead < 0x80) {
            return {lead, 1};
        }
        const auto continuation = [&](std::size_t i) {
            return at + i < text.size() && isUtf8Continuation(text[at + i]);
        };
        const auto low = [&](std::size_t i) {
            return static_cast<char32_t>(static_cast<unsigned char>(text[at + i]) & 0x3F);
        };
        if ((lead & 0xE0) == 0xC0 && continuation(1)) {
            if (const int byte = utf8Table().twoBytes[lead & 0x1F][low(1)]; byte >= 0) {
                return {byte, 2};
            }
        } else if ((lead & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
            const char32_t codePoint =
                (static_cast<char32_t>(lead & 0x0F) << 12) | (low(1) << 6) | low(2);
            for (const auto& wide : utf8Table().threeBytes) {
                if (wide.codePoint == codePoint) {
                    return {wide.byte, 3};
                }
            }
        }
        const Utf8Char character = utf8CharAt(text, at);
        if (character.size == 0) {
            return {-1, 1};
        }
        return {-1, character.size, smallLetter(character.code)};
    }
}

bool softBreakAt(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && text[at] == ' ' && text[at + 1] == '\r' && text[at + 2] == '\n';
}

// A pathological text (rows of lone spaces) could make the two readings of each break
// multiply; past this many steps a candidate is given up.
constexpr int kStepBudget = 4096;

template <TextEncoding encoding>
std::optional<std::size_t> matchFrom(std::string_view text, std::size_t at,
                                     std::string_view pattern, int& budget) {
    const Fold* folds = foldTable().folds;
    std::array<char, kWideSize> unit;
    while (!pattern.empty()) {
        if (--budget < 0 || at >= text.size()) {
            return std::nullopt;
        }
        if (softBreakAt(text, at)) {
            if (pattern.front() == ' ') {
                if (pattern.size() == 1) {
                    return at + 1;
                }
                if (auto end = matchFrom<encoding>(text, at + 3, pattern.substr(1), budget)) {
                    return end;
                }
            }
            at += 3;
            continue;
        }
        const Character character = characterAt<encoding>(text, at);
        std::string_view folded;
        if (character.byte >= 0) {
            const Fold& fold = folds[character.byte];
            folded = {fold.bytes, fold.size};
        } else if (character.wide != 0) {
            folded = wideUnit(character.wide, unit);
        } else {
            return std::nullopt;
        }
        if (pattern.size() < folded.size()) {
            // The pattern ends inside the letter's apostrophe form: "citta" in "città".
            return folded.starts_with(pattern) ? std::optional(at + character.size) : std::nullopt;
        }
        if (!pattern.starts_with(folded)) {
            return std::nullopt;
        }
        pattern.remove_prefix(folded.size());
        at += character.size;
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

// Every byte once, in order.
constexpr auto kBytes = [] {
    std::array<char, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
        bytes[b] = static_cast<char>(b);
    }
    return bytes;
}();

// Which bytes can begin a match of `folded`, and which can follow them, in text of one
// encoding or in text that mixes both.
struct CandidateBytes {
    bool firsts[256] = {};
    bool seconds[256] = {};
    bool pairs = true;

    CandidateBytes(std::string_view folded, TextEncoding encoding) {
        if (folded.front() == kWideMark) {
            // Only UTF-8 holds it: the lead bytes of its cases, each followed by its own.
            for (const std::string& form : formsFoldingTo(wideCodePoint(folded))) {
                firsts[static_cast<unsigned char>(form[0])] = true;
                seconds[static_cast<unsigned char>(form[1])] = true;
            }
            return;
        }
        // The byte's form in the encoding: one byte, or several in UTF-8.
        const auto form = [encoding](int b) {
            return encoding == TextEncoding::Utf8 ? std::string_view(utf8Table().forms[b])
                                                  : std::string_view(&kBytes[b], 1);
        };
        for (int b = 0; b < 256; ++b) {
            const std::string_view fold = FoldedPattern::foldByte(static_cast<unsigned char>(b));
            if (!canBegin(fold, folded)) {
                continue;
            }
            const std::string_view bytes = form(b);
            firsts[static_cast<unsigned char>(bytes[0])] = true;
            if (fold.size() >= folded.size()) {
                pairs = false;
            } else if (bytes.size() > 1) {
                // A character of several bytes: its own next byte follows.
                seconds[static_cast<unsigned char>(bytes[1])] = true;
            } else {
                const std::string_view rest = folded.substr(fold.size());
                if (rest.front() == kWideMark) {
                    for (const std::string& next : formsFoldingTo(wideCodePoint(rest))) {
                        seconds[static_cast<unsigned char>(next[0])] = true;
                    }
                    continue;
                }
                for (int c = 0; c < 256; ++c) {
                    if (canBegin(FoldedPattern::foldByte(static_cast<unsigned char>(c)), rest)) {
                        seconds[static_cast<unsigned char>(form(c)[0])] = true;
                    }
                }
            }
        }
        // A space that begins the pattern may be the wrap's break, followed by CR.
        if (folded.front() == ' ') {
            seconds[static_cast<unsigned char>('\r')] = true;
        }
    }

    void add(const CandidateBytes& other) {
        for (int b = 0; b < 256; ++b) {
            firsts[b] = firsts[b] || other.firsts[b];
            seconds[b] = seconds[b] || other.seconds[b];
        }
        pairs = pairs && other.pairs;
    }
};

} // namespace

FoldedPattern::FoldedPattern(std::string_view needle) : FoldedPattern(needle, {}) {}

FoldedPattern::FoldedPattern(std::string_view needle, std::string_view utf8Needle) {
    for (const char c : needle) {
        m_folded.append(foldByte(static_cast<unsigned char>(c)));
    }
    if (utf8Needle.empty()) {
        m_wide = m_folded;
    }
    for (std::size_t at = 0; at < utf8Needle.size();) {
        const Utf8Char character = utf8CharAt(utf8Needle, at);
        at += std::max<std::size_t>(character.size, 1);
        const int byte = character.size == 0 ? '?' : cp1252ByteOf(character.code);
        std::array<char, kWideSize> unit{};
        m_wide.append(byte >= 0 ? foldByte(static_cast<unsigned char>(byte))
                                : wideUnit(smallLetter(character.code), unit));
    }
    if (m_folded.empty() || m_wide.empty()) {
        m_folded.clear();
        m_wide.clear();
        return;
    }
    const auto take = [](const CandidateBytes& found, Candidates& candidates) {
        // At most a letter's cases and its accented forms, and one lead byte of UTF-8.
        for (int b = 0; b < 256; ++b) {
            if (found.firsts[b]) {
                candidates.firsts.bytes[candidates.firsts.count++] = static_cast<unsigned char>(b);
            }
        }
        for (int c = 0; found.pairs && c < 256; ++c) {
            if (!found.seconds[c]) {
                continue;
            }
            if (candidates.seconds.count == candidates.seconds.bytes.size()) {
                // Too many to test at once: the first byte alone finds the candidates.
                candidates.seconds.count = 0;
                break;
            }
            candidates.seconds.bytes[candidates.seconds.count++] = static_cast<unsigned char>(c);
        }
    };
    CandidateBytes plain(m_folded, TextEncoding::Windows1252);
    take(plain, m_plain);
    plain.add(CandidateBytes(m_wide, TextEncoding::Utf8));
    take(plain, m_mixed);
}

std::optional<std::size_t> FoldedPattern::matchAt(std::string_view text, std::size_t at,
                                                  const std::vector<Utf8Range>& utf8Ranges) const {
    int budget = kStepBudget;
    // Each candidate is read in the encoding of the part it begins in.
    if (!utf8Ranges.empty() && encodingAt(utf8Ranges, at) == TextEncoding::Utf8) {
        return matchFrom<TextEncoding::Utf8>(text, at, m_wide, budget);
    }
    return matchFrom<TextEncoding::Windows1252>(text, at, m_folded, budget);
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

std::optional<FoldedPattern::Match>
FoldedPattern::next(std::string_view text, std::size_t from,
                    const std::vector<Utf8Range>& utf8Ranges) const {
    if (empty()) {
        return std::nullopt;
    }
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const Candidates& candidates = utf8Ranges.empty() ? m_plain : m_mixed;
    const CandidateScan scan(candidates.firsts.all(), candidates.seconds.all());
    for (const char* p = begin + std::min(from, text.size()); p < end; ++p) {
        p = scan.forward(p, end, end);
        if (p == end) {
            break;
        }
        const auto at = static_cast<std::size_t>(p - begin);
        if (const auto matchEnd = matchAt(text, at, utf8Ranges)) {
            return Match{at, *matchEnd};
        }
    }
    return std::nullopt;
}

std::optional<FoldedPattern::Match>
FoldedPattern::previous(std::string_view text, std::size_t before,
                        const std::vector<Utf8Range>& utf8Ranges) const {
    if (empty()) {
        return std::nullopt;
    }
    const char* const begin = text.data();
    const char* const textEnd = begin + text.size();
    const char* end = begin + std::min(before, text.size());
    const Candidates& candidates = utf8Ranges.empty() ? m_plain : m_mixed;
    const CandidateScan scan(candidates.firsts.all(), candidates.seconds.all());
    while (end > begin) {
        const char* p = scan.backward(begin, end, textEnd);
        if (p == nullptr) {
            break;
        }
        const auto at = static_cast<std::size_t>(p - begin);
        if (const auto matchEnd = matchAt(text, at, utf8Ranges)) {
            return Match{at, *matchEnd};
        }
        end = p;
    }
    return std::nullopt;
}

std::size_t FoldedPattern::count(std::string_view text, std::size_t from, std::size_t* lastEnd,
                                 const std::vector<Utf8Range>& utf8Ranges) const {
    std::size_t found = 0;
    std::size_t end = from;
    while (const auto match = next(text, from, utf8Ranges)) {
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

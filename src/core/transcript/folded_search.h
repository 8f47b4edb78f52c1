#pragma once

#include "core/text/encoded_parts.h"
#include "core/text/text_encoding.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Finds text in a transcript the way a player reads it: case-blind, and with each of
// the accented letters that the command line rewrites taken as its apostrophe form on
// both sides ("perche'" finds "perché", "citta" finds "città"). The break that the
// 80-column wrap leaves, a space before CR LF, reads as a space or as nothing, so a
// word or a phrase cut by the wrap is still found.
//
// The text is scanned where it lies, never copied: candidates, a byte that can begin the
// pattern followed by one that can go on with it, are found many bytes at a time, and
// only those are checked. The pattern is Windows-1252; where the text holds UTF-8 (its
// `utf8Ranges`) a match is read in UTF-8, so the same words are found in either. Given
// the needle in UTF-8 as well, the UTF-8 parts are searched for every character of it,
// those the code page lacks included (case-blind for Greek, Cyrillic and the Latin
// letters of central Europe).
class FoldedPattern {
public:
    struct Match {
        std::size_t start;
        std::size_t end;
        bool operator==(const Match&) const = default;
    };

    explicit FoldedPattern(std::string_view needle = {});
    // `needle` for the Windows-1252 parts (a character it lacks as '?', as typed text is
    // kept) and the same text in UTF-8 for the UTF-8 parts.
    FoldedPattern(std::string_view needle, std::string_view utf8Needle);

    bool empty() const { return m_folded.empty(); }
    // The pattern as it is compared: lower case, accents as apostrophes.
    const std::string& folded() const { return m_folded; }

    // The most bytes a match can span: a match that ends past a place begins no further
    // than this before it.
    std::size_t reach() const { return 6 * m_wide.size() + 3; }

    // The first match that starts at or after `from`.
    std::optional<Match> next(std::string_view text, std::size_t from,
                              const std::vector<Utf8Range>& utf8Ranges = {}) const;
    // The last match that starts before `before`.
    std::optional<Match> previous(std::string_view text, std::size_t before,
                                  const std::vector<Utf8Range>& utf8Ranges = {}) const;
    // The matches found one after another from `from`, each search going on at the
    // end of the one before; `lastEnd` receives where the last of them ends.
    std::size_t count(std::string_view text, std::size_t from = 0, std::size_t* lastEnd = nullptr,
                      const std::vector<Utf8Range>& utf8Ranges = {}) const;

    // The folded form of one byte: one or two bytes.
    static std::string_view foldByte(unsigned char byte);

private:
    // A few bytes, any of which may stand at a place.
    struct ByteSet {
        std::array<unsigned char, 16> bytes{};
        std::size_t count = 0;
        std::span<const unsigned char> all() const { return {bytes.data(), count}; }
    };
    // The candidates of a search: the bytes that can begin a match, and the bytes that can
    // follow one of them in a match, the wrap's break aside. No seconds when one
    // character can hold the whole pattern: then every first byte is a candidate.
    struct Candidates {
        ByteSet firsts;
        ByteSet seconds;
    };

    std::optional<std::size_t> matchAt(std::string_view text, std::size_t at,
                                       const std::vector<Utf8Range>& utf8Ranges) const;

    std::string m_folded;
    // The same for the UTF-8 parts, where a character the code page lacks is kept whole.
    std::string m_wide;
    // In Windows-1252 text, and in text that holds UTF-8 as well.
    Candidates m_plain;
    Candidates m_mixed;
};

} // namespace vesk

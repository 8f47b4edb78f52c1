#include "core/transcript/folded_search.h"

#include "core/text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using Match = FoldedPattern::Match;

std::vector<Match> allMatches(std::string_view needle, std::string_view text) {
    const FoldedPattern pattern(needle);
    std::vector<Match> found;
    std::size_t from = 0;
    while (const auto match = pattern.next(text, from)) {
        found.push_back(*match);
        from = match->end;
    }
    return found;
}

struct FindCase {
    const char* needle;
    const char* text;
    std::vector<Match> matches;
};

// Accented letters as Windows-1252 bytes: \xE9 é, \xE0 à, \xE8 è, \xC8 È, \xF9 ù.
const FindCase kFindCases[] = {
    {"drago", "Il DRAGO ti guarda; il drago ruggisce.", {{3, 8}, {23, 28}}},
    {"perche'", "perch\xE9 no? perche' si'.", {{0, 6}, {11, 18}}},
    {"perch\xE9", "PERCHE' no, Perch\xC8", {{0, 7}, {12, 18}}},
    {"citta", "la citt\xE0 dorme", {{3, 8}}},
    {"citt\xE0", "la citta dorme, la citta' veglia", {{19, 25}}},
    {"e'", "\xE8 \xC8 e' e", {{0, 1}, {2, 3}, {4, 6}}},
    {"tu", "t\xF9 tu", {{0, 2}, {3, 5}}},
    // The wrap's break, a space before CR LF, reads as a space or as nothing.
    {"lunga parola", "una lunga \r\nparola", {{4, 18}}},
    {"parola", "una paro \r\nla qui", {{4, 13}}},
    {"nessuno", "qui non c'\xE8 niente", {}},
    {"", "qualcosa", {}},
    // A real line end between two words does not join them.
    {"fine inizio", "fine\r\ninizio", {}},
};

TEST(FoldedPatternTest, FindsCaseBlindWithAccentsAsApostrophes) {
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(std::string(c.needle) + " in " + c.text);
        EXPECT_EQ(allMatches(c.needle, c.text), c.matches);
        EXPECT_EQ(FoldedPattern(c.needle).count(c.text), c.matches.size());
    }
}

TEST(FoldedPatternTest, StepsBackFromAPlace) {
    const FoldedPattern pattern("orco");
    const std::string text = "un orco, due ORCHI, tre orco" + std::string(40, ' ') + "x";
    EXPECT_EQ(pattern.previous(text, text.size()), (Match{24, 28}));
    EXPECT_EQ(pattern.previous(text, 24), (Match{3, 7}));
    EXPECT_EQ(pattern.previous(text, 3), std::nullopt);
    EXPECT_EQ(pattern.next(text, 4), (Match{24, 28}));
}

TEST(FoldedPatternTest, FindsAMatchPastLongRunsOfOtherText) {
    // Long enough for the many-bytes-at-a-time scan in both directions, with the match at
    // every position within a block, amid text full of its first letter, and at the very
    // end of the text as well as before more text.
    struct Case {
        const char* needle;
        std::string_view found;
    };
    const Case cases[] = {
        {"e' qui", "\xE8 qui"},
        {"eremita", "Eremita"},
        // The wrap's break right after the first letter, read as nothing.
        {"eremita", "e \r\nremita"},
        // A space that begins the pattern is the wrap's break.
        {" parola", " \r\nparola"},
    };
    const std::string decoys = "ere eremit e' \xE8 ";
    for (const Case& c : cases) {
        for (std::size_t pad = 0; pad < 40; ++pad) {
            for (const std::string tail : {"", " fine del testo qui sotto e oltre, tanto oltre"}) {
                std::string text;
                while (text.size() < 100 + pad) {
                    text += decoys;
                }
                text.resize(100 + pad);
                // Not a space, which the wrap's break would join to the match.
                text.back() = '.';
                text += std::string(c.found) + tail;
                SCOPED_TRACE(std::string(c.needle) + ", " + std::to_string(pad) + ", " + tail);
                // Exactly as long as the text, so that a sanitizer sees a read past its end.
                const std::vector<char> exact(text.begin(), text.end());
                const std::string_view view(exact.data(), exact.size());
                const Match expected{100 + pad, 100 + pad + c.found.size()};
                EXPECT_EQ(FoldedPattern(c.needle).next(view, 0), expected);
                EXPECT_EQ(FoldedPattern(c.needle).previous(view, view.size()), expected);
            }
        }
    }
}

// A transcript made of parts, each in its encoding.
struct Part {
    std::string bytes;
    TextEncoding encoding;
};

struct MixedCase {
    const char* name;
    const char* needle;
    std::vector<Part> parts;
    std::vector<Match> matches;
};

constexpr auto kUtf8 = TextEncoding::Utf8;
constexpr auto kCp1252 = TextEncoding::Windows1252;
const std::string kUtf8Decoys(60, 'e');

// UTF-8: \xC3\xA9 é, \xC3\xA0 à, \xC3\x80 À, \xC3\xA8 è, \xE2\x82\xAC €.
const MixedCase kMixedCases[] = {
    {"accent as apostrophe", "perche'", {{"perch\xC3\xA9 no", kUtf8}}, {{0, 7}}},
    {"typed accent, other case", "citt\xE0", {{"la CITT\xC3\x80", kUtf8}}, {{3, 9}}},
    {"pattern ends in the accent", "citta", {{"citt\xC3\xA0.", kUtf8}}, {{0, 6}}},
    {"three-byte character", "10\x80", {{"costa 10\xE2\x82\xAC", kUtf8}}, {{6, 11}}},
    {"wrap's break", "citt\xE0 bella", {{"una citt\xC3\xA0 \r\nbella", kUtf8}}, {{4, 18}}},
    // The same bytes read as each part's own characters: "Ã¨" in Windows-1252, "è" in
    // UTF-8.
    {"each part in its encoding",
     "\xE8",
     {{"\xC3\xA8 ", kCp1252}, {"\xC3\xA8 ", kUtf8}, {"\xE8", kCp1252}},
     {{3, 5}, {6, 7}}},
    {"bytes of the other encoding",
     "\xC3\xA8",
     {{"\xC3\xA8 ", kCp1252}, {"\xC3\xA8", kUtf8}},
     {{0, 2}}},
    // "a?b aЖb": Ж, which the code page lacks, is no "?" (what the find field makes of it).
    {"a character the code page lacks", "a?b", {{"a?b a\xD0\x96\x62", kUtf8}}, {{0, 3}}},
    // Past the many-bytes-at-a-time scan, amid its first letter.
    {"after a long run", "e' qui", {{kUtf8Decoys + ". \xC3\xA8 qui", kUtf8}}, {{62, 68}}},
};

// Every match, forward, counted and the last one backward.
void expectMatches(const FoldedPattern& pattern, const std::vector<Part>& parts,
                   const std::vector<Match>& matches) {
    std::string text;
    std::vector<Utf8Range> ranges;
    for (const Part& part : parts) {
        if (part.encoding == kUtf8) {
            ranges.push_back({text.size(), text.size() + part.bytes.size()});
        }
        text += part.bytes;
    }
    std::vector<Match> found;
    for (std::size_t from = 0; const auto match = pattern.next(text, from, ranges);) {
        found.push_back(*match);
        from = match->end;
    }
    EXPECT_EQ(found, matches);
    EXPECT_EQ(pattern.count(text, 0, nullptr, ranges), matches.size());
    const auto last = pattern.previous(text, text.size(), ranges);
    EXPECT_EQ(last, matches.empty() ? std::nullopt : std::optional(matches.back()));
}

TEST(FoldedPatternTest, FindsTheSameWordsInUtf8Parts) {
    for (const MixedCase& c : kMixedCases) {
        SCOPED_TRACE(c.name);
        expectMatches(FoldedPattern(c.needle), c.parts, c.matches);
    }
}

// Typed in UTF-8: the UTF-8 parts are searched for each character typed, the
// Windows-1252 parts for the text as the field keeps it there ('?' for a letter the code
// page lacks).
struct TypedCase {
    const char* name;
    const char* typed;
    std::vector<Part> parts;
    std::vector<Match> matches;
};

const TypedCase kTypedCases[] = {
    {"Greek, Cyrillic and Polish in capitals",
     "Ελληνικά, русский, żółć",
     {{"si parla ΕΛΛΗΝΙΚΆ, РУССКИЙ, ŻÓŁĆ e ", kUtf8}},
     {{9, 51}}},
    {"one letter in either case", "Ж", {{"жЖ", kUtf8}}, {{0, 2}, {2, 4}}},
    {"after a Windows-1252 letter", "aż", {{"aŻ aż", kUtf8}}, {{0, 3}, {4, 7}}},
    {"four-byte character", "ok 🙂", {{"ok 🙂", kUtf8}}, {{0, 7}}},
    {"wrap's break", "żółć bella", {{"una żółć \r\nbella", kUtf8}}, {{4, 20}}},
    {"after a long run", "ść", {{kUtf8Decoys + " ść", kUtf8}}, {{61, 65}}},
    {"its bytes in a Windows-1252 part", "ж", {{"\xD0\xB6", kCp1252}, {"ж", kUtf8}}, {{2, 4}}},
    {"a Windows-1252 part as before", "aж", {{"a? ", kCp1252}, {"a?", kUtf8}}, {{0, 2}}},
};

TEST(FoldedPatternTest, FindsInUtf8PartsWhatTheCodePageLacks) {
    for (const TypedCase& c : kTypedCases) {
        SCOPED_TRACE(c.name);
        expectMatches(FoldedPattern(cp1252FromUtf8(c.typed), c.typed), c.parts, c.matches);
    }
}

TEST(FoldedPatternTest, CountsFromAPlaceAndTellsWhereTheLastEnds) {
    const FoldedPattern pattern("aa");
    std::size_t lastEnd = 0;
    EXPECT_EQ(pattern.count("aaaaa", 0, &lastEnd), 2u);
    EXPECT_EQ(lastEnd, 4u);
    EXPECT_EQ(pattern.count("aaaaa", lastEnd), 0u);
}

} // namespace
} // namespace vesk

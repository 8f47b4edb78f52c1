#include "core/folded_search.h"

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

TEST(FoldedPatternTest, CountsFromAPlaceAndTellsWhereTheLastEnds) {
    const FoldedPattern pattern("aa");
    std::size_t lastEnd = 0;
    EXPECT_EQ(pattern.count("aaaaa", 0, &lastEnd), 2u);
    EXPECT_EQ(lastEnd, 4u);
    EXPECT_EQ(pattern.count("aaaaa", lastEnd), 0u);
}

} // namespace
} // namespace vesk

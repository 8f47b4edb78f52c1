/*
 * Scans short lines joined by newlines in one pass and checks the result against matching each
 * line by itself. The scan is a filter: it may leave possible a pair of line and pattern that does
 * not match, but it may not lose one that does. Patterns without a prefilter get no say from the
 * scan, so they count as possible on every line.
 */
#include "rules/pattern_set.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vesk {
namespace {

// Patterns whose meaning at a line's ends or across lines could differ once lines are
// scanned together.
const std::vector<std::string> kPatterns{
    "^orco$",   R"(\Aorco\z)",     R"(orco\Z)",       R"(\Gorco)",
    "orco",     R"(\borco\b)",     R"((?<!x)orco)",   R"(^\W)",
    "o$",       R"(^(\w+) e \1$)", R"((?|(a)|(b))c)", R"(troll\s+orco)",
    "[^x]orco", "(?i)^ORCO",       R"(orco(?=$))",    R"(\K\d+)",
    "^",        R"(x(*SKIP)y)",    R"(^\s*$)",        "ò$",
};
// Order matters: "troll" stands right before "orco", so in the joined text troll\s+orco can match
// across the newline although neither line matches alone.
const std::vector<std::string> kLines{
    "orco", "xorco", "orcox",   "",   "troll", "orco", "tu e tu", "ac",
    "bc",   "  ",    "niccolò", "12", "ORCO",  "xy",   "o",
};

std::set<std::pair<std::size_t, std::size_t>> matchedOneByOne(PatternSet& set) {
    std::set<std::pair<std::size_t, std::size_t>> matched;
    for (std::size_t line = 0; line < kLines.size(); ++line) {
        for (std::size_t pattern = 0; pattern < set.size(); ++pattern) {
            PatternMatch found;
            if (set.confirm(pattern, kLines[line], found)) {
                matched.emplace(line, pattern);
            }
        }
    }
    return matched;
}

TEST(PatternSetTest, LinesScannedTogetherLeaveEveryMatchOfEachLinePossible) {
    auto compiled = PatternSet::compile(kPatterns);
    ASSERT_TRUE(std::holds_alternative<PatternSet>(compiled));
    PatternSet& set = std::get<PatternSet>(compiled);
    std::string joined;
    std::vector<std::size_t> ends;
    for (const std::string& line : kLines) {
        joined += line;
        // The end is taken before the newline is added, so it is the newline's own offset: "orco"
        // ends at 4, "xorco" starts at 5 and ends at 10.
        ends.push_back(joined.size());
        joined += '\n';
    }
    PatternSet::ScanState state = set.newState();
    set.scanLines(joined, ends, state);

    std::set<std::pair<std::size_t, std::size_t>> possible;
    for (const auto& hit : state.lineHits()) {
        EXPECT_TRUE(possible.emplace(hit.line, hit.pattern).second) << "reported twice";
    }
    for (std::size_t pattern = 0; pattern < set.size(); ++pattern) {
        if (set.mode(pattern) == PrefilterMode::None) {
            for (std::size_t line = 0; line < kLines.size(); ++line) {
                possible.emplace(line, pattern);
            }
        }
    }
    for (const auto& [line, pattern] : matchedOneByOne(set)) {
        EXPECT_TRUE(possible.count({line, pattern}) != 0)
            << kPatterns[pattern] << " on \"" << kLines[line] << "\"";
    }
    // Still a filter: a literal is left possible only on the lines that hold it.
    for (std::size_t line = 0; line < kLines.size(); ++line) {
        // Index 4 is the plain "orco" of kPatterns, so an entry added before it breaks this check.
        // "xorco" and "orcox" hold it, "ORCO" does not.
        EXPECT_EQ(possible.count({line, 4}) != 0, kLines[line].find("orco") != std::string::npos)
            << kLines[line];
    }
}

} // namespace
} // namespace vesk

/*
 * Checks how applyLineRules turns the verdicts of a LineRules object into an edited batch. It
 * offers each line that is not blank to matchLine(), moves hidden lines from the batch to a
 * separate string and merges highlights into the list of colour changes. Offsets in that list must
 * be shifted by whatever was removed before them. SpamAndGold stands in for real rules, so the
 * expected results follow from two fixed words.
 */
#include "core/wire/rule_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// Hides lines that hold "spam" and highlights "oro" in red.
class SpamAndGold : public LineRules {
public:
    bool active() const override { return true; }
    bool expandsCommands() const override { return false; }
    void matchLine(std::string_view line, TextEncoding, LineVerdict& verdict) override {
        seen.emplace_back(line);
        verdict.hide = line.find("spam") != std::string_view::npos;
        if (const auto at = line.find("oro"); at != std::string_view::npos) {
            // Offsets count from the start of the line and the end is exclusive, so "x oro y"
            // gives 2 to 5. The pass has to turn them into batch offsets.
            verdict.highlights.push_back({at, at + 3, kRed});
        }
    }
    void batchShown() override {}
    std::vector<std::string> expandCommand(std::string_view command) override {
        return {std::string(command)};
    }
    std::vector<std::string> expandUnicodeCommand(std::string_view command) override {
        return {std::string(command)};
    }

    static constexpr TermColour kRed = rgbColour(255, 0, 0);
    std::vector<std::string> seen;
};

struct PassCase {
    const char* what;
    std::string batch;
    bool coloured;
    AttributeChanges changes; // with `coloured`
    std::string shown;
    std::string hidden;
    AttributeChanges after; // empty: no colours needed
};

const std::uint64_t kPlain = TextAttributes{}.key();
// This is an attributes key to compare results with, whereas SpamAndGold::kRed is the colour
// itself.
const std::uint64_t kRed = TextAttributes{SpamAndGold::kRed}.key();
const std::uint64_t kBlue = TextAttributes{rgbColour(0, 0, 255)}.key();
// The first colour, which a highlight replaces, is already red here, and the second is kept, so
// highlighting this text leaves its key as it is.
const std::uint64_t kBlueOnRed = TextAttributes{SpamAndGold::kRed, rgbColour(0, 0, 255)}.key();

// In the last case the second "oro" starts at byte 13 of the batch; taking out the six bytes of
// "spam\r\n" moves it to 7, and the highlight ends at 10. Where a highlight ends, the colour that
// would hold there without it comes back, even if it changed inside the highlight. A hidden last
// line without a line end is given one in the hidden text.
const PassCase kPassCases[] = {
    {"nothing to do", "a\r\nb\r\n", false, {}, "a\r\nb\r\n", "", {}},
    {"a hidden line leaves with its line end",
     "a\r\nspam\r\nb",
     false,
     {},
     "a\r\nb",
     "spam\r\n",
     {}},
    {"a hidden last line without line end", "a\r\nspam", false, {}, "a\r\n", "spam\r\n", {}},
    {"a highlight without colours",
     "x oro y",
     false,
     {},
     "x oro y",
     "",
     {{0, kPlain}, {2, kRed}, {5, kPlain}}},
    {"a highlight keeps the colours around it and its background",
     "x oro y\r\n",
     true,
     {{0, kBlue}},
     "x oro y\r\n",
     "",
     {{0, kBlue}, {2, kRed}, {5, kBlue}}},
    {"a colour change inside the highlight",
     "oro",
     true,
     {{0, kPlain}, {1, kBlueOnRed}},
     "oro",
     "",
     {{0, kRed}, {1, kBlueOnRed}, {3, kBlueOnRed}}},
    {"colours after a hidden line move up",
     "spam\r\noro b",
     true,
     {{0, kPlain}, {9, kBlue}},
     "oro b",
     "spam\r\n",
     {{0, kRed}, {3, kBlue}}},
    {"highlights on the lines around a hidden one",
     "oro\r\nspam\r\nx oro\r\n",
     true,
     {{0, kBlue}},
     "oro\r\nx oro\r\n",
     "spam\r\n",
     {{0, kRed}, {3, kBlue}, {7, kRed}, {10, kBlue}}},
};

TEST(RulePassTest, HidesLinesAndDrawsHighlights) {
    for (const PassCase& c : kPassCases) {
        SCOPED_TRACE(c.what);
        SpamAndGold rules;
        std::string batch = c.batch;
        AttributeChanges changes = c.changes;
        std::string hidden;
        const bool coloured = applyLineRules(rules, batch, TextEncoding::Windows1252, changes,
                                             c.coloured, hidden, nullptr);
        EXPECT_EQ(batch, c.shown);
        EXPECT_EQ(hidden, c.hidden);
        // The return value tells whether the batch needs colours after the pass: a highlight turns
        // it on for a batch that came without any.
        EXPECT_EQ(coloured, !c.after.empty());
        if (coloured) {
            // A wrong count must stop the test here, since the loop indexes both lists by the same
            // number.
            ASSERT_EQ(changes.size(), c.after.size());
            for (std::size_t i = 0; i < changes.size(); ++i) {
                EXPECT_EQ(changes[i].offset, c.after[i].offset) << i;
                EXPECT_EQ(changes[i].attributesKey, c.after[i].attributesKey) << i;
            }
        }
    }
}

TEST(RulePassTest, SeesEachLineOfTheBatchWithoutBlankOnes) {
    SpamAndGold rules;
    std::string batch = "uno\r\n   \r\n\r\ndue \r\nmez";
    AttributeChanges changes;
    std::string hidden;
    applyLineRules(rules, batch, TextEncoding::Windows1252, changes, false, hidden, nullptr);
    // Lines arrive without their line ends but with trailing spaces, and the unfinished "mez" is
    // offered too. The row of three spaces counts as blank.
    EXPECT_EQ(rules.seen, (std::vector<std::string>{"uno", "due ", "mez"}));
}

} // namespace
} // namespace vesk

/*
 * Checks the two functions that apply line rules to received text, one for whole batches and one
 * for stored lines that may have begun on the screen. Both edit the text and the colour changes in
 * place, move hidden lines into a separate string and return whether the result needs colours. The
 * fake rules hide "spam" lines, paint "oro" red and record the lines they were given. Tables of
 * cases drive both functions, and a shared helper compares the colour changes.
 */
#include "core/wire/rule_pass.h"

#include "support/fake_line_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using SpamAndGold = FakeLineRules;

// A change holds from its offset up to the next one. Offsets in `changes` count in `batch`, those
// in `after` count in `shown`, so hiding a line shifts them: in "spam\r\noro b" the six hidden
// bytes move the change at 9 to 3.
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
const std::uint64_t kRed = TextAttributes{SpamAndGold::kRed}.key();
const std::uint64_t kBlue = TextAttributes{rgbColour(0, 0, 255)}.key();
// Red as the first colour, blue as the second. A highlight replaces only the first, so this key is
// unchanged by a red highlight.
const std::uint64_t kBlueOnRed = TextAttributes{SpamAndGold::kRed, rgbColour(0, 0, 255)}.key();

// A highlight adds a change at its start and one at its end that brings back the colours due
// there: "oro" in "x oro y" gives 2 and 5. If a change already falls at the end there is still one
// entry, but equal neighbours are not merged, as the two kBlueOnRed entries at 1 and 3 show.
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
    {"a colour change where the highlight ends stays",
     "x oro y",
     true,
     {{0, kPlain}, {5, kBlue}},
     "x oro y",
     "",
     {{0, kPlain}, {2, kRed}, {5, kBlue}}},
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

void expectChanges(const AttributeChanges& changes, const AttributeChanges& expected) {
    // The fatal check leaves this helper when the sizes differ, so the loop cannot index past the
    // end of `expected`.
    ASSERT_EQ(changes.size(), expected.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].offset, expected[i].offset) << i;
        EXPECT_EQ(changes[i].attributesKey, expected[i].attributesKey) << i;
    }
}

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
        EXPECT_EQ(coloured, !c.after.empty());
        // When no colours are needed the list of changes is left unchecked.
        if (coloured) {
            expectChanges(changes, c.after);
        }
    }
}

// Lines that are empty or only spaces are not given to the rules; a trailing space is kept, and a
// last line without a line end still counts.
TEST(RulePassTest, SeesEachLineOfTheBatchWithoutBlankOnes) {
    SpamAndGold rules;
    std::string batch = "uno\r\n   \r\n\r\ndue \r\nmez";
    AttributeChanges changes;
    std::string hidden;
    applyLineRules(rules, batch, TextEncoding::Windows1252, changes, false, hidden, nullptr);
    EXPECT_EQ(rules.seen, (std::vector<std::string>{"uno", "due ", "mez"}));
}

// Offsets in `after` count from the start of `text`, not of the line. With "ci" on the screen,
// "oro" is at 5 to 8 in "ciao oro" and so at 3 to 6 in the new text.
struct StoredCase {
    const char* what;
    std::string shownStart; // the open line's text already on the screen
    std::string text;
    std::string shown;
    std::string hidden;
    AttributeChanges after; // empty: no colours needed
    std::vector<std::string> seen;
};

// A highlight is clipped to the new text: with "o" already shown, "oro" covers 0 to 3 of the line
// but only 0 to 2 of "ro". The unended "spam" of the first case is neither matched nor hidden.
const StoredCase kStoredCases[] = {
    {"only ended lines, blank ones too",
     "",
     "uno\r\n\r\n  \r\nspam",
     "uno\r\n\r\n  \r\nspam",
     "",
     {},
     {"uno", "", "  "}},
    {"the first line is matched with its start",
     "ci",
     "ao oro\r\nb",
     "ao oro\r\nb",
     "",
     {{0, kPlain}, {3, kRed}, {6, kPlain}},
     {"ciao oro"}},
    {"a line begun on the screen stays; a whole one leaves",
     "sp",
     "am\r\nspam\r\nx",
     "am\r\nx",
     "spam\r\n",
     {},
     {"spam", "spam"}},
    {"a highlight over the shown start is drawn on the new part",
     "o",
     "ro\r\n",
     "ro\r\n",
     "",
     {{0, kRed}, {2, kPlain}},
     {"oro"}},
    {"a highlight all in the shown start draws nothing",
     "oro",
     " b\r\n",
     " b\r\n",
     "",
     {},
     {"oro b"}},
};

// In the standard format a line is a stored line: whole across reads, matched when its
// end comes, and what is on the screen already stays as it is.
TEST(RulePassTest, StoredLinesAreMatchedWholeOnceEnded) {
    for (const StoredCase& c : kStoredCases) {
        SCOPED_TRACE(c.what);
        SpamAndGold rules;
        std::string text = c.text;
        AttributeChanges changes;
        std::string hidden;
        const bool coloured = applyStoredLineRules(
            rules, text, c.shownStart, TextEncoding::Windows1252, changes, false, hidden, nullptr);
        EXPECT_EQ(rules.seen, c.seen);
        EXPECT_EQ(text, c.shown);
        EXPECT_EQ(hidden, c.hidden);
        EXPECT_EQ(coloured, !c.after.empty());
        if (coloured) {
            expectChanges(changes, c.after);
        }
    }
}

} // namespace
} // namespace vesk

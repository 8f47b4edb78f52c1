/*
 * Checks the clean-up of received text: taking out Telnet NOP commands, cutting long lines into
 * rows of 80 characters, and formatting a whole batch into rows. Each step has a table of inputs
 * and exact outputs. The cutting rule is stated by the reference function WrapLine, and the same
 * inputs then go through FormatBatch, which must give the same rows plus a closing line end.
 */
#include "core/wire/incoming.h"
#include "support/reference/wrap_line.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

// The Telnet command IAC NOP: the byte FF followed by F1.
const std::string kNop = "\xFF\xF1";

struct Case {
    const char* name;
    std::string in;
    std::string out;
};

std::string nameOf(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// n characters counting 0-9 again and again, so that a misplaced cut shows.
std::string digits(std::size_t n, char first = '0') {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        // The characters follow first in code order: from '5' they run 5 to 9 and then : ; < = >.
        // None of them is a space, so trimming at a cut cannot remove any.
        s.push_back(static_cast<char>(first + i % 10));
    }
    return s;
}

class IacNop : public testing::TestWithParam<Case> {};

TEST_P(IacNop, IsRemoved) {
    EXPECT_EQ(removeIacNop(GetParam().in), GetParam().out);
}

// In NestedPairLeavesAPair the input is FF FF F1 F1. The middle two bytes go, and the outer two
// close up into a new pair that must not be removed in turn.
INSTANTIATE_TEST_SUITE_P(
    Batches, IacNop,
    testing::Values(Case{"OnlyNop", kNop, ""},
                    Case{"Several", "a" + kNop + "b" + kNop + kNop, "ab"},
                    Case{"LoneBytesStay",
                         "\xFF"
                         "a\xF1\xF1\xFF",
                         "\xFF"
                         "a\xF1\xF1\xFF"},
                    Case{"OtherCommandsStay", "\xFF\xFB\x01", "\xFF\xFB\x01"},
                    // One scan from the first byte: a pair formed by a removal stays.
                    Case{"NestedPairLeavesAPair", "\xFF" + kNop + "\xF1", kNop}),
    nameOf);

class Wrap : public testing::TestWithParam<Case> {};

TEST_P(Wrap, CutsEvery80Characters) {
    EXPECT_EQ(WrapLine(GetParam().in), GetParam().out);
}

// Cuts are counted before any trimming. In SpacesAtTheCut two spaces, 77 digits and one space fill
// the first 80 places, and only then do the spaces go, leaving a row of 77. A line of exactly 160
// gives two rows and no empty third.
INSTANTIATE_TEST_SUITE_P(
    Lines, Wrap,
    testing::Values(
        Case{"Hundred", std::string(100, 'A'),
             std::string(80, 'A') + " \r\n" + std::string(20, 'A')},
        Case{"EightyOne", digits(81), digits(80) + " \r\n0"},
        Case{"OneSixty", digits(160), digits(80) + " \r\n" + digits(80)},
        Case{"ThreeHundred", digits(300),
             digits(80) + " \r\n" + digits(80) + " \r\n" + digits(80) + " \r\n" + digits(60)},
        // Spaces around a cut vanish, and the pieces lose their leading spaces too.
        Case{"SpacesAtTheCut", "  " + digits(77) + " " + "  tail  ", digits(77) + " \r\ntail"},
        Case{"BlankFirstPiece", std::string(80, ' ') + "x", "\r\nx"},
        Case{"BlankLastPiece", "x" + std::string(85, ' '), "x \r\n"},
        Case{"TabsAreNotSpaces", "\t" + std::string(79, 'a') + "\t\t",
             "\t" + std::string(79, 'a') + " \r\n\t\t"}),
    nameOf);

// The formatter cuts every line longer than 80 characters as the rule does.
TEST_P(Wrap, IsHowTheFormatterCutsALongLine) {
    // Every input in the table is longer than 80 characters, so the formatter has to cut each of
    // them, and what it adds is the line end after the last piece.
    EXPECT_EQ(FormatBatch(GetParam().in), GetParam().out + "\r\n");
}

TEST(Wrap, KeepsEveryCharacterOfAVeryLongLine) {
    // Past 8000 characters (100 pieces) the cutting simply goes on.
    const auto line = digits(8000 * 3 + 7, '1');
    const auto wrapped = WrapLine(line);
    std::string joined;
    std::size_t rows = 0;
    for (std::size_t from = 0;;) {
        const auto end = wrapped.find(" \r\n", from);
        // For the last row end is npos, which substr takes as "up to the end of the text".
        const auto row = wrapped.substr(from, end == std::string::npos ? end : end - from);
        ASSERT_LE(row.size(), 80u);
        joined += row;
        ++rows;
        if (end == std::string::npos) {
            break;
        }
        // Skips the space, CR and LF that mark a cut.
        from = end + 3;
    }
    // The line has no spaces to trim, so the rows joined together must give it back whole.
    EXPECT_EQ(joined, line);
    // 24007 characters make 300 full rows and one of 7.
    EXPECT_EQ(rows, 301u);
    EXPECT_EQ(FormatBatch(line), wrapped + "\r\n");
}

class Format : public testing::TestWithParam<Case> {};

TEST_P(Format, GivesTheRows) {
    EXPECT_EQ(FormatBatch(GetParam().in), GetParam().out);
}

// A line is blank only if it is empty or all spaces: a tab or a lone CR counts as content and
// keeps its row. Short lines are copied with their outer spaces, while lines over 80 lose them at
// the cuts. Text that lacks a final CR LF is given one, but a batch with nothing to keep gives an
// empty string.
INSTANTIATE_TEST_SUITE_P(
    Batches, Format,
    testing::Values(Case{"Empty", "", ""}, Case{"OnlyLineEnds", "\r\n\r\n\r\n", ""},
                    Case{"OnlySpaces", "   \r\n" + std::string(80, ' ') + "\r\n ", ""},
                    Case{"PromptGetsALineEnd", "HP:20> ", "HP:20> \r\n"},
                    Case{"BlankLinesDropped", "a\r\n\r\n  \r\nb\r\n", "a\r\nb\r\n"},
                    Case{"ShortLinesKeepTheirSpaces", "  a  \r\n", "  a  \r\n"},
                    Case{"Exactly80", digits(80) + "\r\n", digits(80) + "\r\n"},
                    Case{"LoneCrAndLfStayInside", "a\rb\nc\r\n\r", "a\rb\nc\r\n\r\r\n"},
                    Case{"TabIsNotBlank", "\t\r\n", "\t\r\n"},
                    Case{"ThreeHundredThenHundred",
                         digits(300) + "\r\n" + digits(100, '5') + "\r\n",
                         digits(80) + " \r\n" + digits(80) + " \r\n" + digits(80) + " \r\n" +
                             digits(60) + "\r\n" + digits(80, '5') + " \r\n" + digits(20, '5') +
                             "\r\n"},
                    // A wrapped line of spaces is no blank line any more: its rows stay.
                    Case{"LongBlankLineKeepsItsRows", std::string(170, ' '), "\r\n \r\n\r\n"}),
    nameOf);

} // namespace
} // namespace vesk

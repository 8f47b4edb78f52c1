/*
 * Checks how settings are turned into text and back: the echo flag, the font size and measures in
 * twips. The decimal separator is passed in for sizes and measures, while the echo flag accepts
 * either one. Unreadable text falls back to on for the flag, but gives no result for a font size.
 */
#include "core/game/settings_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vesk {
namespace {

struct EchoCase {
    std::optional<std::string> stored;
    bool on;
};

// Numbers count by value, not by spelling: "0,000", "-0" and "0e5" are all zero and mean off,
// while "0,5" means on. A missing setting means on.
const EchoCase kEchoCases[] = {
    {std::nullopt, true},
    {"True", true},
    {"False", false},
    {"1", true},
    {"-1", true},
    {"0", false},
    {"0.0", false},
    {"0,000", false},
    {"-0", false},
    {"0e5", false},
    {"0.5", true},
    {"0,5", true},
    {" 0 ", false},
    {"2", true},
    // Neither a flag word nor a number: the default, on.
    {"", true},
    {"maybe", true},
    {"0x", true},
    {"1e", true},
};

TEST(EchoFlagTest, ParsesStoredText) {
    for (const EchoCase& c : kEchoCases) {
        SCOPED_TRACE(c.stored.value_or("<missing>"));
        EXPECT_EQ(parseEchoFlag(c.stored), c.on);
    }
}

TEST(EchoFlagTest, WrittenFormReadsBack) {
    for (const bool on : {true, false}) {
        EXPECT_EQ(parseEchoFlag(std::string(formatEchoFlag(on))), on);
    }
    EXPECT_EQ(formatEchoFlag(true), "True");
    EXPECT_EQ(formatEchoFlag(false), "False");
}

struct FontSizeCase {
    double points;
    char separator;
    std::string text;
};

// Rounded to four decimals, then stripped of trailing zeros and a bare separator: 10.00004 becomes
// "10" and 10.00006 becomes "10,0001".
const FontSizeCase kFontSizeCases[] = {
    {9, '.', "9"},         {9, ',', "9"},
    {9.75, ',', "9,75"},   {9.75, '.', "9.75"},
    {12, ',', "12"},       {8.25, ',', "8,25"},
    {7.8, ',', "7,8"},     {10.0001, ',', "10,0001"},
    {10.00004, ',', "10"}, {10.00006, ',', "10,0001"},
    {0.05, '.', "0.05"},   {0, '.', "0"},
    {-1.5, '.', "-1.5"},
};

TEST(FontSizeTest, FormatsFourDecimalsInShortestForm) {
    for (const FontSizeCase& c : kFontSizeCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatFontSize(c.points, c.separator), c.text);
    }
}

TEST(FontSizeTest, FormattedSizeReadsBack) {
    for (const FontSizeCase& c : kFontSizeCases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> read = parseFontSize(c.text, c.separator);
        ASSERT_TRUE(read.has_value());
        // Half of the fourth decimal is the most that rounding can lose; 10.00004 read back as 10
        // is off by 0.00004.
        EXPECT_NEAR(*read, c.points, 0.00005);
    }
}

struct ParseCase {
    std::string text;
    char separator;
    std::optional<double> points;
};

// The whole text must be a number, apart from spaces around it. The other separator is refused
// rather than ending the number early, so "9.75" with ',' is not read as 9. A value too large for
// a double gives no result.
const ParseCase kParseCases[] = {
    {" 11 ", ',', 11},
    {",5", ',', 0.5},
    {"1e1", '.', 10},
    {"9.75", ',', std::nullopt},
    {"9,75", '.', std::nullopt},
    {"", '.', std::nullopt},
    {"abc", '.', std::nullopt},
    {"12pt", '.', std::nullopt},
    {"1e", '.', std::nullopt},
    {"1e99999", '.', std::nullopt},
    {",", ',', std::nullopt},
};

TEST(FontSizeTest, ParsesOnlyNumbersInTheGivenForm) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        // Exact comparison works because 11, 0.5 and 10 have exact binary forms.
        EXPECT_EQ(parseFontSize(c.text, c.separator), c.points);
    }
}

struct MeasureCase {
    float twips;
    char separator;
    std::string text;
};

// Shortest is meant for a float: 0.1f is written "0.1", although widened to double it would show
// further digits. Large values stay in plain notation, "300000" and not "3e+05".
const MeasureCase kMeasureCases[] = {
    {3330, ',', "3330"},          {-60, '.', "-60"},        {0, '.', "0"},
    {300000, '.', "300000"},      {7612.5f, ',', "7612,5"}, {0.1f, '.', "0.1"},
    {1234.567f, ',', "1234,567"},
};

TEST(FormatMeasureTest, WritesShortestFormWithTheSeparator) {
    for (const MeasureCase& c : kMeasureCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatMeasure(c.twips, c.separator), c.text);
    }
}

} // namespace
} // namespace vesk

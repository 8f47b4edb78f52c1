/*
 * Checks how a number is read from the start of a text and how a port is made from it.
 * leadingNumberValue ignores what follows the number and gives 0 when there is none; portFromText
 * then reduces, rounds and range-checks the value, with no result when it does not fit 32 bits.
 */
#include "core/game/leading_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace vesk {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct ValueCase {
    std::string text;
    double value;
};

// Spaces inside the number are skipped, but a CR ends it. An exponent without digits is dropped,
// so "1e+" is 1. The long rows need digits and exponent weighed together: 1 with 400 zeros
// overflows a double by itself, yet with e-390 it is 1e10.
const ValueCase kValueCases[] = {
    {"8010", 8010},
    {"8 010", 8010},
    {" \t\n12", 12},
    {"1 e 3", 1000},
    {"- 1", -1},
    {"1\r2", 1},
    {"80ab", 80},
    {"1e3", 1000},
    {"1E3", 1000},
    {"1e-2", 0.01},
    {"12e3x", 12000},
    {"1e", 1},
    {"1e+", 1},
    {"1.2.3", 1.2},
    {"1,5", 1},
    {"0.4", 0.4},
    {".5", 0.5},
    {"-.5e1", -5},
    {"+3", 3},
    {"-1", -1},
    {"--1", 0},
    {"+-1", 0},
    {".", 0},
    {"-", 0},
    {"abc", 0},
    {"$5", 0},
    {"", 0},
    {"0000000000000000000000008010", 8010},
    {"&HFF", 255},
    {"&hff", 255},
    {"&H1g", 1},
    {"&HZZ", 0},
    {"&H", 0},
    {"&O17", 15},
    {"&o17", 15},
    {"&O8", 0},
    {"& H10", 16},
    {"&17", 0},
    {"&", 0},
    {"9e99999", kInf},
    {"-9e99999", -kInf},
    {"1e-99999", 0},
    {"1e99999999999999999999999999", kInf},
    {"&H" + std::string(300, 'F'), kInf},
    {"1" + std::string(400, '0') + "e-390", 1e10},
    {"0." + std::string(400, '0') + "1e401", 1},
    {"0." + std::string(400, '0') + "1e-100", 0},
    {"0." + std::string(400, '0') + "1e800", kInf},
};

TEST(LeadingNumberValueTest, ReadsTheNumberTheTextBeginsWith) {
    for (const ValueCase& c : kValueCases) {
        // Some rows run to hundreds of characters, so the trace shows just the first 40.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_DOUBLE_EQ(leadingNumberValue(c.text), c.value);
    }
}

TEST(LeadingNumberValueTest, ReadsHugeDigitStrings) {
    EXPECT_EQ(leadingNumberValue(std::string(100000, '9')), kInf);
    EXPECT_EQ(leadingNumberValue("0." + std::string(100000, '0') + "1"), 0);
    EXPECT_DOUBLE_EQ(leadingNumberValue("1." + std::string(100000, '0')), 1);
}

struct PortCase {
    std::string text;
    std::optional<std::int32_t> port;
};

// Above 65535, 65535 is subtracted once, not repeatedly: 70000 gives 4465 and 131071 gives 65536.
// Rounding comes after that, halves going to the even number: 65536.5 becomes 1.5, then 2, while
// 80.5 becomes 80. The range check is last, so 2147549182 still fits as 2147483647 and one more
// does not.
const PortCase kPortCases[] = {
    {"8010", 8010},
    {"65535", 65535},
    {"65536", 1},
    {"70000", 4465},
    {"99999", 34464},
    {"80.5", 80},
    {"81.5", 82},
    {"8 010", 8010},
    {"80ab", 80},
    {"-1", -1},
    {"1e3", 1000},
    {"0.4", 0},
    {"2.5", 2},
    {"65535.4", 0},
    {"65536.5", 2},
    {"131071", 65536},
    {"&HFFFF", 65535},
    {"", 0},
    {"2147549182", 2147483647},
    {"2147549183", std::nullopt},
    {"-2147483648", -2147483647 - 1},
    {"-2147483649", std::nullopt},
    {"9e99", std::nullopt},
    {"9e99999", std::nullopt},
    {"-9e99999", std::nullopt},
};

TEST(PortFromTextTest, ReducesAndRoundsThePortText) {
    for (const PortCase& c : kPortCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(portFromText(c.text), c.port);
    }
}

TEST(ReducePortValueTest, LeavesNonFiniteValuesNonFinite) {
    EXPECT_EQ(reducePortValue(kInf), kInf);
    // NaN is not equal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(reducePortValue(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
} // namespace vesk

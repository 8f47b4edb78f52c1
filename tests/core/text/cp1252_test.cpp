/*
 * Checks the conversion between Windows-1252 bytes and UTF-16 in both directions. One test sends
 * all 256 byte values through a round trip, a table pins individual pairs, and a second table
 * covers text the code page cannot hold, which encodes to question marks.
 */
#include "core/text/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    const auto text = decodeCp1252(bytes);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(encodeCp1252(text), bytes);
}

struct CodePoint {
    unsigned char byte;
    char16_t unicode;
};

class Cp1252Mapping : public testing::TestWithParam<CodePoint> {};

// Both directions are checked, since a round trip alone would also pass if two characters were
// swapped consistently.
TEST_P(Cp1252Mapping, DecodesAndEncodes) {
    const auto [byte, unicode] = GetParam();
    const std::string bytes(1, static_cast<char>(byte));
    EXPECT_EQ(decodeCp1252(bytes), std::u16string(1, unicode));
    EXPECT_EQ(encodeCp1252(std::u16string(1, unicode)), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Cp1252Mapping,
    testing::Values(CodePoint{0x00, 0x0000}, CodePoint{'A', u'A'}, CodePoint{0x7F, 0x007F},
                    CodePoint{0x80, 0x20AC}, // euro sign
                    CodePoint{0x85, 0x2026}, CodePoint{0x92, 0x2019}, CodePoint{0x9F, 0x0178},
                    // The five bytes the code page leaves undefined keep their C1 value.
                    CodePoint{0x81, 0x0081}, CodePoint{0x8D, 0x008D}, CodePoint{0x8F, 0x008F},
                    CodePoint{0x90, 0x0090}, CodePoint{0x9D, 0x009D}, CodePoint{0xA0, 0x00A0},
                    CodePoint{0xE0, 0x00E0}, // à
                    CodePoint{0xF1, 0x00F1}, CodePoint{0xFF, 0x00FF}));

// Text with at least one character outside the page, and the bytes expected for it; `name` becomes
// the test's suffix.
struct Outside {
    const char* name;
    std::u16string text;
    std::string bytes;
};

class Cp1252Outside : public testing::TestWithParam<Outside> {};

TEST_P(Cp1252Outside, BecomesQuestionMarks) {
    EXPECT_EQ(encodeCp1252(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1252Outside,
    testing::Values(
        // U+0080 is a C1 code point whose byte stands for the euro sign.
        Outside{"C1NotInThePage", u"a\u0080b", "a?b"}, Outside{"Cyrillic", u"\u0416x", "?x"},
        Outside{"SurrogatePairIsOneCharacter", u"<\U0001F600>", "<?>"},
        Outside{"LoneHighSurrogate", std::u16string{u'a', char16_t(0xD83D), u'b'}, "a?b"},
        Outside{"LoneLowSurrogate", std::u16string{char16_t(0xDE00), u'b'}, "?b"},
        Outside{"HighSurrogateAtEnd", std::u16string{u'a', char16_t(0xD83D)}, "a?"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vesk

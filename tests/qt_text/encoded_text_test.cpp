/*
 * Checks conversion between Qt strings and bytes in Windows-1252 or UTF-8, and the decoding of a
 * text that mixes the two. For mixed text, a list of byte ranges marks the UTF-8 parts, and the
 * rest counts as Windows-1252.
 */
#include "qt_text/encoded_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vesk::test {
namespace {

struct EncodingCase {
    const char* name;
    TextEncoding encoding;
    std::string bytes;
    QString text;
};

class EncodedTextTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodedTextTest, ConvertsBothWays) {
    const EncodingCase& c = GetParam();
    EXPECT_EQ(decodeText(c.bytes, c.encoding), c.text);
    EXPECT_EQ(encodeText(c.text, c.encoding), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodedTextTest,
    ::testing::Values(EncodingCase{"Windows1252", TextEncoding::Windows1252, "caff\xE8 \x80 5",
                                   QStringLiteral(u"caff\u00E8 \u20AC 5")},
                      EncodingCase{"Utf8", TextEncoding::Utf8, "caff\xC3\xA8 \xE2\x82\xAC 5",
                                   QStringLiteral(u"caff\u00E8 \u20AC 5")}),
    [](const auto& info) { return std::string(info.param.name); });

// This loss goes one way, as the question mark cannot be turned back into the arrow, so it has no
// place among the cases that convert both ways.
TEST(EncodedText, WindowsCodePageWritesWhatItCannotHoldAsQuestionMark) {
    EXPECT_EQ(toCp1252(QStringLiteral(u"a\u2192b")), "a?b");
    EXPECT_EQ(fromCp1252("\xE0"), QStringLiteral(u"\u00E0"));
}

// "caff\xE8 " in Windows-1252, then "caff\xC3\xA8 " in UTF-8, then "\xE8" again.
struct MixedTranscriptTest : ::testing::Test {
    const std::string text = "caff\xE8 caff\xC3\xA8 \xE8";
    // The end is exclusive: bytes 6 to 12 are UTF-8, and byte 13 is Windows-1252 again.
    const std::vector<Utf8Range> ranges{{6, 13}};
};

TEST_F(MixedTranscriptTest, EachPartIsDecodedInItsOwnEncoding) {
    // Covers the whole text, the single parts, a span across a border and an empty one. None cuts
    // the two-byte letter at 10 and 11.
    const std::vector<std::pair<std::size_t, std::size_t>> spans{{0, 14}, {0, 6},   {6, 13},
                                                                 {4, 12}, {13, 14}, {7, 7}};
    const QString whole = QStringLiteral(u"caff\u00E8 caff\u00E8 \u00E8");
    for (const auto& [from, to] : spans) {
        SCOPED_TRACE(testing::Message() << from << ".." << to);
        // Offsets 0..5 are characters 0..5; 6..13 hold seven characters; 13 is the last.
        auto character = [](std::size_t offset) {
            // Past that letter a byte offset is one ahead of the character: the span 4 to 12
            // covers characters 4 to 11.
            return static_cast<qsizetype>(offset <= 10 ? offset : offset - 1);
        };
        EXPECT_EQ(decodeParts(text, ranges, from, to),
                  whole.mid(character(from), character(to) - character(from)));
    }
    EXPECT_EQ(utf8FromParts(text, ranges, 0, text.size()), "caff\xC3\xA8 caff\xC3\xA8 \xC3\xA8");
}

} // namespace
} // namespace vesk::test

#include "qt_text/encoded_text.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(EncodedText, WindowsCodePageWritesWhatItCannotHoldAsQuestionMark) {
    EXPECT_EQ(toCp1252(QStringLiteral(u"a\u2192b")), "a?b");
    EXPECT_EQ(fromCp1252("\xE0"), QStringLiteral(u"\u00E0"));
}

} // namespace
} // namespace vesk::test

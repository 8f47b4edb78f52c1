/*
 * Checks the codec between the game's one-byte text and a client's link, along with the options
 * that ask for Telnet and UTF-8. With both switched off the bytes pass unchanged; with both on,
 * text is converted and Telnet commands are taken out of the input.
 */
#include "practice-server/link_codec.h"
#include "practice-server/options.h"

#include <gtest/gtest.h>

#include <string>

namespace practice {
namespace {

TEST(PracticeOptions, TelnetAndUtf8AreFlagsWithoutValues) {
    // "--port" right after "--telnet" shows that the flag does not swallow the next argument.
    const ParsedOptions parsed = parseOptions({"--telnet", "--port", "0", "--utf8"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->telnet);
    EXPECT_TRUE(parsed.options->utf8);
    EXPECT_EQ(parsed.options->port, 0);
    EXPECT_FALSE(parseOptions({}).options->telnet);
}

TEST(PracticeLinkCodec, PlainLinkPassesEveryByte) {
    LinkCodec codec(false, false);
    EXPECT_EQ(codec.outgoing("citt\xE0 \xFF"), "citt\xE0 \xFF");
    EXPECT_EQ(codec.incoming("\xFF\xFE\x19nord\r\n"), "\xFF\xFE\x19nord\r\n");
}

TEST(PracticeLinkCodec, TelnetAndUtf8LinkReadsTheClientsAnswersOff) {
    LinkCodec codec(true, true);
    // 0xFF becomes C3 BF, so it can no longer be read as the Telnet IAC byte.
    EXPECT_EQ(codec.outgoing("citt\xE0 \xFF"), "citt\xC3\xA0 \xC3\xBF");
    // The client's refusals, and a character split between two reads.
    EXPECT_EQ(codec.incoming("\xFF\xFE\x19\xFF\xFC\x18"
                             "cos\xC3"),
              "cos");
    // The C3 held back from the previous read joins this AC to form one character, EC in the
    // game's encoding.
    EXPECT_EQ(codec.incoming("\xAC\r\n"), "\xEC\r\n");
    // The offers, once joined, are the eight TinyMUX sends.
    EXPECT_EQ(std::string(LinkCodec::kOfferFirst) + std::string(LinkCodec::kOfferSecond),
              "\xFF\xFB\x19\xFF\xFD\x19\xFF\xFD\x03\xFF\xFD\x18\xFF\xFD\x1F\xFF\xFD\x27\xFF\xFB\x2A"
              "\xFF\xFD\x2A");
}

} // namespace
} // namespace practice

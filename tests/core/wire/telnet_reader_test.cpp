/*
 * Feeds TelnetReader raw server bytes and checks the three things it yields: the text left for the
 * player, the negotiation answers it appends, and whether the server has taken over echoing. Table
 * cases go through readInPieces once for each way test::cutsOf splits the input, so a sequence cut
 * between batches must come out the same as a whole one. The long subnegotiation and reset tests
 * drive a reader by hand, because they look at its state between calls. The last test covers
 * doubleIac on its own.
 */
#include "core/wire/telnet_codes.h"
#include "core/wire/telnet_reader.h"
#include "support/cuts.h"
#include "support/telnet_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using namespace test::telnet_bytes;

// The name ends up in the test's own name through the generator below, so it must be unique in the
// table and made of letters and digits.
struct Case {
    const char* name;
    std::string in;
    std::string text;
    std::string replies;
    // The state after the whole input. WontEchoEndsIt switches echo on and off again, so it keeps
    // the default false.
    bool serverEchoes = false;
};

struct Outcome {
    std::string text;
    std::string replies;
    bool serverEchoes;
};

// One reader serves all the pieces, since what it holds of a cut sequence has to survive from one
// read to the next.
Outcome readInPieces(const std::vector<std::string>& pieces) {
    TelnetReader reader;
    Outcome outcome;
    for (const auto& piece : pieces) {
        outcome.text += reader.read(piece, outcome.replies);
    }
    outcome.serverEchoes = reader.serverEchoes();
    return outcome;
}

class TelnetRead : public testing::TestWithParam<Case> {};

// Whole, cut at every point, and byte by byte: always the same text and answers.
TEST_P(TelnetRead, GivesTheTextAndAnswersWhereverTheBatchesSplit) {
    const auto& c = GetParam();
    for (const auto& pieces : test::cutsOf(c.in)) {
        SCOPED_TRACE(testing::Message()
                     << "first piece " << pieces.front().size() << " of " << pieces.size());
        const auto outcome = readInPieces(pieces);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.replies, c.replies);
        EXPECT_EQ(outcome.serverEchoes, c.serverEchoes);
    }
}

// A literal is split where a letter after a hex escape would be read as part of it, as in "a\xFF"
// "b". The window size answer is given its length of 4 because it holds zero bytes: 0 and 'P' (80)
// are 80 columns, 0 and 0x18 are 24 rows.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TelnetRead,
    testing::Values(
        Case{"PlainText", "Benvenuto\r\n", "Benvenuto\r\n", ""},
        Case{"IacIacIsOneByte", "a" + IAC + IAC + "b",
             "a\xFF"
             "b",
             ""},
        Case{"IacIacThenNopStaysText", IAC + IAC + NOP, "\xFF\xF1", ""},
        Case{"TwoByteCommandsLeaveNothing",
             "a" + IAC + NOP + "b" + IAC + GA + "c" + IAC + EOR_ + "d" + IAC + "\xF6", "abcd", ""},
        Case{"NotACommandKeepsTheByte", IAC + "x", "x", ""},
        // What TinyMUX opens every connection with.
        Case{"TinyMuxGreeting",
             IAC + WILL + EOR_OPT + IAC + DO + EOR_OPT + IAC + DO + SGA + IAC + DO + TTYPE + IAC +
                 DO + NAWS + IAC + DO + "\x27" + IAC + WILL + CHARSET + IAC + DO + CHARSET +
                 "Welcome to TinyMUX\r\n",
             "Welcome to TinyMUX\r\n",
             IAC + DO + EOR_OPT + IAC + WONT + EOR_OPT + IAC + WONT + SGA + IAC + WILL + TTYPE +
                 IAC + WILL + NAWS + IAC + SB + NAWS + std::string("\0P\0\x18", 4) + IAC + SE +
                 IAC + WONT + "\x27" + IAC + DO + CHARSET + IAC + WILL + CHARSET},
        Case{"WillEchoAndSgaAccepted", IAC + WILL + ECHO_ + IAC + WILL + SGA, "",
             IAC + DO + ECHO_ + IAC + DO + SGA, true},
        Case{"WontEchoEndsIt", "Password: " + IAC + WILL + ECHO_ + IAC + WONT + ECHO_ + "\r\n",
             "Password: \r\n", IAC + DO + ECHO_ + IAC + DONT + ECHO_},
        Case{"EchoAgainAfterItEnded", IAC + WILL + ECHO_ + IAC + WONT + ECHO_ + IAC + WILL + ECHO_,
             "", IAC + DO + ECHO_ + IAC + DONT + ECHO_ + IAC + DO + ECHO_, true},
        // RFC 1143: no answer to what changes nothing, so no loop can start.
        Case{"RepeatsAreAnsweredOnce",
             IAC + WILL + ECHO_ + IAC + WILL + ECHO_ + IAC + DO + TTYPE + IAC + DO + TTYPE + IAC +
                 WILL + CHARSET + IAC + WILL + CHARSET,
             "", IAC + DO + ECHO_ + IAC + WILL + TTYPE + IAC + DO + CHARSET, true},
        Case{"WontAndDontInStateNoAreNotAnswered",
             IAC + WONT + ECHO_ + IAC + DONT + TTYPE + IAC + WONT + CHARSET, "", ""},
        Case{"DoEchoIsRefused", IAC + DO + ECHO_, "", IAC + WONT + ECHO_},
        Case{"SubnegotiationRemovedWhole",
             "a" + IAC + SB + TTYPE + "\x01" + IAC + SE + "b" + IAC + SB + CHARSET + "\x01;UTF-8" +
                 IAC + IAC + "x" + IAC + SE + "c",
             "abc", ""},
        Case{"UnendedSubnegotiationSwallowsTheRest", "a" + IAC + SB + CHARSET + "text\r\n", "a",
             ""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TelnetReaderLongSubnegotiation, IsDiscardedUntilItsEnd) {
    TelnetReader reader;
    std::string replies;
    std::string text = reader.read("a" + IAC + SB + CHARSET, replies);
    // There is no IAC in the chunk, so nothing in it can end the subnegotiation.
    const std::string chunk(16 << 10, 'x');
    for (int i = 0; i < 8; ++i) { // 128 KiB, twice the most a subnegotiation may hold
        text += reader.read(chunk, replies);
    }
    // The end must still be recognised after the contents were thrown away, or "b" would be
    // swallowed too.
    text += reader.read(IAC + SE + "b", replies);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(replies, "");
}

TEST(TelnetReaderReset, ForgetsTheOptionsAndAHalfReadSequence) {
    TelnetReader reader;
    std::string replies;
    // The input stops right after IAC SB. If reset() kept that state, the "x" read later would
    // vanish as subnegotiation data.
    reader.read(IAC + WILL + ECHO_ + IAC + DO + TTYPE + IAC + SB, replies);
    // Without this, the check after reset() would also pass for a reader that had never accepted
    // the echo.
    ASSERT_TRUE(reader.serverEchoes());
    reader.reset();
    EXPECT_FALSE(reader.serverEchoes());
    // Answers are appended, so the ones from before the reset would otherwise stand in front.
    replies.clear();
    // Text again, and a new connection's requests answered afresh.
    EXPECT_EQ(reader.read("x" + IAC + DO + TTYPE, replies), "x");
    // The same request was answered before the reset, and a reader that remembered it would stay
    // silent, as in RepeatsAreAnsweredOnce.
    EXPECT_EQ(replies, IAC + WILL + TTYPE);
}

TEST(doubleIac, DoublesEveryByte255Alone) {
    EXPECT_EQ(doubleIac("abc"), "abc");
    EXPECT_EQ(doubleIac("\xFF"), "\xFF\xFF");
    // Each 255 is doubled by itself, so two in a row become four, while the neighbouring 254 stays
    // single.
    EXPECT_EQ(doubleIac("a\xFF\xFF"
                        "b\xFE"),
              "a\xFF\xFF\xFF\xFF"
              "b\xFE");
}

} // namespace
} // namespace vesk

/*
 * Feeds raw server bytes to a session and checks that escape codes stay in the text while colours
 * are off, and become attributes kept by text position while they are on.
 */
#include "qt/session_fixture.h"

#include "core/text/text_attributes.h"

namespace vesk::test {
namespace {

TextAttributes red() {
    TextAttributes a;
    a.foreground = paletteColour(1);
    return a;
}

TEST_F(SessionTest, ColoursOffShowEscapeCodesAsReceived) {
    connect();
    mark();
    server.send("\x1B[31mrosso\r\n");
    ASSERT_TRUE(waitForScreenEnding("rosso\r\n"));
    EXPECT_EQ(sinceMark(), "\x1B[31mrosso\r\n");
    EXPECT_TRUE(session.screen().colours().empty());
}

TEST_F(SessionTest, ColoursOnKeepTheTextPlainAndTheColoursBesideIt) {
    session.setAnsiColours(true);
    connect();
    mark();
    const std::size_t from = session.screen().text().size();
    // A no-operation pair inside a sequence goes before the sequence is read.
    server.send("\x1B[3\xFF\xF1"
                "1mros");
    ASSERT_TRUE(waitForScreenEnding("ros\r\n"));
    server.send("so\x1B[0m fine\x1B[3");
    ASSERT_TRUE(waitForScreenEnding("so fine\r\n"));
    EXPECT_EQ(sinceMark(), "ros\r\nso fine\r\n");
    const ColourRuns& runs = session.screen().colours();
    EXPECT_EQ(runs.attributesAt(from), red());
    // "ros" and its line end take offsets 0 to 4, so 6 is the "o" of "so", still red across the
    // batches, and 7 is the space after the reset.
    EXPECT_EQ(runs.attributesAt(from + 6), red());
    EXPECT_EQ(runs.attributesAt(from + 7), TextAttributes{});

    // A new connect request starts from the default look, outside any sequence.
    server.send("\x1B[31m\x1B[3");
    // The unfinished sequence must have arrived before connect() can discard it; otherwise "2m"
    // would complete it.
    ASSERT_TRUE(waitUntil([&] { return socket.batches.back() == "\x1B[31m\x1B[3"; }));
    connect();
    server.send("2mverde\r\n");
    ASSERT_TRUE(waitForScreenEnding("2mverde\r\n"));
    // Three from the end is the last "e" of "verde".
    EXPECT_EQ(runs.attributesAt(session.screen().text().size() - 3), TextAttributes{});
}

} // namespace
} // namespace vesk::test

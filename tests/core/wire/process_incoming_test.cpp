/*
 * Feeds received batches to ProcessIncoming and checks what reaches the screen, the clipboard and
 * the outgoing replies. The fixture holds one of each and receive() joins them, so what one call
 * leaves behind is there for the next call in the same test. Its screen starts with a finished
 * line because an empty screen takes another path, which shows the batch unformatted and looks for
 * no links or replies. The parameterized suite compares screen text alone; the tests after it
 * cover the order of clipboard calls, replies and observers.
 */
#include "support/reference/process_incoming.h"

#include "support/fake_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

const std::string kNop = "\xFF\xF1";

class ProcessIncomingTest : public testing::Test {
protected:
    void receive(std::string batch) {
        ProcessIncoming(m_screen, std::move(batch), m_clipboard, m_reply,
                        [this](std::string_view line) { m_sent.emplace_back(line); });
    }

    Screen m_screen{"x\r\n"};
    FakeClipboard m_clipboard;
    // With "R" as the reply text, speech is answered with "\"R\r\n" and a whisper with "%", the
    // sender, a space and "R\r\n".
    ReplySettings m_reply{true, "R", 0};
    std::vector<std::string> m_sent;
};

struct Shown {
    const char* name;
    std::string batch;
    std::string appended;
};

class ProcessIncomingShows : public ProcessIncomingTest,
                             public testing::WithParamInterface<Shown> {};

TEST_P(ProcessIncomingShows, TheBatchAsFormatted) {
    receive(GetParam().batch);
    EXPECT_EQ(m_screen.text(), "x\r\n" + GetParam().appended);
}

// Five characters over the 80-column width, so formatting must split it into 80 and 5.
const std::string kLong = std::string(85, 'a');

INSTANTIATE_TEST_SUITE_P(
    Batches, ProcessIncomingShows,
    testing::Values(Shown{"OnlyNop", kNop, ""},
                    Shown{"NopInsideALine", "Sei" + kNop + " qui.\r\n", "Sei qui.\r\n"},
                    Shown{"Formatted", "a\r\n\r\n" + kLong + "\r\nHP> ",
                          "a\r\n" + std::string(80, 'a') + " \r\naaaaa\r\nHP> \r\n"},
                    // Speech, whispers and shouts that open the batch keep it as received, less
                    // its no-operation pairs.
                    Shown{"Shout", "  !" + kNop + "Ospite urla\r\n\r\n" + kLong,
                          "  !Ospite urla\r\n\r\n" + kLong},
                    Shown{"Whisper", "%Ospite\r\n", "%Ospite\r\n"},
                    Shown{"Quote", "\"ciao\"", "\"ciao\""},
                    Shown{"OnlyTheFirstCharacterCounts", "a\r\n!b\r\n\r\n", "a\r\n!b\r\n"},
                    Shown{"TabBeforeTheMark", "\t!b", "\t!b\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first batch holds a link, a NOP pair, a blank line and an 85-character line, and keeps them;
// it only gains a closing line end. The second finds a filled screen and takes the normal path.
TEST_F(ProcessIncomingTest, EmptyScreenTakesTheBatchAsReceived) {
    m_screen.replace("");
    const std::string first = "Ospite dice www.a.it" + kNop + "\r\n\r\n" + kLong;
    receive(first);
    EXPECT_EQ(m_screen.text(), first + "\r\n");
    EXPECT_TRUE(m_clipboard.calls.empty());
    EXPECT_TRUE(m_sent.empty());

    receive("Ospite dice www.b.it\r\n");
    EXPECT_EQ(m_screen.text(), first + "\r\nOspite dice www.b.it\r\n");
    EXPECT_EQ(m_clipboard.text, "www.b.it");
    EXPECT_EQ(m_sent, std::vector<std::string>{"\"R\r\n"});
}

TEST_F(ProcessIncomingTest, NopOnlyBatchCatchesAndSendsNothing) {
    receive(kNop + kNop);
    EXPECT_TRUE(m_clipboard.calls.empty());
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(ProcessIncomingTest, LaterMarkersWinTheClipboard) {
    receive("Ospite dice 'a@b.it e www.c.it'\r\n");
    const std::vector<std::string> calls{"clear", "set:www.c.it'", "clear", "set:'a@b.it"};
    EXPECT_EQ(m_clipboard.calls, calls);
    EXPECT_EQ(m_clipboard.text, "'a@b.it");
}

TEST_F(ProcessIncomingTest, LinkIsCaughtWithoutItsNopPairs) {
    receive("Ospite dice ww" + kNop + "w.a.it\r\n");
    EXPECT_EQ(m_clipboard.text, "www.a.it");
}

TEST_F(ProcessIncomingTest, RefusedClipboardStopsNothing) {
    m_clipboard.text = "old";
    m_clipboard.refuseWrites = true;
    receive("Ospite dice 'http://a.it tel:1'\r\n");
    EXPECT_EQ(m_clipboard.calls.size(), 4u);
    EXPECT_EQ(m_clipboard.text, "old");
    EXPECT_EQ(m_screen.text(), "x\r\nOspite dice 'http://a.it tel:1'\r\n");
    EXPECT_EQ(m_sent, std::vector<std::string>{"\"R\r\n"});
}

TEST_F(ProcessIncomingTest, RepliesSeeTheBatchAsShown) {
    // The cut at 80 falls between "ti" and "sussurra": the whisper is not found.
    receive(std::string(77, 'a') + " ti sussurra 'ehi'\r\n");
    // The 77 letters and " ti" fill exactly 80 columns.
    EXPECT_TRUE(m_sent.empty());
    // Left unformatted, the triggers are sought in the batch as received; its first
    // word, "%" included, is the sender.
    const std::string sender = "%" + std::string(76, 'a');
    receive(sender + " ti sussurra 'ehi'\r\n");
    EXPECT_EQ(m_sent, std::vector<std::string>{"%" + sender + " R\r\n"});
}

// The NOP pair adds no text, yet it counts as one change, so two batches give two.
TEST_F(ProcessIncomingTest, EveryBatchTellsTheScreenObservers) {
    int changes = 0;
    m_screen.addObserver([&](const Screen::Change&) { ++changes; });
    receive(kNop);
    receive("a\r\n");
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace vesk

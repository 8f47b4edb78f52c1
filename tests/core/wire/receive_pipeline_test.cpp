/*
 * Drives ReceivePipeline from raw bytes to screen text, clipboard, automatic replies and Telnet
 * answers. With the options off it must match ProcessIncoming batch for batch; the other tests
 * then switch on the Telnet reader or restart in UTF-8. The pipeline carries state between calls,
 * such as agreed options, a half-received character and whether the server status was shown, so
 * the order of receive() calls matters. restart() begins a new connection with its own encoding
 * and terminal.
 */
#include "core/wire/receive_pipeline.h"
#include "support/reference/process_incoming.h"

#include "support/fake_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

const std::string kEGrave = "\xC3\xA8"; // è in UTF-8

class ReceivePipelineTest : public testing::Test {
protected:
    ReceivePipelineTest() {
        m_screen.addObserver([this](const Screen::Change&) { ++m_changes; });
    }

    // Two kinds of output are kept apart: Telnet answers are returned for this batch alone, while
    // automatic replies pile up in m_sent over the whole test.
    std::string receive(std::string batch) {
        std::string replies;
        m_pipeline.receive(
            std::move(batch), m_reply, [this](std::string_view line) { m_sent.emplace_back(line); },
            replies);
        return replies;
    }
    // Skips the three bytes of the initial "x\r\n", so it can only be used while the screen still
    // starts with them.
    std::string shown() const { return std::string(m_screen.text().substr(3)); }

    Screen m_screen{"x\r\n"};
    FakeClipboard m_clipboard;
    // The reply text is held in Windows-1252, where \xE0 is "à"; on a UTF-8 connection it has to
    // go out as \xC3\xA0.
    ReplySettings m_reply{true, "citt\xE0", 0};
    // Declared after the screen and the clipboard because members are built in declaration order
    // and this one is given both.
    ReceivePipeline m_pipeline{m_screen, m_clipboard};
    std::vector<std::string> m_sent;
    int m_changes = 0;
};

// With the protocol off and Windows-1252 every batch ends as ProcessIncoming leaves it,
// down to the IAC NOP removal and the batch shown as received on an empty screen.
TEST_F(ReceivePipelineTest, WithEveryOptionOffIsProcessIncoming) {
    const std::vector<std::string> batches{"Sei\xFF\xF1 qui.\r\n",
                                           "\xFF\xFB\x01",
                                           "Mario dice: www.a.it\r\n",
                                           "Ugo ti sussurra: ciao\r\n",
                                           std::string(100, 'a'),
                                           "\xFF\xF1",
                                           "\"citato"};
    // The second round starts from empty screens, so its first batch goes through the unformatted
    // path. Within a round both sides see the batches in the same order, since each result depends
    // on what is already shown.
    for (const bool emptyFirst : {false, true}) {
        Screen expected(emptyFirst ? "" : "x\r\n");
        Screen actual(emptyFirst ? "" : "x\r\n");
        FakeClipboard expectedClipboard;
        FakeClipboard actualClipboard;
        ReceivePipeline pipeline(actual, actualClipboard);
        std::vector<std::string> expectedSent;
        std::vector<std::string> actualSent;
        for (const auto& batch : batches) {
            ProcessIncoming(expected, batch, expectedClipboard, m_reply,
                            [&](std::string_view line) { expectedSent.emplace_back(line); });
            std::string replies;
            pipeline.receive(
                batch, m_reply, [&](std::string_view line) { actualSent.emplace_back(line); },
                replies);
            EXPECT_EQ(replies, "");
        }
        EXPECT_EQ(actual.text(), expected.text());
        EXPECT_TRUE(actual.utf8Ranges().empty());
        EXPECT_EQ(actualClipboard.calls, expectedClipboard.calls);
        EXPECT_EQ(actualSent, expectedSent);
    }
}

TEST_F(ReceivePipelineTest, TelnetReaderRunsInsteadOfTheNopRemoval) {
    m_pipeline.setTelnet(true);
    // The server asks for option \x27 with DO and is refused with WONT.
    EXPECT_EQ(receive("\xFF\xFD\x27"), "\xFF\xFC\x27");
    // Emptied by the reader: not passed on, the screen not even told.
    EXPECT_EQ(m_changes, 0);
    // The doubled \xFF stands for one data byte, so the \xF1 after it is text, and the next
    // \xFF\xF1 is a real NOP that disappears. Running the NOP removal on this result would wrongly
    // delete the data pair.
    EXPECT_EQ(receive("Vedi \xFF\xFF\xF1\xFF\xF1.\r\n"), "");
    EXPECT_EQ(shown(), "Vedi \xFF\xF1.\r\n");
}

// The text before a prompt's end is a batch of its own, so the text after it starts a row;
// a prompt alone reads as it always has.
TEST_F(ReceivePipelineTest, PromptEndStartsANewLine) {
    m_pipeline.setTelnet(true);
    // GA (\xF9) cuts this batch in two, so "Nome: " is closed before "ok" is added. EOR (\xEF)
    // ends the password prompt the same way. The last GA follows a finished line and adds no blank
    // one.
    receive("Nome: \xFF\xF9ok\r\n");
    receive("Password: \xFF\xEF");
    receive("Fatto\r\n\xFF\xF9");
    EXPECT_EQ(shown(), "Nome: \r\nok\r\nPassword: \r\nFatto\r\n");
}

TEST_F(ReceivePipelineTest, ServerStatusIsShownOncePerConnection) {
    // The literal is broken before "5" and "4443" because a hex escape takes in every hex digit
    // that follows it.
    const std::string status = "\xFF\xFA\x46\x01NAME\x02Terre\x01PLAYERS\x02"
                               "5\x01TLS\x02"
                               "4443\xFF\xF0";
    m_pipeline.setTelnet(true);
    // The status lines appear where the data arrived, between "Ciao" and "Benvenuto". The repeated
    // status prints nothing.
    EXPECT_EQ(receive("Ciao\r\n\xFF\xFB\x46" + status + "Benvenuto\r\n" + status), "\xFF\xFD\x46");
    Screen expected("x\r\nCiao\r\n");
    PrintStatus(expected, "Gioco: Terre, 5 giocatori");
    PrintStatus(expected, "Il gioco offre una connessione cifrata sulla porta 4443.");
    expected.append("Benvenuto\r\n");
    EXPECT_EQ(m_screen.text(), expected.text());

    // After the restart the option is offered again and the status may be shown again. The link
    // now counts as encrypted, so the line about the TLS port is left out.
    m_pipeline.restart(TextEncoding::Windows1252, TelnetTerminal{.tls = true});
    receive("\xFF\xFB\x46" + status);
    PrintStatus(expected, "Gioco: Terre, 5 giocatori");
    EXPECT_EQ(m_screen.text(), expected.text());
}

TEST_F(ReceivePipelineTest, Utf8IsDecodedWholeAndMarked) {
    m_pipeline.restart(TextEncoding::Utf8);
    receive("citt\xC3");
    EXPECT_EQ(shown(), "citt\r\n"); // the half character waits
    // \xA0 completes the waiting \xC3 into "à", on a new row because "citt" was already closed.
    // The \xE0 is followed by a carriage return instead of the rest of its character, so it
    // becomes the replacement character.
    receive("\xA0 \xE0\r\n");
    EXPECT_EQ(shown(), "citt\r\n\xC3\xA0 " + std::string(kReplacementCharacter) + "\r\n");
    // Text from two adjoining batches gives a single range.
    EXPECT_EQ(m_screen.utf8Ranges(), (std::vector<Screen::Range>{{3, m_screen.text().size()}}));
}

TEST_F(ReceivePipelineTest, Utf8WrapCountsCharacters) {
    m_pipeline.restart(TextEncoding::Utf8);
    std::string eighty;
    for (int i = 0; i < 80; ++i) {
        eighty += kEGrave;
    }
    // Each row of 80 characters is 160 bytes, so a wrap that counted bytes would break it halfway.
    // The first row fits exactly; the second has 83 characters and is split.
    receive(eighty + "\r\n" + eighty + "abc\r\n");
    EXPECT_EQ(shown(), eighty + "\r\n" + eighty + " \r\nabc\r\n");
}

TEST_F(ReceivePipelineTest, Utf8AutoReplyGoesOutInUtf8) {
    m_pipeline.restart(TextEncoding::Utf8);
    receive("Ugo ti sussurra ciao\r\n");
    EXPECT_EQ(m_sent, std::vector<std::string>{"%Ugo citt\xC3\xA0\r\n"});
}

TEST_F(ReceivePipelineTest, RangesOfBothEncodingsStaySeparate) {
    m_pipeline.restart(TextEncoding::Utf8);
    receive("uno\r\n");
    // The status text is not marked as UTF-8, which is what keeps the two ranges from joining.
    PrintStatus(m_screen, "Disconnected");
    const auto firstEnd = m_screen.text().size();
    receive("due\r\n");
    ASSERT_EQ(m_screen.utf8Ranges().size(), 2u);
    // "uno\r\n" takes five bytes after the initial three, hence 3 to 8.
    EXPECT_EQ(m_screen.utf8Ranges()[0], (Screen::Range{3, 8}));
    EXPECT_EQ(m_screen.utf8Ranges()[1], (Screen::Range{firstEnd, m_screen.text().size()}));
    m_screen.replace(" ");
    EXPECT_TRUE(m_screen.utf8Ranges().empty());
}

TEST_F(ReceivePipelineTest, Utf8LinkReachesTheClipboardAsUtf8) {
    m_pipeline.restart(TextEncoding::Utf8);
    receive("Ugo dice www.cr\xC3\xAApe.it\r\n");
    // The "set utf-8:" entry shows that the link was handed over through the clipboard's UTF-8
    // path, with its bytes unchanged.
    EXPECT_EQ(m_clipboard.calls,
              (std::vector<std::string>{"clear", "set utf-8:www.cr\xC3\xAApe.it"}));
}

} // namespace
} // namespace vesk

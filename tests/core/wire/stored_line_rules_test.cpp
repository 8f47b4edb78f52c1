#include "core/transcript/screen.h"
#include "core/wire/receive_pipeline.h"

#include "support/fake_clipboard.h"
#include "support/fake_line_rules.h"
#include "support/telnet_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using namespace test::telnet_bytes;

// The player's rules in the MUD servers' standard format, where a line is a stored line.
class StoredLineRulesTest : public testing::Test {
protected:
    StoredLineRulesTest() {
        m_pipeline.setStandardFormat(true);
        m_screen.setClosingOpenLines(true);
        m_pipeline.setLineRules(&m_rules, &m_alerts,
                                [this](std::string_view lines, TextEncoding,
                                       std::span<const HiddenPlace>) { m_hidden.append(lines); });
    }

    void receive(std::string batch) {
        std::string replies;
        m_pipeline.receive(
            std::move(batch), m_reply, [](std::string_view) {}, replies);
    }
    std::string shown() const { return std::string(m_screen.text().substr(3)); }
    TermColour foregroundAt(std::size_t shownOffset) const {
        return m_screen.colours().attributesAt(3 + shownOffset).foreground;
    }

    Screen m_screen{"x\r\n"};
    FakeClipboard m_clipboard;
    ReplySettings m_reply{false, "", 0};
    ReceivePipeline m_pipeline{m_screen, m_clipboard};
    FakeLineRules m_rules;
    RecordingAlerts m_alerts;
    std::string m_hidden;
};

// However many reads a line comes in, the rules see it once, whole, when its end comes;
// its start is on the screen at once and stays there.
TEST_F(StoredLineRulesTest, LineCutOverManyReadsIsMatchedWhole) {
    for (const char byte : std::string("un oro e spam\n")) {
        receive(std::string(1, byte));
    }
    receive("spam intero\nfine");
    EXPECT_EQ(m_rules.seen, (std::vector<std::string>{"un oro e spam", "spam intero"}));
    EXPECT_EQ(shown(), "un oro e spam\r\nfine");
    EXPECT_EQ(m_hidden, "spam intero\r\n");
    // Only the matched text that came with the line's end could still be drawn.
    EXPECT_EQ(foregroundAt(3), kDefaultColour);
}

TEST_F(StoredLineRulesTest, WholeLinesAreHiddenHighlightedSpokenAndAnswered) {
    receive("prima\nspam\nun oro\r\n\nallarme\nchiedi\n");
    EXPECT_EQ(shown(), "prima\r\nun oro\r\n\r\nallarme\r\nchiedi\r\n");
    EXPECT_EQ(m_hidden, "spam\r\n");
    EXPECT_EQ(m_rules.seen,
              (std::vector<std::string>{"prima", "spam", "un oro", "", "allarme", "chiedi"}));
    EXPECT_EQ(foregroundAt(7 + 3), FakeLineRules::kRed);
    EXPECT_EQ(foregroundAt(7 + 2), kDefaultColour);
    ASSERT_EQ(m_alerts.raised.size(), 1U);
    EXPECT_EQ(m_alerts.raised[0].rows, "allarme\r\n");
    EXPECT_EQ(m_rules.sent, (std::vector<std::string>{"rispondi"}));
}

// A prompt that a server ends with GA or EOR is a line; one that comes with its end in
// the same read is matched before any of it is shown.
TEST_F(StoredLineRulesTest, PromptEndedByGaOrEorIsALine) {
    m_pipeline.setTelnet(true);
    receive("spam> " + IAC + GA + "oro> " + IAC + EOR_ + "dopo\r\n");
    receive("sp");
    receive("am> " + IAC + GA);
    receive("chiedi> ");
    receive(IAC + EOR_);
    EXPECT_EQ(m_rules.seen,
              (std::vector<std::string>{"spam> ", "oro> ", "dopo", "spam> ", "chiedi> "}));
    EXPECT_EQ(shown(), "oro> \r\ndopo\r\nspam> \r\nchiedi> \r\n");
    EXPECT_EQ(m_hidden, "spam> \r\n");
    EXPECT_EQ(foregroundAt(0), FakeLineRules::kRed);
    EXPECT_EQ(m_rules.sent, (std::vector<std::string>{"rispondi"}));
}

// Held for the rules or not, a prompt's end after an ended line is no blank line of its own.
TEST_F(StoredLineRulesTest, PromptEndAfterAnEndedLineAddsNoLine) {
    m_pipeline.setTelnet(true);
    receive("prima\r\n" + IAC + GA);
    receive("dopo\n");
    receive(IAC + EOR_ + "fine> " + IAC + GA + IAC + GA);
    EXPECT_EQ(m_rules.seen, (std::vector<std::string>{"prima", "dopo", "fine> "}));
    EXPECT_EQ(shown(), "prima\r\ndopo\r\nfine> \r\n");
}

// A line of the client's own closes the open line, which the rules then see whole.
TEST_F(StoredLineRulesTest, OpenLineClosedByTheClientIsMatched) {
    receive("chiedi o");
    PrintEcho(m_screen, "n", true);
    receive("Piazza\n");
    EXPECT_EQ(m_rules.seen, (std::vector<std::string>{"chiedi o", "Piazza"}));
    EXPECT_EQ(m_rules.sent, (std::vector<std::string>{"rispondi"}));
    EXPECT_EQ(shown(), "chiedi o\r\n> n\r\nPiazza\r\n");
}

} // namespace
} // namespace vesk

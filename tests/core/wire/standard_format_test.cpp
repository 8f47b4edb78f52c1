#include "core/transcript/folded_search.h"
#include "core/transcript/screen.h"
#include "core/wire/receive_pipeline.h"

#include "support/fake_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using namespace std::string_literals;

class StandardFormatTest : public testing::Test {
protected:
    StandardFormatTest() {
        m_pipeline.setStandardFormat(true);
        // This makes an echo or a status line end an open server line first; without it the echo
        // would land right after the prompt.
        m_screen.setClosingOpenLines(true);
    }

    void receive(std::string batch) {
        std::string replies;
        m_pipeline.receive(
            std::move(batch), m_reply, [this](std::string_view line) { m_sent.emplace_back(line); },
            replies);
    }
    std::string shown() const { return std::string(m_screen.text().substr(3)); }

    Screen m_screen{"x\r\n"};
    FakeClipboard m_clipboard;
    ReplySettings m_reply{true, "ciao", 0};
    ReceivePipeline m_pipeline{m_screen, m_clipboard};
    std::vector<std::string> m_sent;
};

struct LineEnds {
    const char* name;
    std::string received;
    std::string stored;
    std::size_t bells = 0;
};

class StandardLineEnds : public StandardFormatTest, public testing::WithParamInterface<LineEnds> {};

// Wherever the network cuts the text, into two reads or into single bytes, the stored
// text is the same.
TEST_P(StandardLineEnds, AreReadTheSameWhereverTheTextIsCut) {
    const auto& [name, received, stored, bells] = GetParam();
    // Both ends are included, so one of the two reads is empty in the first and last rounds.
    for (std::size_t cut = 0; cut <= received.size(); ++cut) {
        // Only the screen is put back. The pipeline runs on from round to round, so nothing it
        // carries over from one may alter the next.
        m_screen.replace("x\r\n");
        receive(received.substr(0, cut));
        receive(received.substr(cut));
        EXPECT_EQ(shown(), stored) << "cut at " << cut;
        // The same count is expected in every round, so takeBells() has to reset it as well as
        // return it.
        EXPECT_EQ(m_pipeline.takeBells(), bells) << "cut at " << cut;
    }
    m_screen.replace("x\r\n");
    for (const char byte : received) {
        receive(std::string(1, byte));
    }
    EXPECT_EQ(shown(), stored) << "byte by byte";
}

// The stored texts follow one rule: a line feed ends the line and is stored as "\r\n", while
// carriage returns and NULs are dropped wherever they stand. So "\n\r" is one line end, "\n\r\n"
// is two, and a lone "\r" joins the text around it. Of the other control bytes, tab, escape and
// \x7F stay, and \x07 is removed but counted as a bell. Literals with \0 need the s suffix, or the
// string would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Sequences, StandardLineEnds,
    testing::Values(LineEnds{"CrLf", "uno\r\ndue\r\n", "uno\r\ndue\r\n"},
                    LineEnds{"Lf", "uno\ndue\n", "uno\r\ndue\r\n"},
                    LineEnds{"LfCr", "uno\n\rdue\n\r", "uno\r\ndue\r\n"},
                    LineEnds{"CrNul", "uno\r\0due\r\n"s, "unodue\r\n"},
                    LineEnds{"LoneCr", "uno\rdue\r", "unodue"},
                    LineEnds{"LfCrLfIsTwoLineEnds", "uno\n\r\ndue", "uno\r\n\r\ndue"},
                    LineEnds{"BlankLinesKept", "uno\n\n\r\n  \ndue\n",
                             "uno\r\n\r\n\r\n  \r\ndue\r\n"},
                    LineEnds{"MixedInOneBatch", "a\r\nb\nc\n\rd\r\0e\rf\n\r\ng"s,
                             "a\r\nb\r\nc\r\nde"
                             "f\r\n\r\ng"},
                    LineEnds{"Controls",
                             "a\x07"
                             "b\x08"
                             "c\x01\x1F\x7F"
                             "d\te\x1B[0mf\x07\n",
                             "abc\x7F"
                             "d\te\x1B[0mf\r\n",
                             2},
                    LineEnds{"NothingButControls", "\x07\x08\r\0"s, "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A long read is searched for controls many bytes at a time: each is found wherever it
// falls, beside bytes of 0x7F and above, which are text.
TEST_F(StandardFormatTest, ControlsAreFoundAnywhereInALongRead) {
    const std::string text = "\xE8\x7F\xFF\x80 abc\xE0\xF9 defghij\x9C";
    struct Control {
        std::string sent;
        std::string stored;
        std::size_t bells;
    };
    const Control controls[] = {
        {"\n", "\r\n", 0}, {"\r\n", "\r\n", 0}, {"\a", "", 1}, {"\r", "", 0}, {"\t", "\t", 0}};
    for (const auto& [sent, stored, bells] : controls) {
        for (std::size_t at = 0; at <= text.size(); ++at) {
            m_screen.replace("x\r\n");
            receive(text.substr(0, at) + sent + text.substr(at));
            EXPECT_EQ(shown(), text.substr(0, at) + stored + text.substr(at))
                << testing::PrintToString(sent) << " at " << at;
            EXPECT_EQ(m_pipeline.takeBells(), bells)
                << testing::PrintToString(sent) << " at " << at;
        }
    }
}

// A line the network cuts into many reads is one line in the transcript, found whole,
// and read once by the link catcher and the auto-reply.
TEST_F(StandardFormatTest, LineCutOverManyReadsIsStoredAndReadWhole) {
    const std::string line = "Mario dice: guarda www.esempio.it e poi torna";
    for (const char byte : line) {
        receive(std::string(1, byte));
        EXPECT_EQ(shown(), line.substr(0, shown().size())) << "shown at once";
    }
    EXPECT_TRUE(m_sent.empty()) << "no reply before the line ends";
    // The line feed finishes the line, and only now is it searched for links and triggers. The ">
    // " after it stays open, with no line end added.
    receive("\n> ");
    EXPECT_EQ(shown(), line + "\r\n> ");
    EXPECT_EQ(m_clipboard.text, "www.esempio.it");
    EXPECT_EQ(m_sent, (std::vector<std::string>{"\"ciao\r\n"}));

    // The phrase spans several words that came one byte at a time, so a line end stored between
    // reads would keep it from being found.
    const FoldedPattern pattern("www.esempio.it e poi");
    const auto match = pattern.next(m_screen.text(), 0);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(m_screen.text().substr(match->start, match->end - match->start),
              "www.esempio.it e poi");
}

// A status or echo line never joins the server's open line; the server's next text then
// starts a line of its own. With the format off, an echo continues a prompt as ever.
TEST_F(StandardFormatTest, ClientLinesCloseAnOpenLine) {
    receive("Nome: ");
    PrintEcho(m_screen, "Mario", true);
    receive("Benvenuto\nSalute: ");
    PrintStatus(m_screen, "Connessione chiusa.");
    receive("Mario ti sussurra qualcosa");
    PrintEcho(m_screen, "n", true);
    EXPECT_EQ(shown(), "Nome: \r\n> Mario\r\nBenvenuto\r\nSalute: \r\n\r\n"
                       "*** Connessione chiusa.\r\n\r\nMario ti sussurra qualcosa\r\n> n\r\n");
    // The whisper was read when the echo closed it, at the next received text.
    receive("Piazza\n");
    EXPECT_EQ(m_sent, (std::vector<std::string>{"%Mario ciao\r\n"}));

    // This screen was not told to close open lines, so the echo goes on from the prompt.
    Screen contract("x\r\n");
    contract.append("Nome: ");
    PrintEcho(contract, "Mario", true);
    EXPECT_EQ(contract.text(), "x\r\nNome: > Mario\r\n");
}

// A prompt's end closes an open line; after a line that has already ended (or at the
// very start) it adds no blank line.
TEST_F(StandardFormatTest, PromptEndAddsNoBlankLine) {
    m_pipeline.setTelnet(true);
    receive("\xFF\xF9"
            "Fatto\r\n\xFF\xF9");
    receive("HP:20> \xFF\xF9\xFF\xF9");
    receive("\xFF\xEF");
    receive("fine\n\n\xFF\xF9");
    EXPECT_EQ(shown(), "Fatto\r\nHP:20> \r\nfine\r\n\r\n");
}

TEST_F(StandardFormatTest, ColoursFollowTheTextAcrossReadsAndDroppedBytes) {
    m_pipeline.setColours(true);
    // The dropped "\r\0" must not shift the colour offsets, and the red has to last into the next
    // read, which brings its reset only after "so".
    receive("\x1B[31mro\r\0s"s);
    receive("so\x1B[0m\r\n");
    EXPECT_EQ(shown(), "rosso\r\n");
    const auto& runs = m_screen.colours();
    // "rosso" fills offsets 3 to 7. Offset 8 comes after the reset and must differ, while 7, from
    // the second read, must match 3.
    EXPECT_NE(runs.attributesAt(3).foreground, runs.attributesAt(3 + 5).foreground);
    EXPECT_EQ(runs.attributesAt(3).foreground, runs.attributesAt(3 + 4).foreground);
}

} // namespace
} // namespace vesk

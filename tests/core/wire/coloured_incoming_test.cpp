/*
 * Checks that colour changes stay with their characters while received text is formatted, wrapped
 * and put on the screen. A batch goes through the reader once, and its text is then processed for
 * two screens, of which only one is given the changes. The coloured screen's runs are printed
 * inline for comparison, and the plain screen shows that colours never alter the text. The last
 * test calls FormatBatch directly with a change on every byte.
 */
#include "core/wire/incoming.h"
#include "core/wire/process_incoming.h"

#include "attributes_text.h"
#include "support/fake_clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

std::string esc(std::string_view rest) {
    return "\x1B" + std::string(rest);
}

// A coloured screen beside an uncoloured one that is given the same text: the two
// transcripts must stay byte for byte the same.
class ColouredIncoming : public testing::Test {
protected:
    void receive(std::string_view batch) {
        std::string text;
        AttributeChanges changes;
        m_reader.read(batch, text, changes);
        processIncomingText(m_plain, text, m_clipboard, m_reply, [](std::string_view) {});
        processIncomingText(
            m_screen, text, m_clipboard, m_reply, [](std::string_view) {},
            TextEncoding::Windows1252, &changes);
        EXPECT_EQ(m_screen.text(), m_plain.text());
    }
    std::string shown() const { return withColours(m_screen.text(), m_screen.colours()); }

    AnsiReader m_reader;
    // Both screens start with a line already there, because an empty screen takes its first batch
    // without the usual formatting. The two must always be changed alike.
    Screen m_screen{"x\r\n"};
    Screen m_plain{"x\r\n"};
    FakeClipboard m_clipboard;
    ReplySettings m_reply;
};

struct ColouredCase {
    const char* name;
    std::string received;
    std::string shown;
};

class ColouredIncomingShows : public ColouredIncoming,
                              public testing::WithParamInterface<ColouredCase> {};

TEST_P(ColouredIncomingShows, RunsWhereTheTextLanded) {
    receive(GetParam().received);
    EXPECT_EQ(shown(), GetParam().shown);
}

const std::string k80 = std::string(80, 'a');

// In the wrap case 80 letters are followed by three blanks and "b". The green falls on the second
// blank, which the cut removes, so it moves on to "b". A change with no kept character after it in
// the batch leaves no run: the closing reset after "a" is not shown. If nothing at all is kept,
// even the opening "[]" is missing.
INSTANTIATE_TEST_SUITE_P(
    Formatting, ColouredIncomingShows,
    testing::Values(ColouredCase{"Lines", esc("[31m") + "rosso\r\n" + esc("[32m") + "verde",
                                 "[]x\r\n[fg1]rosso\r\n[fg2]verde\r\n"},
                    ColouredCase{"BlankLineDropped",
                                 "a" + esc("[31m") + "\r\n   \r\n" + esc("[32m") + "\r\n b",
                                 "[]x\r\na\r\n[fg2] b\r\n"},
                    // 80 characters, three spaces cut off each side of the wrap, then "b".
                    ColouredCase{"WrapMovesAChangeInTrimmedBlanksToTheNextCharacter",
                                 k80.substr(0, 78) + esc("[31m") + "aa " + esc("[32m") + "  b",
                                 "[]x\r\n" + k80.substr(0, 78) + "[fg1]aa \r\n[fg2]b\r\n"},
                    ColouredCase{"ChangeInsideAWrappedRow",
                                 esc("[44m") + k80 + "bb" + esc("[0m") + "cc",
                                 "[]x\r\n[bg4]" + k80 + " \r\nbb[]cc\r\n"},
                    ColouredCase{"ChangeAfterTheLastCharacterKept",
                                 esc("[31m") + "a\r\n" + esc("[0m"), "[]x\r\n[fg1]a\r\n"},
                    ColouredCase{"NothingKept", esc("[31m") + "   \r\n", "x\r\n"},
                    ColouredCase{"UnformattedKeepsOffsets",
                                 "!" + esc("[33m") + "Ospite urla\r\n\r\n" + esc("[0m") + "  ",
                                 "[]x\r\n![fg3]Ospite urla\r\n\r\n[]  "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColouredIncoming, ColourCarriesOverBatchesAndTheClientsOwnLinesAreDefault) {
    receive(esc("[31m") + "a");
    // The status goes to both screens, or the comparison in the next receive would fail.
    PrintStatus(m_screen, "M");
    PrintStatus(m_plain, "M");
    // This batch has no sequence of its own. Its red comes from the reader, which still holds it
    // from the first batch, while the status between them shows as default.
    receive("b");
    EXPECT_EQ(shown(), "[]x\r\n[fg1]a\r\n[]\r\n*** M\r\n\r\n[fg1]b\r\n");
}

TEST_F(ColouredIncoming, ClearForgetsTheRuns) {
    receive(esc("[31m") + "a");
    m_screen.replace(" ");
    m_plain.replace(" ");
    // The runs must go with the text they describe, as their offsets would mean nothing in the new
    // one.
    EXPECT_TRUE(m_screen.colours().empty());
    receive(esc("[32m") + "b");
    EXPECT_EQ(shown(), "[] [fg2]b\r\n");
}

TEST_F(ColouredIncoming, EmptyScreenTakesTheTextAsItCame) {
    m_screen.replace("");
    m_plain.replace("");
    receive("a" + esc("[31m") + "\r\n\r\nb");
    // The blank line stays, although formatting would drop it, and the red sits on the CR where it
    // came. Only the closing CR LF is added.
    EXPECT_EQ(shown(), "[]a[fg1]\r\n\r\nb\r\n");
}

TEST(FormatBatch, ChangesFollowTheirCharactersAndLeaveTheOutputAsItIs) {
    const std::string batch = "  a  \r\n\r\n" + std::string(170, 'z') + " \r\nfine";
    // A change at every byte, its colour naming the byte.
    AttributeChanges changes;
    // The batch is 186 bytes long, so each offset fits in the blue part of the colour and can be
    // read back from it.
    for (std::size_t i = 0; i < batch.size(); ++i) {
        changes.push_back(
            {i, TextAttributes{rgbColour(0, 0, static_cast<unsigned>(i)), 0, 0}.key()});
    }
    const std::string out = FormatBatch(batch, TextEncoding::Windows1252, &changes);
    EXPECT_EQ(out, FormatBatch(batch));
    // One change for each character copied ("  a  ", 170 "z", "fine"), on that character.
    ASSERT_EQ(changes.size(), 179u);
    for (const auto& change : changes) {
        // The low byte of the colour is the offset the change had in the batch, so the character
        // there must equal the one it now stands on.
        const std::size_t from = change.attributes().foreground & 0xFF;
        EXPECT_EQ(out[change.offset], batch[from]) << "the change made at " << from;
    }
    EXPECT_EQ(changes.front().offset, 0u);
}

} // namespace
} // namespace vesk

/*
 * Checks that an AnsiReader takes escape sequences out of received bytes and turns the colour and
 * style ones into attribute changes placed at offsets in the remaining text. Most cases are rows
 * of a table, read whole and then cut in two at every byte, since a sequence may be split between
 * batches and the reader must carry it over. Transcript gathers the batches into one text and
 * prints the changes inline, so that expected results can be written as plain strings. Further
 * tests cover repeated sequences, endless ones, reset, large input and reading in place, and the
 * last one checks the palette's colour values.
 */
#include "core/wire/ansi_reader.h"

#include "attributes_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

constexpr std::string_view kEsc = "\x1B";

// The text with each change written where it takes effect. Changes of several batches
// are joined as the transcript joins them: at one offset the last wins, and a change
// to what already holds is no change.
class Transcript {
public:
    void read(AnsiReader& reader, std::string_view batch) {
        // Offsets in the changes count from the start of this batch's text, so the length before
        // reading is needed to place them in the joined text.
        const std::size_t base = m_text.size();
        AttributeChanges changes;
        reader.read(batch, m_text, changes);
        // Each batch must open with a change at offset 0 giving the attributes in force there,
        // even if it is empty or brings no new sequence.
        EXPECT_FALSE(changes.empty());
        EXPECT_EQ(changes.front().offset, 0u);
        for (const auto& c : changes) {
            add(base + c.offset, c.attributes());
        }
    }

    std::string shown() const {
        std::string out;
        std::size_t at = 0;
        for (const auto& c : m_changes) {
            // The text since the previous change goes out first, then the label, so a label stands
            // right before the first character it applies to.
            out += m_text.substr(at, c.offset - at) + describe(c.attributes());
            at = c.offset;
        }
        return out + m_text.substr(at);
    }
    const std::string& text() const { return m_text; }

private:
    void add(std::size_t offset, const TextAttributes& a) {
        // This comes before the comparison below. For "a", red, reset, "b", a red change at 1 is
        // dropped first, and the reset then equals the default set at 0 and adds nothing. Compared
        // the other way round, a needless "[]" would stay before "b".
        if (!m_changes.empty() && m_changes.back().offset == offset) {
            m_changes.pop_back();
        }
        if (!m_changes.empty() && m_changes.back().attributes() == a) {
            return;
        }
        m_changes.push_back({offset, a.key()});
    }

    std::string m_text;
    AttributeChanges m_changes;
};

struct Sequence {
    const char* name;
    std::string received;
    std::string shown;
};

std::string esc(std::string_view rest) {
    return std::string(kEsc) + std::string(rest);
}

class AnsiReaderReads : public testing::TestWithParam<Sequence> {};

TEST_P(AnsiReaderReads, WholeAndCutAtEveryPoint) {
    const std::string& received = GetParam().received;
    {
        AnsiReader reader;
        Transcript whole;
        whole.read(reader, received);
        EXPECT_EQ(whole.shown(), GetParam().shown);
    }
    // The first and last cuts leave one batch empty, and the others fall inside sequences as well
    // as between them. Each cut gets a fresh reader so that no state leaks from the one before.
    for (std::size_t cut = 0; cut <= received.size(); ++cut) {
        AnsiReader reader;
        Transcript split;
        split.read(reader, std::string_view(received).substr(0, cut));
        split.read(reader, std::string_view(received).substr(cut));
        EXPECT_EQ(split.shown(), GetParam().shown) << "cut after " << cut << " bytes";
    }
}

const std::string kTooLong = esc("[" + std::string(60, '1') + ";31m"); // 66 bytes
// Fifty-eight zeros still make the number 0, a reset, so only the length is put to the test, and
// the 31 after them must apply.
const std::string kLongest = esc("[" + std::string(58, '0') + ";31m"); // 64 bytes

// A colour with a part out of range is skipped with all its parts: in 38;2;1;256;3;32 the five
// numbers up to 3 go, and 32 still sets green. Numbers joined by colons belong together, so 4:3 is
// an underline and does not also switch on 3. A control byte or a byte from 80 up ends an
// unfinished sequence and stays in the text, save for ESC, which starts the next one, and BEL,
// which closes a title.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiReaderReads,
    testing::Values(
        Sequence{"PlainText", "Sei in piazza.\r\n", "[]Sei in piazza.\r\n"},
        Sequence{"Foreground", "a" + esc("[31m") + "b", "[]a[fg1]b"},
        Sequence{"Background", esc("[44m") + "b", "[bg4]b"},
        Sequence{"Bright", esc("[91;102m") + "b", "[fg9 bg10]b"},
        Sequence{"BoldAndItsReset", esc("[1;32m") + "a" + esc("[22m") + "b", "[fg2 b]a[fg2]b"},
        Sequence{"UnderlineReverseAndResets",
                 esc("[4;7m") + "a" + esc("[24m") + "b" + esc("[27m") + "c", "[u r]a[r]b[]c"},
        Sequence{"CurlyUnderlineIsUnderlineAndColonZeroIsNone",
                 esc("[4:3m") + "a" + esc("[4:0m") + "b", "[u]a[]b"},
        Sequence{"ResetAndEmptyReset",
                 esc("[31;44m") + "a" + esc("[0m") + "b" + esc("[31m") + "c" + esc("[m") + "d",
                 "[fg1 bg4]a[]b[fg1]c[]d"},
        Sequence{"DefaultColours", esc("[31;44m") + "a" + esc("[39m") + "b" + esc("[49m") + "c",
                 "[fg1 bg4]a[bg4]b[]c"},
        Sequence{"Palette256", esc("[38;5;196;48;5;21m") + "a", "[fg196 bg21]a"},
        Sequence{"Palette256WithColons", esc("[38:5:196m") + "a", "[fg196]a"},
        Sequence{"TrueColour", esc("[38;2;255;128;0;48;2;1;2;3m") + "a", "[fg#ff8000 bg#010203]a"},
        Sequence{"TrueColourWithColonsAndColourSpace",
                 esc("[38:2::255:128:0m") + "a" + esc("[48:2:1:2:3m") + "b",
                 "[fg#ff8000]a[fg#ff8000 bg#010203]b"},
        Sequence{"ExtendedColourThenMore", esc("[38;5;9;4m") + "a", "[fg9 u]a"},
        Sequence{"OutOfRangeColourIgnored",
                 esc("[38;5;300m") + "a" + esc("[38;2;1;256;3;32m") + "b", "[]a[fg2]b"},
        Sequence{"UnknownAttributesIgnored", esc("[5;3;53;31m") + "a", "[fg1]a"},
        Sequence{"SameAttributesTwiceIsOneChange", esc("[31m") + "a" + esc("[31m") + "b",
                 "[fg1]ab"},
        Sequence{"ChangeWithNothingBetweenIsNone", "a" + esc("[31m") + esc("[0m") + "b", "[]ab"},
        Sequence{"OtherCsiRemoved",
                 esc("[2J") + "a" + esc("[10;20H") + "b" + esc("[?25l") + "c" + esc("[1 q") + "d",
                 "[]abcd"},
        Sequence{"PrivateSgrIsNotSgr", esc("[>4;2m") + "a" + esc("[?31m") + "b", "[]ab"},
        Sequence{"OtherEscapesRemoved",
                 esc("(B") + "a" + esc("7") + "b" + esc("]0;titolo\a") + "c" + esc("]2;t") +
                     esc("\\") + "d" + esc("P1$r") + esc("\\") + "e",
                 "[]abcde"},
        Sequence{"CsiByteOf1252IsText",
                 "a\x9B"
                 "31mb",
                 "[]a\x9B"
                 "31mb"},
        Sequence{"LineEndEndsASequenceAndStays", "a" + esc("[31") + "\r\nb" + esc("]0;t\r\n") + "c",
                 "[]a\r\nb\r\nc"},
        Sequence{"HighByteEndsASequenceAndStays", esc("[3\xE8") + "1m" + esc("]t\xFF\xF1"),
                 "[]\xE8"
                 "1m\xFF\xF1"},
        Sequence{"EscEndsASequenceAndStartsTheNext", esc("[3") + esc("[32m") + "a", "[fg2]a"},
        Sequence{"TabEndsASequenceAndStays", esc("[3\t") + "a", "[]\ta"},
        Sequence{"LoneEscAtTheEnd", "a" + std::string(kEsc), "[]a"},
        Sequence{"LongestSequenceApplies", kLongest + "a", "[fg1]a"},
        Sequence{"LongerSequenceIsDroppedWhole", kTooLong + "a", "[]a"},
        Sequence{"LargestNumberApplies", esc("[65535;31m") + "a", "[fg1]a"},
        Sequence{"LargerNumberDropsTheSequence", esc("[65536;31m") + "a", "[]a"},
        Sequence{"ManyChangesOnOneLine", esc("[31m") + "a" + esc("[32m") + "b" + esc("[31m") + "c",
                 "[fg1]a[fg2]b[fg1]c"}),
    [](const auto& info) { return std::string(info.param.name); });

// A sequence met again is taken from the reader's cache of recent ones: it must do what
// it does read byte by byte, whatever the attributes before it.
TEST(AnsiReader, RecentSequencesDoWhatTheyDoByteByByte) {
    // The second start sets every attribute, so that sequences which clear something have
    // something to clear: 22 must take away the bold and leave the rest.
    const std::string before[] = {"", esc("[1;4;7;38;5;200;48;2;1;2;3m")};
    // Among these are colours cut short, such as 38;5 with no index, a colour out of range, and a
    // long row of zeros whose last two numbers must still count.
    const std::string numbers[] = {"",
                                   "0",
                                   "1",
                                   "22",
                                   "1;31",
                                   "4;24",
                                   "7;27",
                                   "39;49",
                                   "38;5;208",
                                   "48;2;9;9;60",
                                   "38;5;300",
                                   "38;2;1;2",
                                   "38;5",
                                   "99;31",
                                   "3",
                                   "31",
                                   "1",
                                   "13",
                                   "0;0;0;0;0;0;0;0;0;0;0;0;0;1;31"};
    const std::string text(40, '.');
    for (const auto& start : before) {
        for (const auto& n : numbers) {
            AnsiReader byteByByte;
            std::string ignored;
            AttributeChanges changes;
            // The sequence is split after its bracket, so this reader never has it whole in one
            // batch and its result serves as the standard.
            byteByByte.read(start + esc("["), ignored, changes);
            byteByByte.read(n + "m", ignored, changes);
            AnsiReader cached;
            for (int time = 1; time <= 2; ++time) {
                // The leading reset brings both rounds to the same attributes a new reader has.
                // Without it the second round would start from what the first one left.
                cached.read(esc("[0m") + start + esc("[" + n + "m") + text, ignored, changes);
                EXPECT_EQ(describe(cached.attributes()), describe(byteByByte.attributes()))
                    << "after \"" << n << "\" read " << time << " times from "
                    << describe(TextAttributes{}) << (start.empty() ? "" : " set first");
            }
        }
    }
}

TEST(AnsiReader, EndlessSequenceKeepsNoStateAndLosesNoText) {
    AnsiReader reader;
    Transcript t;
    t.read(reader, esc("[31m") + "a" + esc("["));
    // 65536 digits, sent 64 times, make a sequence of over four million bytes, far beyond the 64
    // that are accepted. It must be swallowed up to its final m, with the red set earlier still in
    // force.
    const std::string digits(1 << 16, '7');
    for (int i = 0; i < 64; ++i) {
        t.read(reader, digits);
    }
    t.read(reader, "m\r\nriga " + esc("[0m") + "fine");
    EXPECT_EQ(t.shown(), "[fg1]a\r\nriga []fine");
}

TEST(AnsiReader, ResetForgetsTheColoursAndTheSequenceUnderWay) {
    AnsiReader reader;
    Transcript t;
    t.read(reader, esc("[1;31m") + "a" + esc("[3"));
    reader.reset();
    EXPECT_TRUE(reader.attributes().isDefault());
    // Had the "ESC [ 3" survived the reset, these bytes would complete it as a switch to green.
    // After the reset "2m" is ordinary text.
    t.read(reader, "2mb");
    EXPECT_EQ(t.shown(), "[fg1 b]a[]2mb");
}

TEST(AnsiReader, AMillionChangesInOneLineKeepEveryCharacter) {
    std::string received;
    for (int i = 0; i < 1000000; ++i) {
        received += esc(i % 2 == 0 ? "[31m" : "[32m");
        received.push_back(static_cast<char>('a' + i % 26));
    }
    AnsiReader reader;
    std::string text;
    AttributeChanges changes;
    reader.read(received, text, changes);
    ASSERT_EQ(text.size(), 1000000u);
    EXPECT_EQ(text.substr(0, 3), "abc");
    // The first sequence stands at offset 0, where the batch's opening change also belongs. The
    // two must come out as one, or there would be 1000001.
    EXPECT_EQ(changes.size(), 1000000u);
    EXPECT_EQ(changes.back().offset, 999999u);
}

// Text between codes is moved down over the codes taken out before it, in blocks: every
// length of text, so that an ESC falls at every place of a block, in a batch read where
// it lies.
TEST(AnsiReader, TextOfEveryLengthBetweenCodesKeepsItsPlace) {
    for (std::size_t gap = 1; gap <= 40; ++gap) {
        std::string received;
        std::string expected;
        for (int k = 0; k < 4; ++k) {
            // Colours alternate 1, 2, 1, 2, so each code is a real change and must be reported.
            const std::string colour = std::to_string(1 + k % 2);
            std::string text;
            for (std::size_t i = 0; i < gap; ++i) {
                // Each run starts seven letters further on (a, h, o, v), so a block copied from
                // the wrong place shows up as wrong letters.
                text.push_back(static_cast<char>('a' + (k * 7 + i) % 26));
            }
            received += esc("[3" + colour + "m") + text;
            expected += "[fg" + colour + "]" + text;
        }
        received += esc("]0;titolo\a") + "fine";
        expected += "fine";
        AnsiReader reader;
        AttributeChanges changes;
        // This overload shortens received itself. From here on it holds only the text, and the
        // offsets in changes refer to it.
        reader.read(received, changes);
        std::size_t at = 0;
        std::string shown;
        for (const auto& c : changes) {
            shown += received.substr(at, c.offset - at) + describe(c.attributes());
            at = c.offset;
        }
        shown += received.substr(at);
        EXPECT_EQ(shown, expected) << "text of " << gap << " bytes between codes";
    }
}

TEST(XtermPalette, MatchesXtermDefaults) {
    EXPECT_EQ(xtermRgb(1), 0xCD0000u);
    EXPECT_EQ(xtermRgb(12), 0x5C5CFFu);
    EXPECT_EQ(xtermRgb(16), 0x000000u);
    EXPECT_EQ(xtermRgb(196), 0xFF0000u);
    // From 16 to 231 the colours form a cube of six levels a side: 110 - 16 = 94 = 2 * 36 + 3 * 6
    // + 4, and levels 2, 3 and 4 are 87, AF and D7.
    EXPECT_EQ(xtermRgb(110), 0x87AFD7u);
    EXPECT_EQ(xtermRgb(232), 0x080808u);
    // The greys from 232 climb by 10 from 8, so 255 gives 8 + 23 * 10 = 238, or EE.
    EXPECT_EQ(xtermRgb(255), 0xEEEEEEu);
    // Bold brightens the first eight colours only.
    EXPECT_EQ(resolveRgb(paletteColour(1), true), 0xFF0000u);
    EXPECT_EQ(resolveRgb(paletteColour(9), true), 0xFF0000u);
    EXPECT_EQ(resolveRgb(paletteColour(100), true), xtermRgb(100));
    EXPECT_EQ(resolveRgb(rgbColour(1, 2, 3), true), 0x010203u);
}

} // namespace
} // namespace vesk

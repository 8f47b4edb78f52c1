/*
 * Pins down which lines AutoReply sends for a batch of game text, and whom whisperSender takes as
 * the whisperer. Speech, found by "dice", is answered with a quote mark and the reply text; a
 * whisper, found by "sussurra", with "%", the sender and the text, or with "!" when shouting. Both
 * suites are tables of named rows run through one parameterized test each.
 */
#include "core/game/auto_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// One batch with the lines expected back. shout is a number rather than a flag because any value
// but 0 must count as shouting. The name becomes part of the test's name, so it has to be unique
// in its suite and hold no spaces or punctuation.
struct Reply {
    const char* name;
    std::string batch;
    int shout;
    std::vector<std::string> sent;
};

class AutoReplyLines : public testing::TestWithParam<Reply> {};

TEST_P(AutoReplyLines, AreSentInOrder) {
    const ReplySettings settings{true, "R", GetParam().shout};
    EXPECT_EQ(AutoReply(GetParam().batch, settings), GetParam().sent);
}

using Lines = std::vector<std::string>;

// The sender comes from the start of the whole batch, not from the whispering line: in
// SpeechThenWhisper the second answer goes to Ospite although Altro whispers. The trigger is
// matched inside words too, so "indice" counts as speech, but not in another case. When no sender
// is found the line keeps its "%" and space, as in "% R".
INSTANTIATE_TEST_SUITE_P(
    Batches, AutoReplyLines,
    testing::Values(
        Reply{"WhisperedBack", "Ospite ti sussurra 'ci sei?'\r\n", 0, Lines{"%Ospite R\r\n"}},
        Reply{"Shouted", "Ospite ti sussurra 'ci sei?'\r\n", 1, Lines{"!R\r\n"}},
        Reply{"AnyNonZeroShouts", "Ospite ti sussurra 'ci sei?'\r\n", 7, Lines{"!R\r\n"}},
        Reply{"Speech", "Ospite dice 'ciao'\r\n", 0, Lines{"\"R\r\n"}},
        Reply{"SpeechWhenShouting", "Ospite dice 'ciao'\r\n", 1, Lines{"\"R\r\n"}},
        Reply{"RankTitleSender", "mago Ospite ti sussurra 'ci sei?'\r\n", 0, Lines{"% R\r\n"}},
        Reply{"TitlesAreCaseSensitive", "Mago Ospite ti sussurra 'ci sei?'\r\n", 0,
              Lines{"%Mago R\r\n"}},
        Reply{"ColonAfterSussurra", "Ospite ti sussurra: ci sei?\r\n", 0, Lines{"% R\r\n"}},
        Reply{"SenderIsTheBatchFirstWord", "Sei nella piazza.\r\nOspite ti sussurra 'ci sei?'\r\n",
              0, Lines{"%Sei R\r\n"}},
        Reply{"SpeechThenWhisper", "Ospite dice 'ciao'\r\nAltro ti sussurra 'ehi'\r\n", 0,
              Lines{"\"R\r\n", "%Ospite R\r\n"}},
        Reply{"CapitalDice", "Dice Ospite: ciao\r\n", 0, Lines{}},
        Reply{"DiceInsideAWord", "Un indice antico\r\n", 1, Lines{"\"R\r\n"}},
        // A trigger cut in two by the wrapping is not found.
        Reply{"WrappedTrigger", "Ospite ti \r\nsussurra 'ehi'\r\n", 0, Lines{}},
        Reply{"NoTrigger", "Sei nella piazza.\r\n", 0, Lines{}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same batch gives two lines when replies are on, so an empty result here comes from the
// switch alone.
TEST(AutoReply, SendsNothingWhileOff) {
    const ReplySettings off{false, "R", 0};
    EXPECT_TRUE(AutoReply("Ospite dice 'ciao'\r\nAltro ti sussurra 'ehi'\r\n", off).empty());
}

TEST(AutoReply, EmptyTextStillAnswers) {
    const auto batch = "Ospite dice 'ciao'\r\nAltro ti sussurra 'ehi'\r\n";
    // Only the text is empty: the prefix, the space after the name and the line end are still
    // sent.
    EXPECT_EQ(AutoReply(batch, {true, "", 0}), (Lines{"\"\r\n", "%Ospite \r\n"}));
    EXPECT_EQ(AutoReply(batch, {true, "", 1}), (Lines{"\"\r\n", "!\r\n"}));
}

struct Sender {
    const char* name;
    std::string batch;
    std::string sender;
};

class WhisperSenders : public testing::TestWithParam<Sender> {};

TEST_P(WhisperSenders, AreFound) {
    EXPECT_EQ(whisperSender(GetParam().batch), GetParam().sender);
}

// "sussurra" must stand as a word of its own once line ends are removed: followed by CR LF and
// 'ehi' it becomes "sussurra'ehi'" and no sender is found. A leading space makes the first word
// empty.
INSTANTIATE_TEST_SUITE_P(
    Batches, WhisperSenders,
    testing::Values(Sender{"Plain", "Ospite ti sussurra 'ehi'", "Ospite"},
                    Sender{"SussurraAtTheEnd", "Ospite ti sussurra", "Ospite"},
                    Sender{"SussurraFollowedByLineEnd", "Ospite ti sussurra\r\n'ehi'", ""},
                    Sender{"LeadingSpace", " Ospite ti sussurra 'ehi'", ""},
                    Sender{"NoSpaceAtAll", "sussurra", "sussurra"},
                    // The title test comes before the line ends are removed.
                    Sender{"LineEndInTheFirstWord", "\r\nmago ti sussurra 'ehi'", "mago"}),
    [](const auto& info) { return std::string(info.param.name); });

// A title in first place gives an empty sender; the name after it is not used instead.
TEST(whisperSender, EveryRankTitleIsDropped) {
    for (const char* title :
         {"apprendista", "prestidigitatore", "esaminatore", "indovino", "divinatore", "preveggente",
          "stregone", "fattucchiere", "negromante", "evocatore", "incantatore", "ammaliatore",
          "illusionista", "mago", "creatore"}) {
        EXPECT_EQ(whisperSender(std::string(title) + " Ospite ti sussurra 'ehi'"), "") << title;
    }
}

} // namespace
} // namespace vesk

/*
 * Passes single input lines to parseCommand() and compares the verb, target and text that come
 * back. One parameterised test runs over a table of lines, and a separate test covers the
 * directions, which the table has no column for.
 */
#include "practice-server/command.h"

#include <gtest/gtest.h>

#include <string>

namespace practice {
namespace {

struct CommandCase {
    std::string line;
    Verb verb;
    std::string target;
    std::string text;
};

// GoogleTest finds this function by argument-dependent lookup and names a failing case by its
// escaped line instead of dumping the struct's bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.line);
}

class PracticeCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(PracticeCommand, ReadsTheLine) {
    const CommandCase& c = GetParam();
    const Command command = parseCommand(c.line);
    EXPECT_EQ(command.verb, c.verb);
    EXPECT_EQ(command.target, c.target);
    EXPECT_EQ(command.text, c.text);
}

// Spaces before the sign and around the text are dropped, but a sign without text still yields its
// verb, with empty text. The explicit length 12 keeps the NUL inside the control byte case: NUL,
// 0xFF and ESC vanish there, the tab becomes a space, and "[2J" stays as harmless text.
INSTANTIATE_TEST_SUITE_P(
    Lines, PracticeCommand,
    testing::Values(
        CommandCase{"", Verb::Nothing, "", ""}, CommandCase{"   ", Verb::Nothing, "", ""},
        CommandCase{"\"ciao", Verb::Say, "", "ciao"},
        CommandCase{"  \" ciao a tutti  ", Verb::Say, "", "ciao a tutti"},
        CommandCase{"\"", Verb::Say, "", ""},
        CommandCase{"%Ospite testo lungo", Verb::Whisper, "Ospite", "testo lungo"},
        CommandCase{"%Ospite", Verb::Whisper, "Ospite", ""},
        CommandCase{"%Ospite ", Verb::Whisper, "Ospite", ""},
        // An automatic reply to a whisper without sender starts "% ".
        CommandCase{"% ciao", Verb::Whisper, "", "ciao"},
        CommandCase{"!aiuto", Verb::Shout, "", "aiuto"}, CommandCase{"!", Verb::Shout, "", ""},
        CommandCase{"guarda", Verb::Look, "", ""},
        CommandCase{"GUARDA intorno", Verb::Look, "", ""}, CommandCase{"look", Verb::Look, "", ""},
        CommandCase{"parla", Verb::Talk, "", ""},
        CommandCase{"sussurrami", Verb::WhisperMe, "", ""},
        CommandCase{"aiuto", Verb::Help, "", ""}, CommandCase{"chi", Verb::Who, "", ""},
        CommandCase{"esci", Verb::Quit, "", ""}, CommandCase{"salta", Verb::Unknown, "", ""},
        CommandCase{"w", Verb::Unknown, "", ""}, CommandCase{"pero'", Verb::Unknown, "", ""},
        // Control bytes and IAC never reach what is said back to others.
        CommandCase{std::string("\"a\0b\xFF\x1B[2Jc\td", 12), Verb::Say, "", "ab[2Jc d"},
        CommandCase{"\"citt\xE0 vecchia", Verb::Say, "", "citt\xE0 vecchia"}));

// Short and full words both count, and case does not matter: "NE" gives the same kind of result as
// "ne".
TEST(PracticeCommandMove, ReadsEveryDirection) {
    for (const char* word : {"n", "s", "e", "o", "ne", "no", "se", "so", "Nord", "sudest"}) {
        const Command command = parseCommand(word);
        EXPECT_EQ(command.verb, Verb::Move) << word;
    }
    EXPECT_EQ(parseCommand("so").direction, Direction::SO);
    EXPECT_EQ(parseCommand("NE").direction, Direction::NE);
}

} // namespace
} // namespace practice

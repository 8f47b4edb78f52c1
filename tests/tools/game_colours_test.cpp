/*
 * Checks that colouring adds escape sequences and leaves the text itself alone. One test colours a
 * composed scene with colourGameText() and looks for the exact codes of each kind of line; the
 * other measures how densely a coloured flood changes colour.
 */
#include "practice-server/chatter.h"
#include "practice-server/flood_text.h"
#include "practice-server/game_colours.h"
#include "practice-server/world.h"

#include <gtest/gtest.h>

#include <string>

namespace practice {
namespace {

// The text less every escape sequence the game writes (ESC [ ... m).
std::string withoutCodes(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1B') {
            // Moves to the closing 'm', and the loop's ++i steps past it. In "\x1B[1;36mA" i goes
            // from 0 to 6, and 'A' at 7 is the next byte kept.
            i = text.find('m', i);
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

TEST(PracticeColours, ColourEachKindOfLineAndKeepTheText) {
    const Room& square = rooms()[kStartRoom];
    const std::string text = describeRoom(kStartRoom) + "> " + sayLine("Lucia", "ciao") +
                             whisperLine("Ghita", "psst") + "Ospite urla 'ehi'\r\n> ";
    const std::string coloured = colourGameText(text);
    EXPECT_EQ(withoutCodes(coloured), text);
    // A line that follows a prompt gets its colour after the "> ". In the speech line, code 22
    // ends the bold of the name while the yellow lasts until the reset.
    for (const std::string& part :
         {"\x1B[1;36m" + std::string(square.name) + "\x1B[0m\r\n",
          "\x1B[38;5;250m" + std::string(square.description) + "\x1B[0m\r\n",
          std::string("\x1B[32mUscite:"),
          std::string("> \x1B[1;33mLucia\x1B[22m dice 'ciao'\x1B[0m"),
          std::string("\x1B[38;2;255;110;199mGhita ti sussurra"),
          std::string("\x1B[31mOspite urla 'ehi'\x1B[0m\r\n> ")}) {
        EXPECT_NE(coloured.find(part), std::string::npos) << part;
    }
    EXPECT_TRUE(coloured.ends_with("\r\n> "));
}

TEST(PracticeColours, FloodChangesColourAboutEveryThirtyBytes) {
    FloodText flood(3, kMebibyte, true);
    std::string text;
    for (std::string next = flood.next(4096); !next.empty(); next = flood.next(4096)) {
        text += next;
    }
    ASSERT_EQ(text.size(), kMebibyte);
    std::size_t changes = 0;
    for (char c : text) {
        changes += c == '\x1B' ? 1 : 0;
    }
    // Every ESC counts as a change. For 1048576 bytes, 34952 of them would give 30, in the middle
    // of the accepted range.
    const std::size_t every = text.size() / changes;
    EXPECT_GE(every, 20u);
    EXPECT_LE(every, 40u);
    EXPECT_NE(text.find("\x1B[38;2;200;120;40m"), std::string::npos);
}

} // namespace
} // namespace practice

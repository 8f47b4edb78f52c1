/*
 * Plays short scripts against the practice server's game and checks the GMCP messages it queues
 * beside the text. A line goes in through receive(); takeOutput() and takeGmcp() then hand back
 * what has gathered for that player, so a test empties both before the step it wants to look at.
 * The last test leaves the game aside and counts the vitals messages inside a generated flood.
 */
#include "practice-server/flood_text.h"
#include "practice-server/game.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace practice {
namespace {

// The JSON starts one space after the package name: for "Char.Vitals", 11 characters, at offset
// 12. A wrong prefix is reported with the whole message, but parsing still goes on.
nlohmann::json body(const std::string& message, std::string_view package) {
    EXPECT_TRUE(message.starts_with(std::string(package) + ' ')) << message;
    return nlohmann::json::parse(message.substr(package.size() + 1));
}

// With no message it returns -1 rather than read an empty list; the size check has failed the test
// by then.
int hp(Game& game, PlayerId player) {
    const auto messages = game.takeGmcp(player);
    EXPECT_EQ(messages.size(), 1U);
    return messages.empty() ? -1 : body(messages.back(), "Char.Vitals")["hp"].get<int>();
}

std::string send(Game& game, PlayerId player, std::string_view line) {
    game.receive(player, std::string(line) + "\r\n");
    return game.takeOutput(player);
}

TEST(PracticeGmcp, VitalsFallInAFightAndComeBackWithRest) {
    Game game(7, LineReader::kDefaultLimit, true);
    const PlayerId me = game.join();
    game.takeOutput(me);
    EXPECT_EQ(hp(game, me), GmcpPlay::kMostHp);
    EXPECT_NE(send(game, me, "combatti").find("Combatti contro un ratto"), std::string::npos);
    const int wounded = hp(game, me);
    EXPECT_LT(wounded, GmcpPlay::kMostHp);
    for (int i = 0; i < 40; ++i) {
        send(game, me, "combatti");
        // Emptied after each fight, or the hp() below would find more than one message.
        game.takeGmcp(me);
    }
    EXPECT_NE(send(game, me, "combatti").find("allo stremo"), std::string::npos);
    EXPECT_EQ(hp(game, me), 1);
    send(game, me, "riposa");
    // Rest gives back 40 points here: 1 becomes 41.
    EXPECT_EQ(hp(game, me), 41);

    Game plain(7);
    const PlayerId other = plain.join();
    plain.takeOutput(other);
    EXPECT_EQ(send(plain, other, "combatti"), "Non capisco.\r\n> ");
    EXPECT_TRUE(plain.takeGmcp(other).empty());
}

// Both channels in turn, each message valid JSON in UTF-8 and shown as a line too.
TEST(PracticeGmcp, CharactersTalkOnTwoChannels) {
    for (const bool colour : {false, true}) {
        Game game(7, LineReader::kDefaultLimit, true, colour);
        const PlayerId me = game.join();
        game.takeOutput(me);
        game.takeGmcp(me);
        std::set<std::string> channels;
        for (int i = 0; i < 6; ++i) {
            game.chatter(me);
            const std::string output = game.takeOutput(me);
            const auto messages = game.takeGmcp(me);
            ASSERT_EQ(messages.size(), 1U);
            const auto talk = body(messages[0], "Comm.Channel.Text");
            const auto channel = talk["channel"].get<std::string>();
            channels.insert(channel);
            EXPECT_NE(output.find("[" + channel + "] " + talk["talker"].get<std::string>()),
                      std::string::npos)
                << output;
            EXPECT_EQ(talk["text"].get<std::string>().find('\x1B') != std::string::npos, colour);
        }
        EXPECT_EQ(channels, (std::set<std::string>{"chiacchiere", "gilda"}));
    }
}

TEST(PracticeGmcp, FloodSendsVitalsEveryHundredLines) {
    FloodText flood(1, kMebibyte, false, vesk::TextEncoding::Windows1252, true);
    std::string text;
    for (std::string piece = flood.next(65536); !piece.empty(); piece = flood.next(65536)) {
        text += piece;
    }
    EXPECT_EQ(text.size(), kMebibyte);
    std::size_t lines = 0;
    std::size_t vitals = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ++lines;
    }
    // Two literals, because in one the C of Char would be read as a third digit of \xC9.
    const std::string start = "\xFF\xFA\xC9"
                              "Char.Vitals {";
    for (std::size_t at = text.find(start); at != std::string::npos;
         at = text.find(start, at + 1)) {
        ++vitals;
    }
    // The flood may end between two vitals: 10,050 lines allow 100 or 101 of them.
    EXPECT_NEAR(static_cast<double>(vitals), static_cast<double>(lines) / 100.0, 1.0);
}

} // namespace
} // namespace practice

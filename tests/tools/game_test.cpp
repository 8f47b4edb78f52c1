/*
 * Plays the game without a network: bytes go in through receive() and each player's pending text
 * comes out through takeOutput(). Taking the output also empties it, so tests take it after a join
 * or another player's action to keep old text out of the next comparison. The fixture covers
 * replies, walking and what other players hear, and the later tests build their own games to check
 * limits, random bytes and seeded chatter.
 */
#include "practice-server/game.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace practice {
namespace {

class PracticeGame : public testing::Test {
protected:
    // Throws the greeting away, so that the first send() returns only the reply to its own line.
    void SetUp() override { game.takeOutput(me); }

    // Returns everything pending for the player, which includes text that other players caused
    // since the last take.
    std::string send(PlayerId player, std::string_view line) {
        game.receive(player, std::string(line) + "\r\n");
        return game.takeOutput(player);
    }

    // Must be declared before me, whose initialiser already calls join() on it.
    Game game{7};
    PlayerId me = game.join();
};

// What the client reacts to: replies of the game itself must never look like speech.
void expectNoTrigger(const std::string& text) {
    // Looks for the bare word anywhere in the text. The player's own echo passes, as "Tu dici"
    // does not contain "dice".
    EXPECT_EQ(text.find("dice"), std::string::npos) << text;
    EXPECT_EQ(text.find("ti sussurra"), std::string::npos) << text;
}

TEST_F(PracticeGame, AnswersEachCommand) {
    struct Case {
        const char* line;
        std::string reply;
    };
    const Case cases[] = {
        {"\"ciao", "Tu dici 'ciao'\r\n> "},
        {"%Ospite testo", "Sussurri a Ospite 'testo'\r\n> "},
        {"!testo", "Urli 'testo'\r\n> "},
        {"salta", "Non capisco.\r\n> "},
        {"", "> "},
        {"\"", "Cosa vuoi dire?\r\n> "},
        {"%Ospite", "Cosa vuoi dire a Ospite?\r\n> "},
        {"% ciao", "A chi? Scrivi %nome e il testo.\r\n> "},
        {"!", "Cosa vuoi urlare?\r\n> "},
        {"chi", "Giocano ora: Viandante1.\r\n> "},
        {"guarda", describeRoom(kStartRoom) + "> "},
        {"l", describeRoom(kStartRoom) + "> "},
    };
    // All lines run in one game, one after the other. None of them moves the player, so the room
    // described at the end is still the start room.
    for (const Case& c : cases) {
        EXPECT_EQ(send(me, c.line), c.reply) << c.line;
    }
}

TEST_F(PracticeGame, GreetingAndHelpDoNotLookLikeSpeech) {
    const PlayerId other = game.join();
    const std::string welcome = game.takeOutput(other);
    EXPECT_NE(welcome.find(describeRoom(kStartRoom)), std::string::npos);
    EXPECT_TRUE(welcome.ends_with("\r\n> "));
    expectNoTrigger(welcome);
    expectNoTrigger(game.takeOutput(me));
    const std::string help = send(me, "aiuto");
    EXPECT_TRUE(help.starts_with("Comandi:\r\n"));
    expectNoTrigger(help);
}

TEST_F(PracticeGame, WalksTheEightDirectionsAndBack) {
    struct Way {
        const char* go;
        const char* room;
        const char* back;
    };
    const Way ways[] = {
        {"n", "Porta Nord", "s"},
        {"s", "Molo Vecchio", "n"},
        {"e", "Taverna del Cinghiale", "o"},
        {"o", "Bottega del Fabbro", "e"},
        {"ne", "Chiostro di San Marco", "so"},
        {"no", "Torre di Guardia", "se"},
        {"se", "Vicolo dei Pescatori", "no"},
        {"so", "Orto delle Erbe", "ne"},
    };
    // Each round ends back in the square, where the next one starts. One wrong step can therefore
    // make the following rows fail too.
    for (const Way& way : ways) {
        const std::string there = send(me, way.go);
        EXPECT_TRUE(there.starts_with(std::string(way.room) + "\r\n")) << way.go << ": " << there;
        EXPECT_TRUE(there.ends_with("\r\n> ")) << way.go;
        EXPECT_TRUE(send(me, way.back).starts_with("Piazza del Mercato\r\n")) << way.back;
    }
}

TEST_F(PracticeGame, RefusesAWayOffTheMap) {
    send(me, "nord");
    EXPECT_EQ(send(me, "n"), "Non puoi andare da quella parte.\r\n> ");
    // Looking again shows that the refused step left the player in the room.
    EXPECT_TRUE(send(me, "guarda").starts_with("Porta Nord\r\n"));
}

// The steps build on each other: both players start in one room, part, and meet again to the
// north. Each takeOutput() also clears the way for the next check, so leaving one out would mix
// two events.
TEST_F(PracticeGame, OtherPlayersHearWhatConcernsThem) {
    const PlayerId you = game.join();
    game.takeOutput(you);
    EXPECT_EQ(game.takeOutput(me), "Viandante2 arriva.\r\n> ");

    send(me, "\"ciao");
    EXPECT_EQ(game.takeOutput(you), "Viandante1 dice 'ciao'\r\n> ");
    // The name is typed in lower case and still reaches Viandante2.
    send(me, "%viandante2 psst");
    EXPECT_EQ(game.takeOutput(you), "Viandante1 ti sussurra 'psst'\r\n> ");
    // A whisper to somebody else must leave this player with no output at all, not even a new
    // prompt.
    send(me, "%Ospite psst");
    EXPECT_EQ(game.takeOutput(you), "");

    send(me, "n");
    EXPECT_EQ(game.takeOutput(you), "Viandante1 va verso nord.\r\n> ");
    send(me, "\"ehi");
    EXPECT_EQ(game.takeOutput(you), "") << "speech stays in its room";
    send(me, "!aiuto");
    EXPECT_EQ(game.takeOutput(you), "Viandante1 urla 'aiuto'\r\n> ") << "a shout reaches all";
    // The first player moved north earlier, so this step brings the two together and the arrival
    // is announced there.
    send(you, "n");
    EXPECT_EQ(game.takeOutput(me), "Viandante2 arriva.\r\n> ");

    game.leave(me);
    EXPECT_EQ(game.takeOutput(you), "Viandante1 lascia il gioco.\r\n> ");
    EXPECT_EQ(send(you, "chi"), "Giocano ora: Viandante2.\r\n> ");
    game.receive(me, "guarda\r\n"); // a player who left is ignored
    EXPECT_EQ(game.takeOutput(me), "");
}

TEST_F(PracticeGame, CharactersSpeakAndWhisperLinksOnRequest) {
    const char* const markers[] = {"www.", "http://", "@", "tel:", "www."};
    for (const char* marker : markers) {
        const std::string said = send(me, "parla");
        EXPECT_TRUE(said.starts_with("Ospite dice '")) << said;
        EXPECT_TRUE(said.ends_with("'\r\n> ")) << said;
        EXPECT_NE(said.find(marker), std::string::npos) << said;

        const std::string whispered = send(me, "sussurrami");
        EXPECT_NE(whispered.find(" ti sussurra '"), std::string::npos) << whispered;
        EXPECT_TRUE(whispered.ends_with("'\r\n> ")) << whispered;
        EXPECT_NE(whispered.find(marker), std::string::npos) << whispered;
    }
    send(me, "e");
    EXPECT_TRUE(send(me, "parla").starts_with("Lucia dice '")) << "the room's resident speaks";
}

TEST_F(PracticeGame, SaysGoodbyeAndThenListensNoMore) {
    // Both lines arrive in one call. The second gets no answer, and no prompt follows the goodbye.
    game.receive(me, "esci\r\nguarda\r\n");
    EXPECT_EQ(game.takeOutput(me), "Arrivederci, Viandante1!\r\n");
    EXPECT_TRUE(game.closing(me));
    // Neither chatter nor a further command may add output once the player is closing.
    game.chatter(me);
    EXPECT_EQ(send(me, "guarda"), "");
}

TEST(PracticeGameInput, DropsAnOverlongLineAndGoesOn) {
    Game game(1, 64);
    const PlayerId me = game.join();
    game.takeOutput(me);
    // No line end has come yet, but the 1000 bytes exceed the limit of 64, so the complaint is
    // sent at once.
    game.receive(me, std::string(1000, 'a'));
    EXPECT_EQ(game.takeOutput(me), "Riga troppo lunga, l'ho scartata.\r\n> ");
    // "bbb" is still the tail of the dropped line and is swallowed up to its line end; only
    // "guarda" is answered.
    game.receive(me, "bbb\r\nguarda\r\n");
    EXPECT_EQ(game.takeOutput(me), describeRoom(kStartRoom) + "> ");
}

// Whatever a client sends, the game answers with text: no control byte other than the line
// end and no IAC byte ever reaches another client.
TEST(PracticeGameInput, SurvivesRandomBytes) {
    Game game(3);
    const PlayerId a = game.join();
    const PlayerId b = game.join();
    // Fixed seeds for both the game and the bytes make a failing round repeatable.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 200, '\0');
        for (char& c : bytes) {
            // Often a command's first sign or a line end, so that lines get run.
            const char signs[] = {'"', '%', '!', '\r', '\n', ' ', 'n'};
            // About one byte in three comes from signs, which has no terminating NUL, so sizeof
            // gives exactly its 7 entries.
            c = random() % 3 == 0 ? signs[random() % sizeof signs]
                                  : static_cast<char>(random() % 256);
        }
        game.receive(round % 2 == 0 ? a : b, bytes);
        // Both outputs are read each round, because speech and shouts from one player show up at
        // the other.
        for (const PlayerId player : {a, b}) {
            for (const char c : game.takeOutput(player)) {
                // Without the cast, bytes from 0x80 up could be negative where char is signed and
                // would fail the comparison with 0x20.
                const auto byte = static_cast<unsigned char>(c);
                ASSERT_TRUE(c == '\r' || c == '\n' || (byte >= 0x20 && byte != 0xFF))
                    << "byte " << int(byte) << " in round " << round;
            }
        }
    }
}

TEST(PracticeGameChatter, SpeaksAndWhispersWithEveryKindOfLinkTheSameWayForASeed) {
    Game first(42);
    Game second(42);
    const PlayerId p1 = first.join();
    const PlayerId p2 = second.join();
    first.takeOutput(p1);
    second.takeOutput(p2);
    std::string all;
    for (int i = 0; i < 200; ++i) {
        first.chatter(p1);
        second.chatter(p2);
        const std::string remark = first.takeOutput(p1);
        // Compared after every remark, so the test stops at the first one where the two games
        // part.
        ASSERT_EQ(remark, second.takeOutput(p2));
        EXPECT_TRUE(remark.ends_with("'\r\n> ")) << remark;
        EXPECT_TRUE(remark.find(" dice '") != std::string::npos ||
                    remark.find(" ti sussurra '") != std::string::npos)
            << remark;
        all += remark;
    }
    // A single remark need not hold every kind, so the markers are searched in all 200 together.
    for (const char* marker : {"www.", "http://", "@", "tel:", "Ospite dice '", "ti sussurra"}) {
        EXPECT_NE(all.find(marker), std::string::npos) << marker;
    }
}

} // namespace
} // namespace practice

#pragma once

#include "chatter.h"
#include "command.h"
#include "gmcp_play.h"
#include "line_reader.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace practice {

using PlayerId = int;

// The whole game, without sockets: players join, send bytes and collect what the game has
// for them. Every answer ends with the prompt, which has no line end.
class Game {
public:
    static constexpr std::string_view kPrompt = "> ";

    // With gmcp, every player has vitals and hears the channels (GmcpPlay); the colour
    // is that of the channels' text.
    explicit Game(std::uint32_t seed, std::size_t lineLimit = LineReader::kDefaultLimit,
                  bool gmcp = false, bool colour = false);

    // Greets the new player in the square; the others there see them arrive.
    PlayerId join();
    void leave(PlayerId id);

    // Bytes as the client sent them: any bytes, in any pieces.
    void receive(PlayerId id, std::string_view bytes);
    // A character speaks or whispers to the player now.
    void chatter(PlayerId id);

    std::string takeOutput(PlayerId id);
    // The GMCP messages for the player since the last call ("Package {json}").
    std::vector<std::string> takeGmcp(PlayerId id);
    // The client has just agreed to GMCP: the vitals as they stand go to it.
    void gmcpStarted(PlayerId id);
    // The player said goodbye: the connection ends once their output is sent.
    bool closing(PlayerId id) const;

private:
    struct Player {
        std::string name;
        int room = kStartRoom;
        LineReader reader;
        std::string output;
        std::size_t talkTurn = 0;
        std::size_t whisperTurn = 0;
        bool closing = false;
        std::optional<GmcpPlay> gmcp;
        std::vector<std::string> messages;
    };

    void run(Player& player, const Command& command);
    void move(Player& player, Direction direction);
    void whisper(Player& player, const Command& command);
    // Appends `text` and a fresh prompt to the output of everyone but `from` who `inRoom`
    // (or everyone, with -1).
    void tellOthers(const Player& from, int inRoom, std::string_view text);
    Player* find(std::string_view name);

    std::size_t m_lineLimit;
    std::map<PlayerId, Player> m_players;
    PlayerId m_nextId = 1;
    Chatter m_chatter;
    bool m_gmcp;
    bool m_colour;
    std::uint32_t m_seed;
};

} // namespace practice

#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace practice {

// What --gmcp adds to one player's game: vitals that fall in a fight and come back with
// rest, and the two channels on which the game's characters talk. Text is the game's
// Windows-1252; the messages are GMCP's ("Package {json}", UTF-8), each to go in a
// subnegotiation of its own.
class GmcpPlay {
public:
    static constexpr int kMostHp = 150;
    static constexpr int kMostMp = 80;

    explicit GmcpPlay(std::uint32_t seed);

    // Char.Vitals as they stand.
    std::string vitals() const;
    // The fight's line for the player; the vitals change.
    std::string fight();
    // The rest's line; the vitals come back.
    std::string rest();
    // A character talks on a channel, the two in turn: the line for the transcript and
    // the Comm.Channel.Text message, its text coloured with ANSI codes when asked.
    struct Talk {
        std::string line;
        std::string message;
    };
    Talk talk(bool colour);

private:
    std::mt19937 m_random;
    int m_hp = kMostHp;
    int m_mp = kMostMp;
    std::size_t m_turn = 0;
};

} // namespace practice

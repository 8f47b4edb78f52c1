#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace practice {

// The eight directions the game's maps use; o is west ("ovest").
enum class Direction { N, S, E, O, NE, NO, SE, SO };

// Accepts the short forms the Guemap walker sends (n, so, ...) and the words written out
// (nord, sudovest, ...), in lower case.
std::optional<Direction> parseDirection(std::string_view word);
std::string_view directionWord(Direction direction); // "nord", "sudovest", ...

// Texts are Windows-1252 bytes; descriptions are one line longer than 80 characters, so
// the client has something to wrap.
struct Room {
    std::string_view name;
    std::string_view description;
    std::string_view resident; // the character who lives here
};

inline constexpr int kRoomCount = 9;
inline constexpr int kStartRoom = 4; // the square in the middle of the map

const std::array<Room, kRoomCount>& rooms();

// The room reached from `room` going `direction`, if there is a way.
std::optional<int> exitFrom(int room, Direction direction);

// Name, description, who is here and the exits, each line ending with CR LF.
std::string describeRoom(int room);

} // namespace practice

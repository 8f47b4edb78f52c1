#pragma once

#include "world.h"

#include <string>
#include <string_view>

namespace practice {

enum class Verb {
    Nothing, // an empty line: only the prompt again
    Move,
    Look,
    Say,       // "testo
    Whisper,   // %Nome testo
    Shout,     // !testo
    Talk,      // "parla": the room's resident says a line with a link at once
    WhisperMe, // "sussurrami": a character whispers a line with a link at once
    Fight,     // "combatti": with --gmcp, the vitals fall
    Rest,      // "riposa": with --gmcp, they come back
    Help,
    Who,
    Quit,
    Unknown,
};

struct Command {
    Verb verb = Verb::Nothing;
    Direction direction = Direction::N; // for Move
    std::string target;                 // for Whisper
    std::string text;                   // for Say, Whisper and Shout
};

// Control bytes and 0xFF never reach a command, so nothing a player types can be sent back
// to another client as a telnet command or a line end.
Command parseCommand(std::string_view line);

} // namespace practice

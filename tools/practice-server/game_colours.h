#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace practice {

// The game's text as a colourful MUD sends it, with ANSI codes: room names bold cyan,
// descriptions in a 256-colour grey, exits green, speech yellow with the speaker bold,
// whispers magenta in 24-bit colour, shouts red. Lines are known by their form; every
// other line, and the prompt, stay as they are.
std::string colourGameText(std::string_view text);

// Besides that, a change of colour at the first space `every` bytes after the last change
// (the game's own included), walking through the 8 colours, 256-colour, 24-bit, underline
// and reverse: the flood of a game that colours every word.
std::string colourEveryFewWords(std::string_view text, std::size_t every);

} // namespace practice

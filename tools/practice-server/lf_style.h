#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace practice {

// --lf: the game's text as many MUD servers send it rather than with CR LF. Line ends
// take turns among LF, LF CR, CR NUL LF (RFC 854's carriage return, then a bare LF) and
// CR LF; the first text a player gets opens with a paragraph of 200 characters and a
// blank line after it; the server then sends each text in two reads, cut inside a line.
class LfStyle {
public:
    // A line of 200 characters, words of Italian text.
    static std::string_view longLine();

    // The game's CR LF text in this style.
    std::string restyle(std::string_view text);
    // Where to cut a restyled text into two reads: inside its first line longer than a
    // few characters, or in its middle.
    static std::size_t cutPoint(std::string_view text);

private:
    std::size_t m_turn = 0;
    bool m_greeted = false;
};

} // namespace practice

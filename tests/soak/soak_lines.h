#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The soak's marked lines, as its game writes them and its player reads them back:
// "S<seq> <payload> E<seq>", the sequence number at both ends so that a line cut, joined
// or doubled shows.
namespace soak {

inline std::string mark(char side, std::uint64_t seq) {
    char text[24];
    std::snprintf(text, sizeof text, "%c%010llu", side, static_cast<unsigned long long>(seq));
    return text;
}

inline std::string markedLine(std::uint64_t seq, std::string_view payload) {
    return mark('S', seq) + ' ' + std::string(payload) + ' ' + mark('E', seq) + "\r\n";
}

inline std::string plainPayload(std::uint64_t seq) {
    return "la guardia ti osserva in silenzio, turno " + std::to_string(seq % 97);
}

// A line that the player's rules hide.
inline std::string hiddenPayload(std::uint64_t seq) {
    return "una voce nascosta sussurra " + std::to_string(seq % 89);
}

inline std::string colourPayload(std::uint64_t seq) {
    return "alfa \x1b[1;31mrosso\x1b[0m beta \x1b[32mverde " + std::to_string(seq % 13) +
           "\x1b[0m gamma";
}

// Accents and the euro sign in UTF-8.
inline std::string utf8Payload(std::uint64_t seq) {
    return "citt\xC3\xA0 perch\xC3\xA9 cos\xC3\xAC \xE2\x82\xAC" + std::to_string(seq % 31);
}

inline std::string floodPayload(std::uint64_t seq) {
    return "Un vento freddo scende dai monti e porta con s\xE9 l'odore della neve; lontano "
           "qualcuno batte il ferro, e la locanda si riempie di voci stanche. Turno " +
           std::to_string(seq % 1009);
}

// The bytes a player may type, as the game echoes them.
inline std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(b >= 0x20 && b < 0x7F ? c : '?');
    }
    return out;
}

} // namespace soak

/*
 * Turns a line typed by a player into a Command, without keeping any state between lines. The line
 * is cleaned and trimmed, then its first character decides between speech, shout and whisper;
 * failing these, its first word is tried as a direction and then in the word table. An empty line
 * keeps the default verb, Nothing.
 */
#include "command.h"

#include <array>
#include <utility>

namespace practice {

namespace {

// Bytes from 0x80 to 0xFE pass, so accented letters survive in either encoding. A tab becomes a
// blank, which keeps the words around it apart.
std::string printable(std::string_view line) {
    std::string text;
    text.reserve(line.size());
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\t') {
            text.push_back(' ');
        } else if (byte >= 0x20 && byte != 0x7F && byte != 0xFF) {
            text.push_back(c);
        }
    }
    return text;
}

// The result is a view into the argument, whose storage must outlive it.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string lowerAscii(std::string_view word) {
    std::string lower(word);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

constexpr std::array<std::pair<std::string_view, Verb>, 14> kWords{{
    {"guarda", Verb::Look},
    {"g", Verb::Look},
    {"look", Verb::Look},
    {"l", Verb::Look},
    {"parla", Verb::Talk},
    {"sussurrami", Verb::WhisperMe},
    {"combatti", Verb::Fight},
    {"riposa", Verb::Rest},
    {"aiuto", Verb::Help},
    {"help", Verb::Help},
    {"chi", Verb::Who},
    {"who", Verb::Who},
    {"esci", Verb::Quit},
    {"quit", Verb::Quit},
}};

} // namespace

Command parseCommand(std::string_view line) {
    // This string has to stay alive for the whole function, since text and rest point into it.
    const std::string clean = printable(line);
    const std::string_view text = trimmed(clean);
    Command command;
    if (text.empty()) {
        return command;
    }
    const std::string_view rest = text.substr(1);
    switch (text.front()) {
    case '"':
        command.verb = Verb::Say;
        command.text = trimmed(rest);
        return command;
    case '!':
        command.verb = Verb::Shout;
        command.text = trimmed(rest);
        return command;
    case '%': {
        // The name follows the sign directly, as the client's automatic reply writes it.
        command.verb = Verb::Whisper;
        const auto space = rest.find(' ');
        // Without a blank the whole rest is the name and the text stays empty. "%Anna ciao" gives
        // "Anna" and "ciao"; "% Anna" gives an empty name.
        command.target = rest.substr(0, space);
        if (space != std::string_view::npos) {
            command.text = trimmed(rest.substr(space));
        }
        return command;
    }
    default:
        break;
    }
    // Words after the first are ignored: "guarda nord" is a plain Look.
    const std::string word = lowerAscii(text.substr(0, text.find(' ')));
    if (const auto direction = parseDirection(word)) {
        command.verb = Verb::Move;
        command.direction = *direction;
        return command;
    }
    command.verb = Verb::Unknown;
    // The names in the table are distinct, so at most one entry replaces Unknown.
    for (const auto& [name, verb] : kWords) {
        if (word == name) {
            command.verb = verb;
        }
    }
    return command;
}

} // namespace practice

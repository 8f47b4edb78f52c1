#pragma once

#include "core/text/text_encoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// A saved game: where it is and the options its connections use. Texts are UTF-8.
struct World {
    std::string name;
    std::string host;
    std::string port;
    bool tls = false;
    bool telnet = false;
    TextEncoding encoding = TextEncoding::Windows1252;
    bool ansiColours = false;
    bool recordSession = false;
    // The standard text mode; kept and carried even where the client has no such mode.
    bool standardText = true;
    // Lines sent right after connecting, such as a character's name. Never a password:
    // the file is plain text.
    std::vector<std::string> login;

    bool operator==(const World&) const = default;
};

inline constexpr std::size_t kWorldNameMaxLength = 40;

// 1 to 40 characters, each a letter (of any alphabet), a digit, a space, '-' or '_', with
// no space at either end. Qt's INI writer escapes what the file's syntax needs.
bool validWorldName(std::string_view name);
// A port of 1 to 65535 in decimal digits alone.
bool worldPortUsable(std::string_view port);

} // namespace vesk

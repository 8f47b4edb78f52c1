/*
 * Checks the name and the port of a saved game before they are used. Both checks work on the text
 * alone and answer false for bad input, empty text included. The name is decoded one UTF-8
 * character at a time, and each character is tested against ranges of code points.
 */
#include "core/session/world.h"

#include "core/session/connect_fields.h"
#include "core/text/utf8_text.h"

#include <string>

namespace vesk {
namespace {

bool nameCharacter(char32_t code) {
    if (code < 0x80) {
        return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
               (code >= '0' && code <= '9') || code == ' ' || code == '-' || code == '_';
    }
    // Without a character database: the letters of the alphabets in use lie from U+00C0
    // on, outside the signs, punctuation, symbols, surrogates and private use below.
    const bool sign = code == 0xD7 || code == 0xF7;
    // The euro sign, U+20AC, falls in the first range and is refused; U+00E9 is in none and
    // passes.
    const bool punctuation =
        (code >= 0x2000 && code <= 0x2BFF) || (code >= 0x3000 && code <= 0x303F);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool privateUse = (code >= 0xE000 && code <= 0xF8FF) || code >= 0xF0000;
    const bool special = (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xFFF0 && code <= 0xFFFF);
    return code >= 0xC0 && code <= 0x10FFFF && !sign && !punctuation && !surrogate && !privateUse &&
           !special;
}

} // namespace

bool worldPortUsable(std::string_view port) {
    if (port.empty() || port.size() > kPortMaxLength ||
        port.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    // The checks above leave digits only, and the length limit keeps std::stoi from overflowing
    // and throwing. Zeros in front are read as decimal.
    const int value = std::stoi(std::string(port));
    return value >= 1 && value <= 65535;
}

bool validWorldName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') {
        return false;
    }
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size();) {
        const Utf8Char c = utf8CharAt(name, at);
        // Overlong forms are not the character they decode to.
        const bool overlong = (c.size == 2 && c.code < 0x80) || (c.size == 3 && c.code < 0x800) ||
                              (c.size == 4 && c.code < 0x10000);
        // A size of 0 must end the loop, since it would never advance.
        if (c.size == 0 || overlong || !nameCharacter(c.code)) {
            return false;
        }
        at += c.size;
        ++characters;
    }
    // The limit counts code points, not bytes: 40 two-byte letters fit in 80 bytes.
    return characters <= kWorldNameMaxLength;
}

} // namespace vesk

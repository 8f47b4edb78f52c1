#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

// The length of the well-formed UTF-8 character at text[at] (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when the bytes there are not one.
std::size_t wellFormedUtf8At(std::string_view text, std::size_t at);

// text itself when it is well-formed UTF-8; otherwise a copy in `scratch` in which each
// byte that begins no well-formed character is U+FFFD. Both matching engines read only
// well-formed UTF-8.
std::string_view wellFormedUtf8(std::string_view text, std::string& scratch);

// The number of characters in well-formed UTF-8 text.
std::size_t utf8Characters(std::string_view text);

} // namespace vesk

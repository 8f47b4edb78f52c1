#pragma once

#include <string>
#include <string_view>

namespace vesk {

// The wrapping rule step by step as written for the game client: pieces of 80
// characters, each trimmed of spaces, each after the first prefixed with " " CR LF, the
// whole trimmed of spaces. FormatBatch wraps every line longer than 80 characters so.
std::string WrapLine(std::string_view line);

} // namespace vesk

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The game's lines of a saved transcript or log, in UTF-8, as they arrived: read as UTF-8
// when the file has the byte order mark or is well-formed UTF-8, else as Windows-1252;
// the client's own lines ("*** " status, "> " echo) left out; the rows that the 80-column
// wrap cut (each but the last ending with its space) joined back into their line.
std::vector<std::string> readLogLines(std::string_view fileBytes);

} // namespace vesk

#include "game_colours.h"

#include "world.h"

#include <array>

namespace practice {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kReset = "\x1B[0m";

bool isRoomName(std::string_view line) {
    for (const Room& room : rooms()) {
        if (line == room.name) {
            return true;
        }
    }
    return false;
}

bool isDescription(std::string_view line) {
    for (const Room& room : rooms()) {
        if (line == room.description) {
            return true;
        }
    }
    return false;
}

void appendColoured(std::string& out, std::string_view line) {
    // Text that follows a prompt shares its line: the prompt keeps its own look.
    while (line.starts_with("> ")) {
        out.append("> ");
        line.remove_prefix(2);
    }
    const auto wrap = [&](std::string_view code) { out.append(code).append(line).append(kReset); };
    if (isRoomName(line)) {
        wrap("\x1B[1;36m");
    } else if (isDescription(line)) {
        wrap("\x1B[38;5;250m");
    } else if (line.starts_with("Uscite:")) {
        wrap("\x1B[32m");
    } else if (line.find(" ti sussurra '") != std::string_view::npos) {
        wrap("\x1B[38;2;255;110;199m");
    } else if (const auto says = line.find(" dice '"); says != std::string_view::npos) {
        out.append("\x1B[1;33m").append(line.substr(0, says)).append("\x1B[22m");
        out.append(line.substr(says)).append(kReset);
    } else if (line.find(" urla '") != std::string_view::npos) {
        wrap("\x1B[31m");
    } else {
        out.append(line);
    }
}

} // namespace

std::string colourGameText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    while (!text.empty()) {
        const auto end = text.find(kCrLf);
        appendColoured(out, text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        out.append(kCrLf);
        text.remove_prefix(end + kCrLf.size());
    }
    return out;
}

std::string colourEveryFewWords(std::string_view text, std::size_t every) {
    static constexpr std::array<std::string_view, 10> kChanges{
        "\x1B[31m",    "\x1B[1;32m", "\x1B[38;5;208m",
        "\x1B[0;34m",  "\x1B[4;36m", "\x1B[38;2;200;120;40m",
        "\x1B[24;45m", "\x1B[7m",    "\x1B[27;93;49m",
        "\x1B[0m"};
    const std::string coloured = colourGameText(text);
    std::string out;
    out.reserve(coloured.size() + coloured.size() / 4);
    std::size_t since = 0;
    std::size_t turn = 0;
    for (const char c : coloured) {
        out.push_back(c);
        // The count runs from the last change, the game's own ones included.
        since = c == '\x1B' ? 1 : since + 1;
        if (c == ' ' && since >= every) {
            out.append(kChanges[turn++ % kChanges.size()]);
            since = 0;
        }
    }
    return out;
}

} // namespace practice

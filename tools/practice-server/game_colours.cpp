#include "game_colours.h"

#include "world.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// Where `pattern`, which ends in a quote, first occurs in line: found from the line's
// few quotes instead of its many spaces.
std::size_t findQuoted(std::string_view line, std::string_view pattern) {
    for (auto quote = line.find('\''); quote != std::string_view::npos;
         quote = line.find('\'', quote + 1)) {
        if (line.substr(0, quote + 1).ends_with(pattern)) {
            return quote + 1 - pattern.size();
        }
    }
    return std::string_view::npos;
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
    } else if (findQuoted(line, " ti sussurra '") != std::string_view::npos) {
        wrap("\x1B[38;2;255;110;199m");
    } else if (const auto says = findQuoted(line, " dice '"); says != std::string_view::npos) {
        out.append("\x1B[1;33m").append(line.substr(0, says)).append("\x1B[22m");
        out.append(line.substr(says)).append(kReset);
    } else if (findQuoted(line, " urla '") != std::string_view::npos) {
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
    // The count of bytes since the last change (or the last ESC, as the game's own codes
    // count as changes) runs from `from`; the next change follows the first space that
    // closes `every` bytes. The text is copied in whole stretches between the changes
    // into room made beforehand, so that the flood is made about as fast as the client
    // reads it.
    constexpr char kEsc = '\x1B';
    const std::size_t longest = std::ranges::max(kChanges, {}, &std::string_view::size).size();
    const std::size_t span = std::max<std::size_t>(every, 1) - 1;
    std::string out(coloured.size() + (coloured.size() / (span + 1) + 1) * longest, '\0');
    char* to = out.data();
    const auto put = [&to](std::string_view part) {
        std::memcpy(to, part.data(), part.size());
        to += part.size();
    };
    const std::string_view source = coloured;
    std::size_t from = 0;
    std::size_t copied = 0;
    std::size_t turn = 0;
    std::size_t esc = source.find(kEsc, 1);
    while (true) {
        const std::size_t space = source.find(' ', from + span);
        if (space == std::string_view::npos) {
            break;
        }
        if (esc < space) {
            from = esc;
            esc = source.find(kEsc, from + 1);
            continue;
        }
        put(source.substr(copied, space + 1 - copied));
        put(kChanges[turn++ % kChanges.size()]);
        copied = space + 1;
        from = space + 1;
        if (esc <= from) {
            esc = source.find(kEsc, from + 1);
        }
    }
    put(source.substr(copied));
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

} // namespace practice

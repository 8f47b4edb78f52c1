/*
 * Locates the macro text file, loads it whole and cuts its bytes into the names and lines a macro
 * run needs. The path functions look only at the disk, the text functions only at the bytes passed
 * in, and no state is kept, so each call splits the content afresh. Listing names and picking
 * lines to send both go through splitMacroLines, so they agree on where a line ends.
 */
#include "core/game/macro_file.h"

#include <array>
#include <fstream>
#include <system_error>

namespace vesk {
namespace {

constexpr char kHeaderMark = '#';

// With an error_code the query does not throw: a path that cannot be examined counts as no
// directory, and the open that follows decides.
bool isDirectory(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_directory(file, error);
}

} // namespace

std::filesystem::path macroFilePath(const std::filesystem::path& programFolder) {
    return programFolder / "vesk.txt";
}

std::filesystem::path macroFolder(const std::filesystem::path& programFolder,
                                  const std::filesystem::path& userDataFolder) {
    std::error_code error;
    // An empty data folder is ruled out before the join, or the path would be plain "vesk.txt",
    // looked up in the current directory.
    if (std::filesystem::exists(macroFilePath(programFolder), error) || userDataFolder.empty() ||
        !std::filesystem::exists(macroFilePath(userDataFolder), error)) {
        return programFolder;
    }
    return userDataFolder;
}

bool probeMacroFile(const std::filesystem::path& file) {
    // A folder opens for reading on some systems but is no macro file.
    if (isDirectory(file)) {
        return false;
    }
    const std::ifstream stream(file, std::ios::binary);
    return stream.is_open();
}

std::optional<std::string> readFileBytes(const std::filesystem::path& file) {
    if (isDirectory(file)) {
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream.is_open()) {
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 8192> buffer{};
    // A short last block fails the read but leaves gcount above 0, so both are tested: 10000 bytes
    // arrive as 8192, then 1808, then 0, which ends the loop.
    while (stream.read(buffer.data(), buffer.size()) || stream.gcount() > 0) {
        bytes.append(buffer.data(), static_cast<std::size_t>(stream.gcount()));
    }
    // Reaching the end sets eofbit and failbit but not badbit, so only a real read error discards
    // the bytes.
    if (stream.bad()) {
        return std::nullopt;
    }
    return bytes;
}

std::vector<std::string> splitMacroLines(std::string_view content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(content.substr(start));
            break;
        }
        lines.emplace_back(content.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one line end: "a\r\n\nb" gives "a", "" and "b".
        if (content[end] == '\r' && start < content.size() && content[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

std::vector<std::string> ReadMacroNames(std::string_view content) {
    std::vector<std::string> names;
    for (const std::string& line : splitMacroLines(content)) {
        if (!line.empty() && line.front() == kHeaderMark) {
            names.push_back(line.substr(1));
        }
    }
    return names;
}

std::vector<std::string> macroLinesToSend(std::string_view content, std::string_view name) {
    std::vector<std::string> toSend;
    bool sending = false;
    for (const std::string& line : splitMacroLines(content)) {
        // Comes before the start test, so a second header with the same name closes sending and
        // reopens it below, and the header itself is not sent.
        if (sending && !line.empty() && line.front() == kHeaderMark) {
            sending = false;
        }
        if (sending) {
            toSend.push_back(line);
        }
        // Any non-empty line, header or not, starts sending when its text after the
        // first character is the name: "agiro" starts "giro" on the next line.
        if (!line.empty() && std::string_view(line).substr(1) == name) {
            sending = true;
        }
    }
    return toSend;
}

} // namespace vesk

#include "core/game/macro_file.h"
#include "fuzz_support.h"

#include <algorithm>

using namespace vesk;
using namespace vesk::fuzz;

// Input: the macro name typed in the dialog up to the first LF, then the file's bytes.

namespace {

bool isHeader(std::string_view line) {
    return !line.empty() && line.front() == '#';
}

// CR LF, a lone CR and a lone LF each end one line.
std::size_t countLineEnds(std::string_view content) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\n' || content[i] == '\r') {
            ++count;
            if (content.compare(i, kCrLf.size(), kCrLf) == 0) {
                ++i;
            }
        }
    }
    return count;
}

void checkLines(std::string_view content, const std::vector<std::string>& lines) {
    std::string joined;
    for (const auto& line : lines) {
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        joined += line;
    }
    std::string expected(content);
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](char c) { return c == '\r' || c == '\n'; }),
                   expected.end());
    FUZZ_CHECK(joined == expected);
    const bool openLastLine = !content.empty() && content.back() != '\n' && content.back() != '\r';
    FUZZ_CHECK(lines.size() == countLineEnds(content) + (openLastLine ? 1 : 0));
}

// The runner sends a command line when the nearest earlier line that is a header or
// names the macro does name it: that line turned sending on, and nothing after it
// turned sending off.
std::vector<std::string> expectedRun(const std::vector<std::string>& lines, std::string_view name) {
    std::vector<std::string> expected;
    bool nearestNamesMacro = false;
    for (const std::string& line : lines) {
        if (!isHeader(line) && nearestNamesMacro) {
            expected.push_back(line);
        }
        if (!line.empty() && std::string_view(line).substr(1) == name) {
            nearestNamesMacro = true;
        } else if (isHeader(line)) {
            nearestNamesMacro = false;
        }
    }
    return expected;
}

void checkRun(const std::vector<std::string>& lines, std::string_view content,
              std::string_view name) {
    const auto sent = macroLinesToSend(content, name);
    FUZZ_CHECK(sent == expectedRun(lines, name));
    // Header lines are never sent, and lines go out in file order.
    auto next = lines.begin();
    for (const auto& line : sent) {
        FUZZ_CHECK(!isHeader(line));
        next = std::find(next, lines.end(), line);
        FUZZ_CHECK(next != lines.end());
        ++next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = bytesOf(data, size);
    const auto nameEnd = std::min(input.find('\n'), input.size());
    const auto typedName = input.substr(0, nameEnd);
    const auto content = input.substr(std::min(nameEnd + 1, input.size()));

    const auto lines = splitMacroLines(content);
    checkLines(content, lines);

    const auto names = ReadMacroNames(content);
    std::vector<std::string> headers;
    for (const auto& line : lines) {
        if (isHeader(line)) {
            headers.push_back(line.substr(1));
        }
    }
    FUZZ_CHECK(names == headers);

    checkRun(lines, content, typedName);
    // A few names picked from the list, as the dialog offers them.
    for (std::size_t i = 0; i < names.size() && i < 4; ++i) {
        checkRun(lines, content, names[i]);
    }
    return 0;
}

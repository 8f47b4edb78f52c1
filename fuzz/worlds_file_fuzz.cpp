#include "core/session/worlds_file.h"
#include "fuzz_support.h"

#include <string>
#include <vector>

using namespace vesk;
using namespace vesk::fuzz;

// Input: the text of a worlds file as an INI reader would hand it over: "[section]" lines
// start a section, "key=value" lines are its values, "\n" in a value is a line break.

namespace {

std::vector<IniEntry> entriesOf(std::string_view text) {
    std::vector<IniEntry> entries;
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        std::string value;
        const std::string_view written = line.substr(equals + 1);
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (written[i] == '\\' && i + 1 < written.size() && written[i + 1] == 'n') {
                value += '\n';
                ++i;
            } else {
                value += written[i];
            }
        }
        entries.push_back({section, std::string(line.substr(0, equals)), value});
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const WorldsRead read = readWorlds(entriesOf(bytesOf(data, size)), World{});
    for (const World& world : read.worlds) {
        // Only usable worlds are kept, and each reads back as itself from what it writes.
        FUZZ_CHECK(validWorldName(world.name));
        FUZZ_CHECK(!world.host.empty());
        FUZZ_CHECK(worldPortUsable(world.port));
        std::vector<IniEntry> written;
        for (const auto& [key, value] : worldKeys(world)) {
            written.push_back({worldSection(world.name), key, value});
        }
        const WorldsRead again = readWorlds(written, World{});
        FUZZ_CHECK(again.problems == 0);
        FUZZ_CHECK(again.worlds.size() == 1 && again.worlds.front() == world);
    }
    return 0;
}

/*
 * Converts between the entries of an INI file and the list of saved worlds. Reading groups entries
 * by section name, starts each world from the caller's defaults, lets each known key overwrite one
 * field, and removes unusable worlds once all entries are in. Writing yields the section name and
 * the key and value pairs that the reading side understands. Both directions share the key
 * constants below.
 */
#include "core/session/worlds_file.h"

#include "core/game/settings_values.h"
#include "core/session/connect_fields.h"

#include <algorithm>
#include <map>
#include <optional>

namespace vesk {
namespace {

// These are the spellings stored in users' files. Changing one makes readKey treat the old key as
// unknown, so the saved value is passed over without being counted as a problem.
constexpr std::string_view kHost = "Host";
constexpr std::string_view kPort = "Porta";
constexpr std::string_view kTls = "TLS";
constexpr std::string_view kTelnet = "ProtocolloTelnet";
constexpr std::string_view kEncoding = "Codifica";
constexpr std::string_view kColours = "ColoriAnsi";
constexpr std::string_view kRecord = "RegistraSessione";
constexpr std::string_view kStandardText = "FormatoStandard";
constexpr std::string_view kLogin = "Accesso";

// Splits at line feeds and drops empty lines: "a\r\n\nb" gives "a" and "b".
std::vector<std::string> splitLines(std::string_view value) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= value.size()) {
        // Without a further line feed the line runs to the end of the value, and start then moves
        // past size(), which ends the loop.
        const std::size_t end = std::min(value.find('\n', start), value.size());
        std::string line(value.substr(start, end - start));
        // A file edited on Windows ends its lines with CR LF.
        while (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    return lines;
}

// Reads one key into the world; false when its value is not one the key takes.
bool readKey(World& world, std::string_view key, std::string_view value) {
    // An unreadable flag leaves the field untouched, so the value from the defaults stays.
    const auto flag = [&](bool& into) {
        const auto read = parseOptionFlag(value);
        if (read) {
            into = *read;
        }
        return read.has_value();
    };
    // Host and port are taken as they are; usable() judges them after all entries have been read.
    if (key == kHost) {
        world.host = value;
        return true;
    }
    if (key == kPort) {
        world.port = value;
        return true;
    }
    if (key == kTls) {
        return flag(world.tls);
    }
    if (key == kTelnet) {
        return flag(world.telnet);
    }
    if (key == kColours) {
        return flag(world.ansiColours);
    }
    if (key == kRecord) {
        return flag(world.recordSession);
    }
    if (key == kStandardText) {
        return flag(world.standardText);
    }
    if (key == kEncoding) {
        const auto encoding = parseEncoding(value);
        if (encoding) {
            world.encoding = *encoding;
        }
        return encoding.has_value();
    }
    if (key == kLogin) {
        // Replaces the lines rather than adding to them, so if the key is repeated the last one
        // counts.
        world.login = splitLines(value);
        return true;
    }
    // Keys of later versions are kept in the file and left alone.
    return true;
}

bool usable(const World& world) {
    return validWorldName(world.name) && !world.host.empty() &&
           world.host.size() <= kHostMaxLength && worldPortUsable(world.port);
}

} // namespace

WorldsRead readWorlds(const std::vector<IniEntry>& entries, const World& defaults) {
    WorldsRead read;
    std::map<std::string, std::size_t, std::less<>> places;
    for (const IniEntry& entry : entries) {
        if (!entry.section.starts_with(kWorldSectionPrefix)) {
            continue;
        }
        const std::string name = entry.section.substr(kWorldSectionPrefix.size());
        // The size before the push is the index the new world will get. Indexes stay valid while
        // the vector grows, where pointers would not, and they let entries of one section be apart
        // from each other.
        auto [place, added] = places.try_emplace(name, read.worlds.size());
        if (added) {
            // Options come from the defaults, but host, port and login lines are cleared: a
            // section without a host must be found unusable, not connect to the default one.
            World world = defaults;
            world.name = name;
            world.host.clear();
            world.port.clear();
            world.login.clear();
            read.worlds.push_back(std::move(world));
        }
        if (!readKey(read.worlds[place->second], entry.key, entry.value)) {
            ++read.problems;
        }
    }
    // Removal waits until the loop is over because it shifts the indexes held in the map. The
    // worlds that stay keep their order.
    const auto unusable = std::remove_if(read.worlds.begin(), read.worlds.end(),
                                         [](const World& world) { return !usable(world); });
    // Counted before erase, which invalidates the iterator. A world with one unreadable flag and
    // port "0" adds two problems in all.
    read.problems += static_cast<std::size_t>(read.worlds.end() - unusable);
    read.worlds.erase(unusable, read.worlds.end());
    return read;
}

std::string worldSection(std::string_view name) {
    return std::string(kWorldSectionPrefix) + std::string(name);
}

// Each option is written even when it equals the default, so changed defaults don't alter a saved
// world.
std::vector<std::pair<std::string, std::string>> worldKeys(const World& world) {
    const auto flag = [](bool on) { return std::string(formatOptionFlag(on)); };
    std::string login;
    for (const std::string& line : world.login) {
        if (!login.empty()) {
            login += '\n';
        }
        login += line;
    }
    std::vector<std::pair<std::string, std::string>> keys = {
        {std::string(kHost), world.host},
        {std::string(kPort), world.port},
        {std::string(kTls), flag(world.tls)},
        {std::string(kTelnet), flag(world.telnet)},
        {std::string(kEncoding), std::string(formatEncoding(world.encoding))},
        {std::string(kColours), flag(world.ansiColours)},
        {std::string(kRecord), flag(world.recordSession)},
        {std::string(kStandardText), flag(world.standardText)},
    };
    // Leaving the key out loses nothing, as readWorlds starts every world without login lines.
    if (!login.empty()) {
        keys.emplace_back(std::string(kLogin), login);
    }
    return keys;
}

} // namespace vesk

#pragma once

#include "core/session/world.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

// One value of the worlds file as an INI reader hands it over, unescaped, in UTF-8.
struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

struct WorldsRead {
    // In the order of the file's sections.
    std::vector<World> worlds;
    // Sections of worlds or values that could not be used; nothing is dropped from the
    // file for it, but the player is told once.
    std::size_t problems = 0;
};

inline constexpr std::string_view kWorldSectionPrefix = "mondo.";

// The worlds in the entries of mondi.ini: one section "mondo.NAME" a world. A value that
// cannot be read takes the default and counts as a problem; a world with an unusable
// name, host or port is left out and counts as one. Sections of other names are ignored.
WorldsRead readWorlds(const std::vector<IniEntry>& entries, const World& defaults);

// The section and the keys, in their written forms, that hold the world.
std::string worldSection(std::string_view name);
std::vector<std::pair<std::string, std::string>> worldKeys(const World& world);

} // namespace vesk

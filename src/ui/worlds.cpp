/*
 * Holds the worlds in memory beside a store that keeps them on file. load fills the list from the
 * store; save and remove write to the store first and change the list once that write succeeded,
 * so a failed write leaves the list as it was. find returns a pointer into the list, which a later
 * load, save or remove may leave dangling.
 */
#include "ui/worlds.h"

#include "core/session/connect_fields.h"

#include <algorithm>

namespace vesk {

Worlds::Worlds(WorldsStore& store, QObject* parent) : QObject(parent), m_store(store) {}

bool Worlds::load(const World& defaults) {
    const WorldsFileContent content = m_store.read();
    WorldsRead read = readWorlds(content.entries, defaults);
    m_worlds = std::move(read.worlds);
    emit changed();
    return content.readable && read.problems == 0;
}

const World* Worlds::find(std::string_view name) const {
    const auto it = std::find_if(m_worlds.begin(), m_worlds.end(),
                                 [&](const World& world) { return world.name == name; });
    return it == m_worlds.end() ? nullptr : &*it;
}

Worlds::SaveResult Worlds::save(const World& world, std::string_view previousName) {
    if (!validWorldName(world.name)) {
        return SaveResult::BadName;
    }
    if (world.host.empty() || world.host.size() > kHostMaxLength) {
        return SaveResult::BadHost;
    }
    if (!worldPortUsable(world.port)) {
        return SaveResult::BadPort;
    }
    // A world keeping its own name is no clash: Alfa saved over Alfa passes, Alfa renamed to a
    // listed Beta does not.
    if (world.name != previousName && find(world.name) != nullptr) {
        return SaveResult::NameTaken;
    }
    // A rename from Alfa to Beta passes Alfa's section to the store along with the new one; a new
    // world or an unchanged name passes an empty string.
    const std::string previousSection = previousName.empty() || previousName == world.name
                                            ? std::string()
                                            : worldSection(previousName);
    if (!m_store.write(previousSection, worldSection(world.name), worldKeys(world))) {
        return SaveResult::WriteFailed;
    }
    const auto previous =
        std::find_if(m_worlds.begin(), m_worlds.end(), [&](const World& existing) {
            return !previousName.empty() && existing.name == previousName;
        });
    if (previous != m_worlds.end()) {
        *previous = world;
    } else {
        m_worlds.push_back(world);
    }
    emit changed();
    return SaveResult::Saved;
}

bool Worlds::remove(std::string_view name) {
    const auto it = std::find_if(m_worlds.begin(), m_worlds.end(),
                                 [&](const World& world) { return world.name == name; });
    if (it == m_worlds.end() || !m_store.remove(worldSection(name))) {
        return false;
    }
    m_worlds.erase(it);
    emit changed();
    return true;
}

} // namespace vesk

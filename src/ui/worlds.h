#pragma once

#include "core/session/world.h"
#include "ui/ports/worlds_store.h"

#include <QObject>

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The saved worlds, as read from their file and changed by the player. Every change is
// written at once, and only the world it touches; a file that could not be read whole is
// not written until the player saves a change. changed() follows every change.
class Worlds : public QObject {
    Q_OBJECT

public:
    enum class SaveResult { Saved, BadName, NameTaken, BadHost, BadPort, WriteFailed };

    explicit Worlds(WorldsStore& store, QObject* parent = nullptr);

    // Reads the file again; values it lacks take the defaults. false when the file could
    // not be read whole or held worlds or values that cannot be used.
    bool load(const World& defaults);
    const std::vector<World>& all() const { return m_worlds; }
    // nullptr when there is no world of that name.
    const World* find(std::string_view name) const;
    // Saves the world under its name, in place of the one called previousName (empty for
    // a new world).
    SaveResult save(const World& world, std::string_view previousName);
    bool remove(std::string_view name);
    std::string location() const { return m_store.location(); }

signals:
    void changed();

private:
    WorldsStore& m_store;
    std::vector<World> m_worlds;
};

} // namespace vesk

#pragma once

#include "scripts/lua_sandbox.h"
#include "scripts/script_value.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kScriptFileName = "script.lua";

struct ScriptsParts {
    // The data folder, where script.lua and mondo-NAME.lua are.
    std::filesystem::path folder;
    std::size_t memoryLimit = kDefaultScriptMemory;
    ScriptClock& clock;
    ScriptHost& host;
    ScriptTimers& timers;
    ScriptLimits limits = {};
};

// The player's scripts as the client runs them: script.lua, and mondo-NAME.lua while
// connected to that world, in one sandbox. A script that does not load leaves the one
// in force as it was; with no script file there is no sandbox at all.
class Scripts {
public:
    explicit Scripts(ScriptsParts parts);

    std::filesystem::path scriptFile() const { return m_parts.folder / kScriptFileName; }
    // mondo-NAME.lua for the world connected to; empty without one.
    std::filesystem::path worldFile() const;
    bool running() const { return m_sandbox != nullptr; }

    // Reads the files again and runs them in a new sandbox unless they are as they were.
    // A failure is written as one status line.
    void reload();
    // The world connected to, or none: vesk.mondo and the world's own script follow it.
    void setWorld(std::optional<std::string> world);

    // The last message of a GMCP package, for vesk.gmcp; kept for the scripts loaded later.
    void setGmcp(const std::string& package, ScriptValue value);
    // A new connection: vesk.gmcp empties.
    void clearGmcp();

    // A timer of the running scripts came due.
    void timerFired(int id);
    // Calls a global function (a rule's esegui). A function stopped at the time limit is
    // not called again until the scripts are reloaded; a failure, or a function that the
    // running scripts lack, is written once.
    ScriptResult call(std::string_view function, std::span<const std::string_view> args);
    const LuaSandbox* sandbox() const { return m_sandbox.get(); }

    // Makes script.lua with a commented example when it is missing; false when it cannot.
    bool createScriptFile() const;

private:
    struct Source {
        std::string name;
        std::string text;
    };
    bool readSources(std::vector<Source>& sources) const;
    void report(const ScriptResult& result);

    ScriptsParts m_parts;
    ScriptMemory m_memory;
    std::optional<std::string> m_world;
    std::unique_ptr<LuaSandbox> m_sandbox;
    // What the running sandbox was made from: the world and the sources.
    std::string m_loaded;
    std::set<std::string, std::less<>> m_switchedOff;
    std::set<std::string, std::less<>> m_failed;
    std::map<std::string, ScriptValue, std::less<>> m_gmcp;
};

// A status line's text for what a script did wrong; empty when it did nothing wrong.
std::string scriptFailureLine(const ScriptResult& result);

} // namespace vesk

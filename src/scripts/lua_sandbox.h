#pragma once

#include "scripts/script_clock.h"
#include "scripts/script_host.h"
#include "scripts/script_limits.h"
#include "scripts/script_memory.h"
#include "scripts/script_timers.h"
#include "scripts/script_value.h"

#include <chrono>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;
struct lua_Debug;

namespace vesk {

enum class ScriptOutcome {
    Done,
    Failed,   // a Lua error, or memory ran out
    TimedOut, // stopped at the time limit
    Missing,  // no global function of that name
};

struct ScriptResult {
    ScriptOutcome outcome = ScriptOutcome::Done;
    // Failed: Lua's message ("file:line: text"), or "memoria esaurita".
    // TimedOut: the status line that says which function was stopped.
    std::string message;

    bool done() const { return outcome == ScriptOutcome::Done; }
};

// A timer a script started, as vesk.dopo or vesk.ogni left it.
struct ScriptTimer {
    int id = 0;
    std::chrono::milliseconds interval{};
    TimerRepeat repeat = TimerRepeat::Once;
    std::string function; // where the function was written: "file:line"
};

struct SandboxParts {
    ScriptMemory& memory;
    ScriptClock& clock;
    ScriptHost& host;
    ScriptTimers& timers;
    // vesk.mondo: the world connected to, or nil.
    std::optional<std::string> world = std::nullopt;
    ScriptLimits limits = {};
};

// One Lua state holding the player's scripts, with only what cannot reach outside it:
// no files, no processes, no loading of compiled chunks, and limits on memory and time
// that keep the client alive whatever a script does. All calls come from one thread.
class LuaSandbox {
public:
    explicit LuaSandbox(SandboxParts parts);
    ~LuaSandbox();
    LuaSandbox(const LuaSandbox&) = delete;
    LuaSandbox& operator=(const LuaSandbox&) = delete;

    // Compiles a script's source and runs it. `name` names it in messages.
    ScriptResult run(std::string_view source, std::string_view name);
    // Calls the global function `function` with string arguments.
    ScriptResult call(std::string_view function, std::span<const std::string_view> args);
    bool hasFunction(std::string_view function);
    // vesk.gmcp[package] becomes the value (nil with none); vesk.gmcp itself is made anew
    // when a script has put something else there.
    ScriptResult setGmcp(std::string_view package, const ScriptValue* value);

    // A timer that came due. A timer that ran out of time or failed is stopped.
    bool ownsTimer(int id) const { return m_timers.contains(id); }
    ScriptResult runTimer(int id);
    std::vector<ScriptTimer> timers() const;

    // For the library functions and the vesk table, on the sandbox's own state.
    static LuaSandbox& of(lua_State* state);
    const ScriptLimits& limits() const { return m_parts.limits; }
    ScriptHost& host() { return m_parts.host; }
    const std::optional<std::string>& world() const { return m_parts.world; }
    // The running call is past its time: the script is being stopped.
    bool overTime() const { return m_overTime; }
    // Raises the time-limit error once the running call is past its time.
    static void checkTime(lua_State* state);
    // vesk.dopo, vesk.ogni and vesk.ferma; the function is at `index` of the stack.
    static int startTimer(lua_State* state, TimerRepeat repeat);
    static int stopTimer(lua_State* state);

private:
    class Entry;
    struct Timer {
        int function = 0; // a reference in the registry
        std::chrono::milliseconds interval{};
        TimerRepeat repeat = TimerRepeat::Once;
        std::string name;
    };

    static void countHook(lua_State* state, lua_Debug* debug);
    bool pastTime();
    ScriptResult protectedCall(int (*body)(lua_State*), void* request, std::string_view name);
    void dropTimer(lua_State* state, int id);

    SandboxParts m_parts;
    lua_State* m_state = nullptr;
    int m_depth = 0;
    std::chrono::steady_clock::time_point m_deadline{};
    bool m_overTime = false;
    std::map<int, Timer> m_timers;
};

} // namespace vesk

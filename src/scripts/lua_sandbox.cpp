/*
 * Runs the player's Lua scripts inside one limited state and turns whatever happens there into a
 * ScriptResult. Each request from the client is packed in a small struct on the caller's stack and
 * handed by pointer to a body function, which protectedCall runs under lua_pcall. Entry sets the
 * deadline for that call, and the count hook compares the clock with it while script code runs.
 * Timers tie a host timer id to a Lua function kept in the registry, and the two must be released
 * together. A null m_state means the sandbox never opened, and protectedCall then answers with a
 * failure.
 */
#include "scripts/lua_sandbox.h"

#include "scripts/host_call.h"
#include "scripts/sandbox_libraries.h"
#include "scripts/vesk_table.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace vesk {
namespace {

constexpr std::string_view kOutOfMemory = "memoria esaurita";
constexpr std::string_view kBusy = "uno script \xC3\xA8 gi\xC3\xA0 in corso";
// Raised inside the script; what the caller is told is the TimedOut outcome.
constexpr const char* kTimeError = "tempo scaduto";
// The longest timer interval: what a millisecond count in an int holds, and then some.
constexpr lua_Number kLongestTimerSeconds = 1e6;

// Borrows everything: the source and the name must stay alive until protectedCall returns.
struct RunRequest {
    std::string_view source;
    const char* chunkName;
};

// A Lua error may leave a body by a jump that skips destructors, so anything owning memory, such
// as the chunk name, lives in the caller.
int runBody(lua_State* state) {
    const auto* request = static_cast<const RunRequest*>(lua_touserdata(state, 1));
    // Text only: a compiled chunk could break the interpreter's own checks.
    if (luaL_loadbufferx(state, request->source.data(), request->source.size(), request->chunkName,
                         "t") != LUA_OK) {
        // The failed load left its message on the stack, and this raises it for protectedCall to
        // read.
        return lua_error(state);
    }
    lua_call(state, 0, 0);
    return 0;
}

// Carries the answer back too: `found` is written by callBody, and `call` set to false asks for
// the lookup alone.
struct CallRequest {
    std::string_view function;
    std::span<const std::string_view> args;
    bool call = true;
    bool found = false;
};

int callBody(lua_State* state) {
    auto* request = static_cast<CallRequest*>(lua_touserdata(state, 1));
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(state, request->function.data(), request->function.size());
    // A raw read runs no __index metamethod, so asking whether a function exists cannot start
    // script code.
    lua_rawget(state, -2);
    // Set before the call, so an error inside the function still leaves it true and is not taken
    // for a missing function.
    request->found = lua_isfunction(state, -1);
    if (!request->found || !request->call) {
        return 0;
    }
    int given = 0;
    for (const std::string_view arg : request->args) {
        // Room is asked for one argument at a time; when the stack cannot grow, this raises an
        // error instead of writing past its end.
        luaL_checkstack(state, 1, "troppi argomenti");
        lua_pushlstring(state, arg.data(), arg.size());
        ++given;
    }
    lua_call(state, given, 0);
    return 0;
}

struct GmcpRequest {
    std::string_view package;
    const ScriptValue* value;
};

// Pushes the value as Lua's; nesting is as deep as the value's, which the client bounds.
void pushValue(lua_State* state, const ScriptValue& value) {
    // Three slots cover a table, a key and its value at this level; each nested call asks again
    // for its own.
    luaL_checkstack(state, 3, "valore GMCP troppo annidato");
    switch (value.kind) {
    case ScriptValue::Kind::Nil:
        lua_pushnil(state);
        return;
    case ScriptValue::Kind::Boolean:
        lua_pushboolean(state, value.boolean ? 1 : 0);
        return;
    case ScriptValue::Kind::Integer:
        lua_pushinteger(state, static_cast<lua_Integer>(value.integer));
        return;
    case ScriptValue::Kind::Number:
        lua_pushnumber(state, value.number);
        return;
    case ScriptValue::Kind::Text:
        lua_pushlstring(state, value.text.data(), value.text.size());
        return;
    case ScriptValue::Kind::List:
        lua_createtable(state, static_cast<int>(value.items.size()), 0);
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            pushValue(state, value.items[i]);
            // Lua lists count from 1, so items[0] goes to index 1. A Nil item leaves a hole at its
            // index.
            lua_rawseti(state, -2, static_cast<lua_Integer>(i + 1));
        }
        return;
    case ScriptValue::Kind::Table:
        lua_createtable(state, 0, static_cast<int>(value.fields.size()));
        for (const auto& [name, field] : value.fields) {
            lua_pushlstring(state, name.data(), name.size());
            pushValue(state, field);
            // The table is at -3, the key at -2 and the value at -1. A Nil field stores nothing,
            // so the script sees the name as absent.
            lua_rawset(state, -3);
        }
        return;
    }
}

int gmcpBody(lua_State* state) {
    const auto* request = static_cast<const GmcpRequest*>(lua_touserdata(state, 1));
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(state, "vesk");
    lua_rawget(state, -2);
    if (!lua_istable(state, -1)) {
        return 0; // the script put something else in vesk's place
    }
    lua_pushliteral(state, "gmcp");
    lua_rawget(state, -2);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushliteral(state, "gmcp");
        lua_pushvalue(state, -2);
        // From the bottom the stack holds vesk, the new table, the key and a copy of the table, so
        // -4 is vesk. The store takes the key and the copy, leaving the new table on top as if it
        // had been found there.
        lua_rawset(state, -4);
    }
    lua_pushlstring(state, request->package.data(), request->package.size());
    if (request->value != nullptr) {
        pushValue(state, *request->value);
    } else {
        // Storing nil removes the package's entry from vesk.gmcp.
        lua_pushnil(state);
    }
    lua_rawset(state, -3);
    return 0;
}

int timerBody(lua_State* state) {
    const int function = *static_cast<const int*>(lua_touserdata(state, 1));
    lua_rawgeti(state, LUA_REGISTRYINDEX, function);
    lua_call(state, 0, 0);
    return 0;
}

// The error at the top of the stack, read without asking Lua for memory.
std::string errorText(lua_State* state) {
    // lua_tolstring would turn a number into a string in place, which allocates and could raise an
    // error outside any protected call. Numbers are therefore formatted here: error(42) gives
    // "42", and error({}) gives the default text with "table".
    switch (lua_type(state, -1)) {
    case LUA_TSTRING: {
        std::size_t size = 0;
        const char* text = lua_tolstring(state, -1, &size);
        return {text, size};
    }
    case LUA_TNUMBER:
        return lua_isinteger(state, -1) ? std::to_string(lua_tointeger(state, -1))
                                        : std::to_string(lua_tonumber(state, -1));
    default:
        return std::string("errore senza messaggio (") + lua_typename(state, lua_type(state, -1)) +
               ")";
    }
}

// Lua's own message for memory that ran out, as a coroutine passes it on as text.
bool reportsOutOfMemory(lua_State* state) {
    if (lua_type(state, -1) != LUA_TSTRING) {
        return false;
    }
    const std::string_view text = lua_tostring(state, -1);
    // Only the end is compared, so a position put in front, as in "script.lua:3: not enough
    // memory", does not hide it.
    return text.ends_with("not enough memory");
}

std::string timeOutLine(std::string_view name) {
    return "Script interrotto: " + std::string(name) + " ha superato il tempo.";
}

} // namespace

// Opens the time window of a call from the client; the outermost one sets the deadline,
// and when it closes a script stopped at the limit may run again.
class LuaSandbox::Entry {
public:
    explicit Entry(LuaSandbox& sandbox) : m_sandbox(sandbox) {
        if (m_sandbox.m_depth++ == 0) {
            m_sandbox.m_deadline =
                m_sandbox.m_parts.clock.now() + m_sandbox.m_parts.limits.callTime;
            m_sandbox.m_overTime = false;
        }
    }
    ~Entry() {
        if (--m_sandbox.m_depth == 0 && m_sandbox.m_overTime) {
            m_sandbox.m_overTime = false;
            if (m_sandbox.m_state != nullptr) {
                // This resets the main thread only; a coroutine left with the short count is set
                // back by countHook when it next runs.
                lua_sethook(m_sandbox.m_state, &LuaSandbox::countHook, LUA_MASKCOUNT,
                            m_sandbox.m_parts.limits.instructionsPerCheck);
            }
        }
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

private:
    LuaSandbox& m_sandbox;
};

LuaSandbox::LuaSandbox(SandboxParts parts) : m_parts(std::move(parts)) {
    // The allocator's data is the caller's ScriptMemory, which must outlive the sandbox because
    // lua_close still frees through it.
    m_state = lua_newstate(&ScriptMemory::allocate, &m_parts.memory);
    if (m_state == nullptr) {
        return;
    }
    // Every coroutine the script makes inherits both from the main thread.
    *static_cast<LuaSandbox**>(lua_getextraspace(m_state)) = this;
    lua_sethook(m_state, &LuaSandbox::countHook, LUA_MASKCOUNT,
                m_parts.limits.instructionsPerCheck);
    const auto open = [](lua_State* state) {
        openSandboxLibraries(state);
        openVeskTable(state);
        return 0;
    };
    // Opening the libraries allocates and can raise errors, so it runs protected like any script.
    // On failure the state is closed, and later calls find m_state null.
    if (!protectedCall(open, nullptr, {}).done()) {
        lua_close(m_state);
        m_state = nullptr;
    }
}

LuaSandbox::~LuaSandbox() {
    // The host's timers stop first, so none is left for a state about to vanish. The registry
    // references need no release, as they go with the state.
    for (const auto& [id, timer] : m_timers) {
        m_parts.timers.stop(id);
    }
    if (m_state != nullptr) {
        // lua_close runs pending finalizers, so it gets a time window of its own instead of an old
        // deadline.
        const Entry entry(*this);
        lua_close(m_state);
        // Cleared before `entry` is destroyed, because its destructor would otherwise set a hook
        // on a closed state.
        m_state = nullptr;
    }
}

LuaSandbox& LuaSandbox::of(lua_State* state) {
    return **static_cast<LuaSandbox**>(lua_getextraspace(state));
}

ScriptResult LuaSandbox::run(std::string_view source, std::string_view name) {
    // "=" keeps the name as it is in messages: "script.lua:3: ...".
    const std::string chunkName = "=" + std::string(name);
    RunRequest request{source, chunkName.c_str()};
    return protectedCall(runBody, &request, name);
}

ScriptResult LuaSandbox::call(std::string_view function, std::span<const std::string_view> args) {
    CallRequest request{function, args};
    ScriptResult result = protectedCall(callBody, &request, function);
    // Missing is reported only when the lookup itself went through; a busy or unopened sandbox
    // stays Failed.
    if (result.done() && !request.found) {
        return {ScriptOutcome::Missing, {}};
    }
    return result;
}

bool LuaSandbox::hasFunction(std::string_view function) {
    CallRequest request{function, {}, false};
    // False also when the lookup could not run, for example while a script is already running.
    return protectedCall(callBody, &request, function).done() && request.found;
}

ScriptResult LuaSandbox::setGmcp(std::string_view package, const ScriptValue* value) {
    GmcpRequest request{package, value};
    return protectedCall(gmcpBody, &request, "vesk.gmcp");
}

ScriptResult LuaSandbox::runTimer(int id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end()) {
        return {ScriptOutcome::Missing, {}};
    }
    // Copied out before the call, since the function may stop its own timer and erase this entry.
    const std::string name = found->second.name;
    const bool once = found->second.repeat == TimerRepeat::Once;
    int function = found->second.function;
    ScriptResult result = protectedCall(timerBody, &function, name);
    // The function may have stopped its own timer meanwhile.
    if (once || !result.done()) {
        dropTimer(m_state, id);
    }
    return result;
}

std::vector<ScriptTimer> LuaSandbox::timers() const {
    std::vector<ScriptTimer> list;
    for (const auto& [id, timer] : m_timers) {
        list.push_back({id, timer.interval, timer.repeat, timer.name});
    }
    return list;
}

ScriptResult LuaSandbox::protectedCall(int (*body)(lua_State*), void* request,
                                       std::string_view name) {
    if (m_state == nullptr) {
        return {ScriptOutcome::Failed, std::string(kOutOfMemory)};
    }
    // The client never calls a script from inside another: what a script asks of the
    // client (sending, writing) does not come back into it.
    if (m_depth > 0) {
        return {ScriptOutcome::Failed, std::string(kBusy)};
    }
    const Entry entry(*this);
    const int top = lua_gettop(m_state);
    // Slots for the body and its request. Neither push allocates, so nothing before lua_pcall can
    // raise an unprotected error.
    if (!lua_checkstack(m_state, 2)) {
        return {ScriptOutcome::Failed, std::string(kOutOfMemory)};
    }
    lua_pushcfunction(m_state, body);
    lua_pushlightuserdata(m_state, request);
    const int status = lua_pcall(m_state, 1, 0, 0);
    ScriptResult result;
    // Tested before the status, because the script may have caught the time error or failed
    // differently afterwards. It must also be read before `entry` closes and clears the flag.
    if (m_overTime) {
        result = {ScriptOutcome::TimedOut, timeOutLine(name)};
    } else if (status == LUA_ERRMEM || reportsOutOfMemory(m_state)) {
        result = {ScriptOutcome::Failed, std::string(kOutOfMemory)};
    } else if (status != LUA_OK) {
        result = {ScriptOutcome::Failed, errorText(m_state)};
    }
    // Drops any error value, already copied into the result, so the stack keeps its height from
    // call to call.
    lua_settop(m_state, top);
    return result;
}

bool LuaSandbox::pastTime() {
    // Once set, the flag holds and the clock is no longer read; only Entry clears it.
    if (!m_overTime && m_parts.clock.now() >= m_deadline) {
        m_overTime = true;
    }
    return m_overTime;
}

void LuaSandbox::countHook(lua_State* state, lua_Debug* /*debug*/) {
    // Does not return once time is up, so the count below is restored only while the call is
    // within its limit.
    checkTime(state);
    // A coroutine made while a call was past its time keeps the short count: set back.
    const int every = of(state).m_parts.limits.instructionsPerCheck;
    if (lua_gethookcount(state) != every) {
        lua_sethook(state, &LuaSandbox::countHook, LUA_MASKCOUNT, every);
    }
}

void LuaSandbox::checkTime(lua_State* state) {
    if (!of(state).pastTime()) {
        return;
    }
    // From now on at every instruction, until the outermost call returns: a pcall in the
    // script catches the error, and the next instruction raises it again.
    lua_sethook(state, &LuaSandbox::countHook, LUA_MASKCOUNT, 1);
    luaL_error(state, kTimeError);
}

int LuaSandbox::startTimer(lua_State* state, TimerRepeat repeat) {
    const lua_Number seconds = luaL_checknumber(state, 1);
    luaL_checktype(state, 2, LUA_TFUNCTION);
    LuaSandbox& sandbox = of(state);
    const ScriptLimits& limits = sandbox.m_parts.limits;
    const lua_Number shortest = static_cast<lua_Number>(limits.shortestTimer.count()) / 1000;
    const char* caller = repeat == TimerRepeat::Every ? "vesk.ogni" : "vesk.dopo";
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // upper bound gives at most 1000000000 ms, which fits an int.
    if (!(seconds >= 0 && seconds <= kLongestTimerSeconds)) {
        return luaL_error(state, "%s: i secondi vanno da 0 a %f", caller, kLongestTimerSeconds);
    }
    // A repeating timer below the minimum is refused, while a one-shot is raised to it further
    // down: with a 50 ms minimum, vesk.ogni(0.01, f) fails and vesk.dopo(0, f) waits 50 ms.
    if (repeat == TimerRepeat::Every && seconds < shortest) {
        return luaL_error(state, "%s: l'intervallo va da %f secondi in su", caller, shortest);
    }
    if (sandbox.m_timers.size() >= limits.timers) {
        return luaL_error(state, "%s: troppi timer attivi (al massimo %I)", caller,
                          static_cast<lua_Integer>(limits.timers));
    }
    lua_Debug where{};
    lua_pushvalue(state, 2);
    // The ">" option pops the function, and so does luaL_ref below, hence a fresh copy for each.
    lua_getinfo(state, ">S", &where);
    lua_pushvalue(state, 2);
    // Taken before the host timer starts: if memory runs out here, the error leaves no timer
    // running without a function.
    const int function = luaL_ref(state, LUA_REGISTRYINDEX);
    const auto interval =
        std::max(limits.shortestTimer, std::chrono::milliseconds(std::llround(seconds * 1000)));
    int id = 0;
    const bool started = hostCall([&] {
        id = sandbox.m_parts.timers.start(interval, repeat);
        sandbox.m_timers.emplace(
            id, Timer{function, interval, repeat,
                      std::string(where.short_src) + ":" + std::to_string(where.linedefined)});
    });
    if (!started) {
        // A nonzero id means the host timer had started but could not be recorded, so it is
        // stopped before the reference is released.
        if (id != 0) {
            hostCall([&] { sandbox.m_parts.timers.stop(id); });
        }
        luaL_unref(state, LUA_REGISTRYINDEX, function);
        return luaL_error(state, "%s: timer non avviato", caller);
    }
    lua_pushinteger(state, id);
    return 1;
}

int LuaSandbox::stopTimer(lua_State* state) {
    const lua_Integer id = luaL_checkinteger(state, 1);
    LuaSandbox& sandbox = of(state);
    // The range is checked before narrowing, as 4294967297 could otherwise become 1 and stop
    // another timer.
    const bool owned = id > 0 && id <= INT_MAX && sandbox.ownsTimer(static_cast<int>(id));
    if (owned) {
        sandbox.dropTimer(state, static_cast<int>(id));
    }
    lua_pushboolean(state, owned ? 1 : 0);
    return 1;
}

void LuaSandbox::dropTimer(lua_State* state, int id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end()) {
        return;
    }
    const int function = found->second.function;
    // Erased first, so the sandbox no longer owns the id whatever the host's stop does. Releasing
    // the reference is fine even from inside the timer's own function, which the Lua stack keeps
    // alive while it runs.
    m_timers.erase(found);
    hostCall([&] { m_parts.timers.stop(id); });
    luaL_unref(state, LUA_REGISTRYINDEX, function);
}

} // namespace vesk

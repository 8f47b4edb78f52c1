/*
 * Builds the global table vesk, whose functions are thin C entries into the client. The three that
 * take a text go through toHost, which picks the ScriptHost method by member pointer, and the
 * timer functions hand their arguments to LuaSandbox as they stand.
 */
#include "scripts/vesk_table.h"

#include "scripts/host_call.h"
#include "scripts/lua_sandbox.h"

#include <lua.hpp>

namespace vesk {
namespace {

using HostMember = void (ScriptHost::*)(std::string_view);

// Hands the first argument, as text, to the client.
int toHost(lua_State* state, HostMember member, const char* name) {
    std::size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    // The Lua error is raised only after hostCall has returned, not from inside the lambda. The
    // size goes along, so a text with zero bytes arrives whole.
    if (!hostCall([&] { (LuaSandbox::of(state).host().*member)({text, size}); })) {
        return luaL_error(state, "%s: il client non ha potuto farlo", name);
    }
    // No count hook runs during the host's work, so the time it took is checked here.
    LuaSandbox::checkTime(state);
    return 0;
}

int send(lua_State* state) {
    return toHost(state, &ScriptHost::send, "vesk.invia");
}

int write(lua_State* state) {
    return toHost(state, &ScriptHost::write, "vesk.scrivi");
}

int speak(lua_State* state) {
    return toHost(state, &ScriptHost::speak, "vesk.leggi");
}

int after(lua_State* state) {
    return LuaSandbox::startTimer(state, TimerRepeat::Once);
}

int every(lua_State* state) {
    return LuaSandbox::startTimer(state, TimerRepeat::Every);
}

int stop(lua_State* state) {
    return LuaSandbox::stopTimer(state);
}

} // namespace

void openVeskTable(lua_State* state) {
    const luaL_Reg functions[] = {{"invia", send},   {"scrivi", write}, {"leggi", speak},
                                  {"dopo", after},   {"ogni", every},   {"ferma", stop},
                                  {nullptr, nullptr}};
    luaL_newlib(state, functions);
    // The last message of each GMCP package, as the client sets it.
    lua_newtable(state);
    lua_setfield(state, -2, "gmcp");
    // Without a world the field stays unset, and a script reads nil.
    if (const auto& world = LuaSandbox::of(state).world()) {
        lua_pushlstring(state, world->data(), world->size());
        lua_setfield(state, -2, "mondo");
    }
    lua_setglobal(state, "vesk");
}

} // namespace vesk

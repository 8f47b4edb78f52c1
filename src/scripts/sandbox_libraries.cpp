#include "scripts/sandbox_libraries.h"

#include "scripts/host_call.h"
#include "scripts/lua_patterns.h"
#include "scripts/lua_sandbox.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vesk {
namespace {

// What a library function is checked for before it runs; after it, each is checked for
// the time, since no count hook runs inside a C function. The pattern functions are the
// sandbox's own (lua_patterns.h), which check both themselves.
enum class Guard : lua_Integer { Time, Repeat, Move };

Guard guardOf(std::string_view library, std::string_view function) {
    if (library == LUA_STRLIBNAME && function == "rep") {
        return Guard::Repeat;
    }
    if (library == LUA_TABLIBNAME && function == "move") {
        return Guard::Move;
    }
    return Guard::Time;
}

void checkRepeat(lua_State* state, const char* name) {
    std::size_t size = 0;
    luaL_checklstring(state, 1, &size);
    const lua_Integer count = luaL_checkinteger(state, 2);
    std::size_t separator = 0;
    luaL_optlstring(state, 3, "", &separator);
    const std::size_t longest = LuaSandbox::of(state).limits().repeatResult;
    if (count <= 0) {
        return;
    }
    const std::size_t unit = size + separator;
    const auto more = static_cast<std::uint64_t>(count - 1);
    if (size > longest || (unit > 0 && more > (longest - size) / unit)) {
        luaL_error(state, "%s: risultato troppo lungo (al massimo %I byte)", name,
                   static_cast<lua_Integer>(longest));
    }
}

void checkMove(lua_State* state, const char* name) {
    const lua_Integer first = luaL_checkinteger(state, 2);
    const lua_Integer last = luaL_checkinteger(state, 3);
    const std::size_t most = LuaSandbox::of(state).limits().movedElements;
    if (last >= first &&
        static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first) >= most) {
        luaL_error(state, "%s: troppi elementi (al massimo %I)", name,
                   static_cast<lua_Integer>(most));
    }
}

// Calls the function in the first upvalue with every argument on the stack, which its
// results then replace; returns how many there are.
int callOriginal(lua_State* state, int results = LUA_MULTRET) {
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, results);
    return lua_gettop(state);
}

// Upvalues: the library's own function, its Guard, its name for messages.
int guardedCall(lua_State* state) {
    const char* name = lua_tostring(state, lua_upvalueindex(3));
    switch (static_cast<Guard>(lua_tointeger(state, lua_upvalueindex(2)))) {
    case Guard::Repeat:
        checkRepeat(state, name);
        break;
    case Guard::Move:
        checkMove(state, name);
        break;
    case Guard::Time:
        break;
    }
    const int results = callOriginal(state);
    LuaSandbox::checkTime(state);
    return results;
}

// Every C function of the table at the top of the stack goes through guardedCall.
void guardFunctions(lua_State* state, const char* library) {
    const int table = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        if (lua_iscfunction(state, -1) && lua_type(state, -2) == LUA_TSTRING) {
            const char* function = lua_tostring(state, -2);
            lua_pushinteger(state, static_cast<lua_Integer>(guardOf(library, function)));
            lua_pushfstring(state, "%s.%s", library, function);
            lua_pushcclosure(state, guardedCall, 3);
            // Replacing the value of a key already there keeps the traversal valid.
            lua_pushvalue(state, -2);
            lua_insert(state, -2);
            lua_rawset(state, table);
        } else {
            lua_pop(state, 1);
        }
    }
}

void replaceWithClosure(lua_State* state, const char* name, lua_CFunction wrapper) {
    lua_getfield(state, -1, name);
    lua_pushcclosure(state, wrapper, 1);
    lua_setfield(state, -2, name);
}

// load: text only, whatever mode is asked for.
int textLoad(lua_State* state) {
    const int given = lua_gettop(state);
    // The environment, when given, stays the fourth argument; nil is not the same as none.
    lua_settop(state, given > 3 ? 4 : 3);
    lua_pushliteral(state, "t");
    lua_replace(state, 3);
    return callOriginal(state);
}

// The collector belongs to the client: a script may only ask how much memory it holds.
int countOnlyCollect(lua_State* state) {
    const char* option = luaL_optstring(state, 1, "collect");
    if (std::strcmp(option, "count") != 0) {
        return luaL_error(state, "collectgarbage: gli script possono chiedere solo \"count\"");
    }
    const int kibibytes = lua_gc(state, LUA_GCCOUNT);
    const int bytes = lua_gc(state, LUA_GCCOUNTB);
    lua_pushnumber(state, static_cast<lua_Number>(kibibytes) + bytes / 1024.0);
    return 1;
}

// A finalizer runs with the count hook off, where no time limit could stop it.
int setmetatableWithoutFinalizer(lua_State* state) {
    if (lua_type(state, 2) == LUA_TTABLE) {
        lua_pushliteral(state, "__gc");
        if (lua_rawget(state, 2) != LUA_TNIL) {
            return luaL_error(state, "setmetatable: gli script non possono usare __gc");
        }
        lua_pop(state, 1);
    }
    return callOriginal(state);
}

// A message handler runs before the error unwinds: when the error came from the count
// hook, hooks are still off, and a handler that loops could never be stopped. Past the
// time limit the error goes on unhandled.
int handlerWithinTime(lua_State* state) {
    if (LuaSandbox::of(state).overTime()) {
        return 1;
    }
    return callOriginal(state, 1);
}

int returnAll(lua_State* state, int /*status*/, lua_KContext /*context*/) {
    return lua_gettop(state);
}

// xpcall with its handler behind handlerWithinTime; the continuation keeps it yieldable.
int xpcallWithinTime(lua_State* state) {
    luaL_checktype(state, 2, LUA_TFUNCTION);
    lua_pushvalue(state, 2);
    lua_pushcclosure(state, handlerWithinTime, 1);
    lua_replace(state, 2);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_callk(state, lua_gettop(state) - 1, LUA_MULTRET, 0, returnAll);
    return returnAll(state, LUA_OK, 0);
}

// A coroutine stopped at the time limit was stopped from the count hook, and its thread
// keeps hooks off: the __close handlers it leaves pending must never run. Such threads
// are kept, weakly, in this registry table.
const char kStoppedThreads = 0;

bool stoppedThread(lua_State* state, int index) {
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kStoppedThreads);
    lua_pushvalue(state, index);
    const bool stopped = lua_rawget(state, -2) != LUA_TNIL;
    lua_pop(state, 2);
    return stopped;
}

// coroutine.resume; a coroutine that fails while the call is past its time is marked.
int resumeMarking(lua_State* state) {
    lua_settop(state, std::max(lua_gettop(state), 1));
    // [co, resume, co, args...]: the thread stays below the call's results.
    lua_pushvalue(state, 1);
    lua_insert(state, 1);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 2);
    lua_call(state, lua_gettop(state) - 2, LUA_MULTRET);
    if (!lua_toboolean(state, 2) && LuaSandbox::of(state).overTime() &&
        lua_type(state, 1) == LUA_TTHREAD) {
        lua_rawgetp(state, LUA_REGISTRYINDEX, &kStoppedThreads);
        lua_pushvalue(state, 1);
        lua_pushboolean(state, 1);
        lua_rawset(state, -3);
        lua_pop(state, 1);
    }
    lua_remove(state, 1);
    return lua_gettop(state);
}

// coroutine.close, except for a stopped coroutine.
int closeUnlessStopped(lua_State* state) {
    if (lua_type(state, 1) == LUA_TTHREAD && stoppedThread(state, 1)) {
        lua_pushboolean(state, 0);
        lua_pushliteral(state, "coroutine fermata dal limite di tempo");
        return 2;
    }
    return callOriginal(state);
}

// The function coroutine.wrap returns. Upvalues: the coroutine, resumeMarking,
// the library's close. As the library's own, a failed coroutine is closed (unless it was
// stopped) and its error raised again, a message with where it was raised.
int wrappedCoroutine(lua_State* state) {
    const int given = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(2));
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_rotate(state, 1, 2);
    lua_call(state, given + 1, LUA_MULTRET);
    if (lua_toboolean(state, 1)) {
        return lua_gettop(state) - 1;
    }
    lua_settop(state, 2);
    if (!stoppedThread(state, lua_upvalueindex(1))) {
        lua_pushvalue(state, lua_upvalueindex(3));
        lua_pushvalue(state, lua_upvalueindex(1));
        lua_call(state, 1, 2);
        if (!lua_toboolean(state, 3) && !lua_isnil(state, 4)) {
            lua_replace(state, 2);
        }
        lua_settop(state, 2);
    }
    if (lua_type(state, 2) == LUA_TSTRING) {
        luaL_where(state, 1);
        lua_insert(state, 2);
        lua_concat(state, 2);
    }
    return lua_error(state);
}

int wrapMarking(lua_State* state) {
    luaL_checktype(state, 1, LUA_TFUNCTION);
    lua_State* coroutine = lua_newthread(state);
    lua_pushvalue(state, 1);
    lua_xmove(state, coroutine, 1);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, lua_upvalueindex(2));
    lua_pushcclosure(state, wrappedCoroutine, 3);
    return 1;
}

void openCoroutine(lua_State* state) {
    luaL_requiref(state, LUA_COLIBNAME, luaopen_coroutine, 1);
    lua_newtable(state);
    lua_createtable(state, 0, 1);
    lua_pushliteral(state, "k");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kStoppedThreads);
    replaceWithClosure(state, "resume", resumeMarking);
    lua_getfield(state, -1, "resume");
    lua_getfield(state, -2, "close");
    lua_pushcclosure(state, wrapMarking, 2);
    lua_setfield(state, -2, "wrap");
    replaceWithClosure(state, "close", closeUnlessStopped);
    lua_pop(state, 1);
}

// print writes its arguments, as tostring shows them and separated by tabs, as one line
// of the client's own.
int printToClient(lua_State* state) {
    const int given = lua_gettop(state);
    luaL_Buffer line;
    luaL_buffinit(state, &line);
    for (int i = 1; i <= given; ++i) {
        if (i > 1) {
            luaL_addchar(&line, '\t');
        }
        luaL_tolstring(state, i, nullptr);
        luaL_addvalue(&line);
    }
    luaL_pushresult(&line);
    std::size_t size = 0;
    const char* text = lua_tolstring(state, -1, &size);
    if (!hostCall([&] { LuaSandbox::of(state).host().write({text, size}); })) {
        return luaL_error(state, "print: riga non scritta");
    }
    LuaSandbox::checkTime(state);
    return 0;
}

void openBase(lua_State* state) {
    luaL_requiref(state, LUA_GNAME, luaopen_base, 1);
    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(state);
        lua_setfield(state, -2, name);
    }
    replaceWithClosure(state, "load", textLoad);
    replaceWithClosure(state, "setmetatable", setmetatableWithoutFinalizer);
    replaceWithClosure(state, "xpcall", xpcallWithinTime);
    lua_pushcfunction(state, countOnlyCollect);
    lua_setfield(state, -2, "collectgarbage");
    lua_pushcfunction(state, printToClient);
    lua_setfield(state, -2, "print");
    // Parsing a long text takes time in C: load is checked as the libraries are.
    lua_getfield(state, -1, "load");
    lua_pushinteger(state, static_cast<lua_Integer>(Guard::Time));
    lua_pushliteral(state, "load");
    lua_pushcclosure(state, guardedCall, 3);
    lua_setfield(state, -2, "load");
    lua_pop(state, 1);
}

void openString(lua_State* state) {
    luaL_requiref(state, LUA_STRLIBNAME, luaopen_string, 1);
    // A dumped function could only be loaded back as a compiled chunk, which load refuses.
    lua_pushnil(state);
    lua_setfield(state, -2, "dump");
    guardFunctions(state, LUA_STRLIBNAME);
    replacePatternFunctions(state);
    lua_pop(state, 1);
    // Strings share one metatable, whose __index is the string table: a script can
    // neither see nor change it.
    lua_pushliteral(state, "");
    lua_getmetatable(state, -1);
    lua_pushboolean(state, 0);
    lua_setfield(state, -2, "__metatable");
    lua_pop(state, 2);
}

void openOs(lua_State* state) {
    // Only the clock and the calendar; the rest of os reaches files and processes.
    lua_pushcfunction(state, luaopen_os);
    lua_call(state, 0, 1);
    lua_createtable(state, 0, 3);
    for (const char* name : {"time", "clock", "date"}) {
        lua_getfield(state, -2, name);
        lua_setfield(state, -2, name);
    }
    lua_setglobal(state, "os");
    lua_pop(state, 1);
}

} // namespace

void openSandboxLibraries(lua_State* state) {
    openBase(state);
    openString(state);
    luaL_requiref(state, LUA_TABLIBNAME, luaopen_table, 1);
    guardFunctions(state, LUA_TABLIBNAME);
    lua_pop(state, 1);
    luaL_requiref(state, LUA_UTF8LIBNAME, luaopen_utf8, 1);
    guardFunctions(state, LUA_UTF8LIBNAME);
    lua_pop(state, 1);
    luaL_requiref(state, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_pop(state, 1);
    openCoroutine(state);
    openOs(state);
}

} // namespace vesk

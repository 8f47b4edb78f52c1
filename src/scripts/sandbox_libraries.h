#pragma once

struct lua_State;

namespace vesk {

// Opens, in a LuaSandbox's fresh state and inside a protected call, the libraries a
// script may use: the base library without files or compiled chunks, string, table,
// math, utf8, coroutine, and os.time, os.clock and os.date.
void openSandboxLibraries(lua_State* state);

} // namespace vesk

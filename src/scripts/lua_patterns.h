#pragma once

struct lua_State;

namespace vesk {

// Puts find, match, gmatch and gsub into the string table at the top of the stack: Lua's
// own pattern matching, step for step, except that it reads the time limit's clock as it
// goes and refuses subjects longer than the sandbox's limit. Lua's matcher backtracks
// inside one C call, where the count hook never runs, and some patterns take time that
// grows as a power of the subject's length. They are called straight from the script,
// so that their errors tell the script's line as Lua's do.
void replacePatternFunctions(lua_State* state);

} // namespace vesk

#pragma once

#include <chrono>
#include <cstddef>

namespace vesk {

// What a script may take of the client: time, and what the library functions that run
// without the time check (no Lua code inside them) may be asked to do in one call.
struct ScriptLimits {
    // How long one call from the client into a script may run.
    std::chrono::milliseconds callTime{100};
    // The clock is read once every this many Lua instructions.
    int instructionsPerCheck = 1000;
    // The longest subject the pattern functions (find, match, gmatch, gsub) search.
    std::size_t patternSubject = std::size_t{64} << 10;
    // The longest string string.rep makes.
    std::size_t repeatResult = std::size_t{16} << 20;
    // The most elements table.move copies in one call.
    std::size_t movedElements = std::size_t{1} << 22;
    // Timers come due at most this often, and a script runs at most this many at once.
    std::chrono::milliseconds shortestTimer{50};
    std::size_t timers = 1000;
};

} // namespace vesk

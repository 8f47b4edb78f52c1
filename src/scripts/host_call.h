#pragma once

namespace vesk {

// Runs client code from inside a Lua C function. Lua unwinds its errors with longjmp,
// which must never cross a C++ frame holding objects, nor may a C++ exception cross
// Lua's frames: the caller raises its Lua error after this has returned false.
template <typename Work> bool hostCall(Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace vesk

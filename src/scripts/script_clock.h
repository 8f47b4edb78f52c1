#pragma once

#include <chrono>

namespace vesk {

// The clock a script's time limit is measured by.
class ScriptClock {
public:
    virtual ~ScriptClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
};

class SteadyScriptClock : public ScriptClock {
public:
    std::chrono::steady_clock::time_point now() override {
        return std::chrono::steady_clock::now();
    }
};

} // namespace vesk

#pragma once

#include <chrono>

namespace vesk {

enum class TimerRepeat { Once, Every };

// Timers on the client's event loop. A timer that comes due is handed back to the
// scripts by its id (how is the implementation's: see Scripts::timerFired).
class ScriptTimers {
public:
    virtual ~ScriptTimers() = default;
    // Returns an id that no running timer has.
    virtual int start(std::chrono::milliseconds interval, TimerRepeat repeat) = 0;
    // Stopping a timer that has ended or never ran does nothing.
    virtual void stop(int id) = 0;
};

} // namespace vesk

#pragma once

#include "scripts/script_clock.h"
#include "scripts/script_host.h"
#include "scripts/script_timers.h"

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::test {

// A clock that moves on by `step` each time it is read, so that a script that never
// stops reaches its time limit after a known amount of work, whatever the machine's speed.
class SteppingClock : public ScriptClock {
public:
    explicit SteppingClock(std::chrono::nanoseconds step) : m_step(step) {}
    std::chrono::steady_clock::time_point now() override {
        m_now += m_step;
        return m_now;
    }

private:
    std::chrono::nanoseconds m_step;
    std::chrono::steady_clock::time_point m_now{};
};

class RecordingScriptHost : public ScriptHost {
public:
    std::vector<std::string> sent;
    std::vector<std::string> written;
    std::vector<std::string> spoken;
    std::vector<std::string> reported;

    void send(std::string_view text) override { sent.emplace_back(text); }
    void write(std::string_view text) override { written.emplace_back(text); }
    void speak(std::string_view text) override { spoken.emplace_back(text); }
    void report(std::string_view message) override { reported.emplace_back(message); }
};

// Timers that never come due by themselves: a test fires them by id.
class RecordingTimers : public ScriptTimers {
public:
    struct Timer {
        std::chrono::milliseconds interval;
        TimerRepeat repeat;
    };
    std::map<int, Timer> running;
    std::vector<int> stopped;

    int start(std::chrono::milliseconds interval, TimerRepeat repeat) override {
        running.emplace(++m_lastId, Timer{interval, repeat});
        return m_lastId;
    }
    void stop(int id) override {
        if (running.erase(id) != 0) {
            stopped.push_back(id);
        }
    }

private:
    int m_lastId = 0;
};

} // namespace vesk::test

#pragma once

#include <chrono>

namespace vesk {

// The time the runaway guard counts by: the machine's steady clock, or a test's.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

class SteadyClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override {
        return std::chrono::steady_clock::now();
    }
};

} // namespace vesk

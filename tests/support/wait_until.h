#pragma once

#include <functional>

namespace vesk::test {

// Generous: a slow machine under load must never fail a test by running out of time.
inline constexpr int kWaitTimeoutMs = 20000;

// Runs the event loop until done() holds or the time is up; returns done().
bool waitUntil(const std::function<bool()>& done, int timeoutMs = kWaitTimeoutMs);

} // namespace vesk::test

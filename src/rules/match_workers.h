#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vesk {

// Threads that share out one piece of work and come back to the caller with it done: the
// rules match a flood's long batches on every core, the caller's thread among them.
class MatchWorkers {
public:
    // `helpers` threads besides the caller's; none makes run() a plain call.
    explicit MatchWorkers(std::size_t helpers);
    ~MatchWorkers();
    MatchWorkers(const MatchWorkers&) = delete;
    MatchWorkers& operator=(const MatchWorkers&) = delete;

    // The helpers for this machine: a thread for each core but the caller's, at most 15.
    static std::size_t helpersForThisMachine();

    // How many parts run() cuts the work in: the helpers and the caller.
    std::size_t parts() const { return m_threads.size() + 1; }
    // Calls job(part) once for every part, the caller's thread taking part 0, and returns
    // when every part is done. `job` must not throw.
    void run(const std::function<void(std::size_t part)>& job);

private:
    void serve(std::size_t part);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_start;
    std::condition_variable m_done;
    const std::function<void(std::size_t)>* m_job = nullptr;
    std::size_t m_round = 0; // counts run() calls: a helper starts when it changes
    std::size_t m_busy = 0;  // helpers still in this round's part
    bool m_stopping = false;
};

} // namespace vesk

/*
 * Spreads one job at a time over a fixed set of threads. run() publishes the job and a new round
 * number under the mutex, wakes the helpers, does part 0 itself, then sleeps until the last helper
 * has counted m_busy down to zero.
 */
#include "rules/match_workers.h"

#include <algorithm>

namespace vesk {

MatchWorkers::MatchWorkers(std::size_t helpers) {
    m_threads.reserve(helpers);
    for (std::size_t part = 1; part <= helpers; ++part) {
        m_threads.emplace_back([this, part] { serve(part); });
    }
}

MatchWorkers::~MatchWorkers() {
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex, so a helper between testing its condition and going to sleep cannot
        // miss the wake.
        m_stopping = true;
    }
    m_start.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

std::size_t MatchWorkers::helpersForThisMachine() {
    const std::size_t cores = std::thread::hardware_concurrency();
    // An unknown core count comes as 0 and gives no helpers instead of wrapping round; 8 cores
    // give 7, 32 give 15.
    return std::min<std::size_t>(cores > 1 ? cores - 1 : 0, 15);
}

void MatchWorkers::run(const std::function<void(std::size_t part)>& job) {
    if (m_threads.empty()) {
        job(0);
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_job = &job;
        m_busy = m_threads.size();
        ++m_round;
    }
    m_start.notify_all();
    job(0);
    std::unique_lock lock(m_mutex);
    // The helpers call through a pointer to the caller's `job`, so returning sooner could leave it
    // dangling.
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_job = nullptr;
}

void MatchWorkers::serve(std::size_t part) {
    std::size_t seen = 0;
    for (;;) {
        const std::function<void(std::size_t)>* job = nullptr;
        {
            std::unique_lock lock(m_mutex);
            // Comparing rounds lets a helper that was not yet waiting at the notify still take the
            // job, and keeps it from running one twice.
            m_start.wait(lock, [&] { return m_stopping || m_round != seen; });
            if (m_stopping) {
                return;
            }
            seen = m_round;
            job = m_job;
        }
        (*job)(part);
        bool last = false;
        {
            const std::lock_guard lock(m_mutex);
            last = --m_busy == 0;
        }
        if (last) {
            m_done.notify_one();
        }
    }
}

} // namespace vesk

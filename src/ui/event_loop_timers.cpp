/*
 * Runs each script timer as a child QTimer, kept by id until stop() removes it. Ids count up from
 * 1.
 */
#include "ui/event_loop_timers.h"

#include <QTimer>

namespace vesk {

int EventLoopTimers::start(std::chrono::milliseconds interval, TimerRepeat repeat) {
    const int id = ++m_lastId;
    auto* timer = new QTimer(this);
    timer->setInterval(interval);
    timer->setSingleShot(repeat == TimerRepeat::Once);
    connect(timer, &QTimer::timeout, this, [this, id] {
        // Looked up at each timeout, so a handler set after start() still gets the call.
        if (m_fired) {
            m_fired(id);
        }
    });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}

void EventLoopTimers::stop(int id) {
    const auto found = m_timers.find(id);
    // An unknown or already stopped id is ignored.
    if (found == m_timers.end()) {
        return;
    }
    found->second->stop();
    // It may be the timer whose timeout is being handled.
    found->second->deleteLater();
    m_timers.erase(found);
}

} // namespace vesk

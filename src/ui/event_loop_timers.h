#pragma once

#include "scripts/script_timers.h"

#include <QObject>

#include <functional>
#include <map>

class QTimer;

namespace vesk {

// The scripts' timers as QTimers on the window's event loop; a timer that comes due is
// handed to `fired` by its id.
class EventLoopTimers : public QObject, public ScriptTimers {
    Q_OBJECT

public:
    explicit EventLoopTimers(QObject* parent = nullptr) : QObject(parent) {}

    void setFired(std::function<void(int)> fired) { m_fired = std::move(fired); }
    int start(std::chrono::milliseconds interval, TimerRepeat repeat) override;
    void stop(int id) override;

private:
    std::function<void(int)> m_fired;
    std::map<int, QTimer*> m_timers;
    int m_lastId = 0;
};

} // namespace vesk

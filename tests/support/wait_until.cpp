/*
 * Polls done() with Qt's event loop run for 2 ms between checks, and once more after the deadline.
 */
#include "support/wait_until.h"

#include <QDeadlineTimer>
#include <QTest>

namespace vesk::test {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return done();
        }
        QTest::qWait(2);
    }
    return true;
}

} // namespace vesk::test

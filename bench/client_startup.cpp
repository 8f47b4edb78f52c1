/*
 * Times a client's start across two processes. The parent launches the program with the child
 * argument and waits for one line on its standard output; the child builds the client, shows its
 * window and prints that line after the first paint.
 */
#include "client_startup.h"

#include "app/client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>

#include <cstdio>

namespace vesk::bench {
namespace {

constexpr int kTimeLimitMs = 60 * 1000;

} // namespace

int showClientAndReport(const std::filesystem::path& folder) {
    const QString settings = QString::fromStdU16String((folder / "tarnvik.ini").u16string());
    Client client({settings, folder, QVersionNumber(0, 0, 7), [] {}, nullptr, nullptr,
                   folder / "log", nullptr, folder});
    client.window().show();
    // Spinning rather than QTest's waiting, which sleeps 10 ms between its looks.
    const QWindow* handle = client.window().windowHandle();
    const QDeadlineTimer deadline(kTimeLimitMs);
    while (!handle->isExposed()) {
        if (deadline.hasExpired()) {
            return 1;
        }
        QCoreApplication::processEvents();
    }
    // Paints at once instead of queueing a paint event, so the line below cannot come before the
    // painting.
    client.window().repaint();
    std::puts("shown");
    // Output to a pipe is held in a buffer; unflushed, the line could wait until the child exits
    // and lengthen the measured time.
    std::fflush(stdout);
    return 0;
}

std::optional<double> measureStartup(const QString& program, const QString& folder) {
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(program, {QString::fromLatin1(kStartupChild), folder});
    // Output may arrive in part, so this waits for a whole line. A child that fails to start,
    // exits or stays silent for the limit ends the loop, and the check of the line then gives an
    // empty result.
    while (!child.canReadLine() && child.waitForReadyRead(kTimeLimitMs)) {
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const bool shown = child.readLine().trimmed() == "shown";
    child.waitForFinished(kTimeLimitMs);
    if (!shown) {
        return std::nullopt;
    }
    return seconds;
}

} // namespace vesk::bench

/*
 * Runs the server program as a child process and learns its port from the first line it prints.
 * start() succeeds only if that line has the expected form; otherwise error() holds the reason and
 * no process is left running.
 */
#include "support/practice_process.h"

#include "support/wait_until.h"

#include <QRegularExpression>

#include <utility>

namespace vesk::test {

PracticeProcess::PracticeProcess(QString program) : m_program(std::move(program)) {}

PracticeProcess::~PracticeProcess() {
    kill();
}

bool PracticeProcess::start(const QStringList& options) {
    m_process.start(m_program,
                    QStringList{QStringLiteral("--port"), QStringLiteral("0")} + options);
    if (!m_process.waitForStarted(kWaitTimeoutMs)) {
        m_error = m_program + QStringLiteral(": ") + m_process.errorString();
        return false;
    }
    // A program that exits without printing ends the wait early: the line is then empty, the match
    // fails, and its standard error becomes the message.
    waitUntil(
        [this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; });
    const QString line = QString::fromLatin1(m_process.readLine()).trimmed();
    const auto match =
        QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$")).match(line);
    if (!match.hasMatch()) {
        m_error = line + QString::fromLocal8Bit(m_process.readAllStandardError());
        kill();
        return false;
    }
    m_port = match.captured(1).toUShort();
    return true;
}

void PracticeProcess::kill() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waits for the exit, so the connections are closed by the time this returns.
        m_process.waitForFinished(kWaitTimeoutMs);
    }
}

} // namespace vesk::test

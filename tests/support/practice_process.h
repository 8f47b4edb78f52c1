#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vesk::test {

// The practice game server as a real process on a free loopback port, the way scripts
// start it. Killed when this object goes.
class PracticeProcess {
public:
    explicit PracticeProcess(QString program);
    ~PracticeProcess();
    PracticeProcess(const PracticeProcess&) = delete;
    PracticeProcess& operator=(const PracticeProcess&) = delete;

    // Starts it with --port 0 and the options, and waits for its "listening on" line.
    // False, with error(), when it does not come.
    bool start(const QStringList& options);
    quint16 port() const { return m_port; }
    QString portText() const { return QString::number(m_port); }
    QString error() const { return m_error; }
    // Ends the server at once, as a crash or a kill would: its connections are closed
    // by the system.
    void kill();

private:
    QString m_program;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace vesk::test

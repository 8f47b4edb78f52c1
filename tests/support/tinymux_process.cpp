/*
 * Builds a throwaway game folder from the installed package, launches netmux from it as a detached
 * process and waits until its port accepts a connection. start() runs prepareGameFolder() first,
 * because that step picks the port and writes it into netmux.conf. The server's process id is then
 * read from netmux.pid, and stop() works from that id alone. The destructor calls stop(), so a
 * test that ends early still takes its server down.
 */
#include "support/tinymux_process.h"

#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/types.h>

namespace vesk::test {

namespace {

const QString kPackageBin = QStringLiteral("/usr/lib/tinymux/game/bin");
const QString kPackageShare = QStringLiteral("/usr/share/tinymux/game");

// Port 0 makes the system pick an unused port. The probe closes when the function returns, which
// leaves the number for netmux to bind.
quint16 freeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A zombie left for a parent that does not reap counts as ended.
bool processAlive(qint64 pid) {
    // Signal 0 delivers nothing; it only asks whether the process exists and may be signalled.
    if (::kill(static_cast<pid_t>(pid), 0) != 0) {
        return false;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray line = stat.readAll();
    // The process name stands in parentheses and may hold ")" itself, so the last one is searched.
    // In "41 (netmux) Z 1" it is at index 10 and the state letter two further, at 12.
    const auto close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

} // namespace

TinyMuxProcess::~TinyMuxProcess() {
    stop();
}

bool TinyMuxProcess::prepareGameFolder() {
    if (!QFile::exists(kPackageBin + QStringLiteral("/netmux"))) {
        m_error = QStringLiteral("TinyMUX is not installed (Debian package tinymux)");
        return false;
    }
    QDir game(m_folder.path());
    game.mkpath(QStringLiteral("bin"));
    game.mkpath(QStringLiteral("data"));
    game.mkpath(QStringLiteral("text"));
    // Binaries and texts linked, configuration and database copied, as tinymux-install does.
    for (const QString& name : QDir(kPackageBin).entryList(QDir::Files)) {
        QFile::link(kPackageBin + QLatin1Char('/') + name,
                    game.filePath(QStringLiteral("bin/") + name));
    }
    const QString text = kPackageShare + QStringLiteral("/text");
    for (const QString& name : QDir(text).entryList(QDir::Files)) {
        QFile::link(text + QLatin1Char('/') + name, game.filePath(QStringLiteral("text/") + name));
    }
    for (const QString& name :
         QDir(kPackageShare).entryList({QStringLiteral("*.conf")}, QDir::Files)) {
        QFile::copy(kPackageShare + QLatin1Char('/') + name, game.filePath(name));
    }
    QFile::copy(kPackageShare + QStringLiteral("/data/netmux.db"),
                game.filePath(QStringLiteral("data/netmux.db")));

    QFile conf(game.filePath(QStringLiteral("netmux.conf")));
    if (!conf.open(QIODevice::ReadWrite)) {
        m_error = QStringLiteral("cannot write netmux.conf");
        return false;
    }
    QString settings = QString::fromLatin1(conf.readAll());
    m_port = freeLoopbackPort();
    // (?m) lets ^ match at the start of every line, so "port 4000" is rewritten while a setting
    // that merely ends in "port" stays.
    settings.replace(QRegularExpression(QStringLiteral("(?m)^port \\d+")),
                     QStringLiteral("port ") + portText());
    // readAll() left the position at the end. Shrinking the file to 0 also moves it back to the
    // start, so the new settings replace the old ones.
    conf.resize(0);
    conf.write(settings.toLatin1());
    return true;
}

bool TinyMuxProcess::start() {
    if (!m_folder.isValid() || !prepareGameFolder()) {
        return false;
    }
    QDir game(m_folder.path());
    QProcess netmux;
    netmux.setProgram(game.filePath(QStringLiteral("bin/netmux")));
    netmux.setArguments({QStringLiteral("-c"), QStringLiteral("netmux.conf"), QStringLiteral("-p"),
                         QStringLiteral("netmux.pid"), QStringLiteral("-e"), QStringLiteral(".")});
    netmux.setWorkingDirectory(game.path());
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), game.filePath(QStringLiteral("bin")));
    netmux.setProcessEnvironment(environment);
    netmux.setStandardOutputFile(QProcess::nullDevice());
    netmux.setStandardErrorFile(QProcess::nullDevice());
    if (!netmux.startDetached()) {
        m_error = QStringLiteral("netmux did not start: ") + netmux.errorString();
        return false;
    }
    QFile pidFile(game.filePath(QStringLiteral("netmux.pid")));
    const bool listening = waitUntil([&] {
        // The id is read once and kept for later polls. A file that is still empty parses as 0 and
        // is read again next time.
        if (m_pid == 0 && pidFile.open(QIODevice::ReadOnly)) {
            m_pid = pidFile.readAll().trimmed().toLongLong();
            pidFile.close();
        }
        if (m_pid == 0) {
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        return probe.waitForConnected(200);
    });
    if (!listening) {
        m_error = QStringLiteral("TinyMUX did not listen on port ") + portText();
        stop();
        return false;
    }
    return true;
}

void TinyMuxProcess::stop() {
    // Besides meaning that nothing runs, 0 and negative ids would make kill() address whole
    // process groups.
    if (m_pid <= 0) {
        return;
    }
    ::kill(static_cast<pid_t>(m_pid), SIGTERM);
    // The server gets the default wait time to end by itself before it is killed.
    if (!waitUntil([this] { return !processAlive(m_pid); })) {
        ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    }
    // Makes a second call, such as the destructor's after an explicit stop(), do nothing.
    m_pid = 0;
}

} // namespace vesk::test

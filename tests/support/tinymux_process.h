#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vesk::test {

// A real TinyMUX (the Debian package "tinymux") set up in a temporary game folder, as
// the package's tinymux-install does, and listening on a free loopback port. Stopped by
// the process id it writes to netmux.pid when this object goes.
class TinyMuxProcess {
public:
    static constexpr const char* kWizard = "wizard";
    static constexpr const char* kWizardPassword = "potrzebie";

    TinyMuxProcess() = default;
    ~TinyMuxProcess();
    TinyMuxProcess(const TinyMuxProcess&) = delete;
    TinyMuxProcess& operator=(const TinyMuxProcess&) = delete;

    // False, with error(), when the package is missing or the server does not listen.
    bool start();
    quint16 port() const { return m_port; }
    QString portText() const { return QString::number(m_port); }
    QString error() const { return m_error; }
    void stop();

private:
    bool prepareGameFolder();

    QTemporaryDir m_folder;
    quint16 m_port = 0;
    qint64 m_pid = 0;
    QString m_error;
};

} // namespace vesk::test

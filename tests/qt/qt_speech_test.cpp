/*
 * Drives QtSpeech against a real speech-dispatcher started for the test, and then against an
 * address where none answers. The private service writes a log, which is the evidence that the
 * lines arrived, in order and with the right settings. QtSpeech reports back through events, so
 * the tests wait on counters; where the machine lacks the service or a voice, the first test is
 * skipped rather than failed.
 */
#include "qt/qt_speech.h"

#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

// A speech-dispatcher of the test's own, with espeak-ng speaking into ALSA's null device
// and a log that shows every message it was given.
class PrivateSpeechDispatcher {
public:
    // Empty when it started; otherwise why it could not.
    QString start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
        if (program.isEmpty()) {
            return QStringLiteral("speech-dispatcher is not installed");
        }
        // Both folders have to exist before the configuration is written and the service is
        // started with them.
        QDir(m_dir.path()).mkpath(QStringLiteral("conf/modules"));
        QDir(m_dir.path()).mkpath(QStringLiteral("log"));
        QFile conf(m_dir.filePath(QStringLiteral("conf/speechd.conf")));
        conf.open(QIODevice::WriteOnly);
        conf.write("LogLevel 5\n"
                   "AudioOutputMethod \"alsa\"\n"
                   "AudioALSADevice \"null\"\n"
                   "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                   "DefaultModule espeak-ng\n");
        conf.close();
        QFile::copy(QStringLiteral("/etc/speech-dispatcher/modules/espeak-ng.conf"),
                    m_dir.filePath(QStringLiteral("conf/modules/espeak-ng.conf")));
        // With -s the service stays in the foreground, so m_process is the service itself and the
        // destructor can end it; a daemon would detach. The timeout of 0 keeps it from leaving
        // while no client is connected. Socket, configuration, log and pid file all lie in the
        // temporary folder, apart from the user's own service.
        m_process.start(program,
                        {QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("0"),
                         QStringLiteral("-c"), QStringLiteral("unix_socket"), QStringLiteral("-S"),
                         socketPath(), QStringLiteral("-C"), m_dir.filePath(QStringLiteral("conf")),
                         QStringLiteral("-L"), m_dir.filePath(QStringLiteral("log")),
                         QStringLiteral("-P"), m_dir.filePath(QStringLiteral("pid"))});
        // The wait also ends when the process exits, so a failed start is reported at once. That
        // is why the socket is looked for again afterwards: only its presence means success.
        if (!test::waitUntil([this] {
                return QFile::exists(socketPath()) || m_process.state() == QProcess::NotRunning;
            }) ||
            !QFile::exists(socketPath())) {
            return QStringLiteral("speech-dispatcher did not start: ") +
                   QString::fromLocal8Bit(m_process.readAllStandardError());
        }
        // The speech client library finds the service through this variable, so start() has to
        // come before the QtSpeech is made.
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socketPath()).toLocal8Bit());
        return {};
    }
    ~PrivateSpeechDispatcher() {
        qunsetenv("SPEECHD_ADDRESS");
        m_process.terminate();
        // The process must be gone before m_dir is destroyed, as it still writes its log there;
        // after five seconds it is killed.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString log() const {
        QFile file(m_dir.filePath(QStringLiteral("log/speech-dispatcher.log")));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

private:
    QString socketPath() const { return m_dir.filePath(QStringLiteral("speechd.sock")); }

    QTemporaryDir m_dir;
    QProcess m_process;
};

// Counts rather than flags, so that a test can tell the second ready from the first and notice an
// event raised twice.
class CountingEvents : public SpeechEvents {
public:
    int ready = 0;
    int missing = 0;
    void onSpeechReady() override { ++ready; }
    void onSpeechMissing() override { ++missing; }
};

// The first line waits for the voice module to load, which takes seconds.
constexpr int kSpeechTimeoutMs = 120000;

TEST(QtSpeech, SpeaksLinesOneAfterTheOtherThroughSpeechDispatcher) {
    // Declared before the QtSpeech, so the service outlives its client.
    PrivateSpeechDispatcher service;
    if (const QString why = service.start(); !why.isEmpty()) {
        GTEST_SKIP() << "No speech service to test against: " << why.toStdString();
    }
    QtSpeech speech;
    CountingEvents events;
    speech.setEvents(&events);
    speech.setRate(0.5);
    // Windows-1252 bytes: E9, E8 and EC must appear in the log as é, è and ì.
    speech.say("Perch\xE9 \xE8 cos\xEC");
    // Either event ends the wait, so a service without a voice does not cost the whole timeout.
    ASSERT_TRUE(test::waitUntil([&] { return events.ready == 1 || events.missing == 1; },
                                kSpeechTimeoutMs));
    if (events.missing == 1) {
        GTEST_SKIP() << "speech-dispatcher started but offers no voice";
    }
    speech.say("Seconda riga");
    ASSERT_TRUE(test::waitUntil([&] { return events.ready == 2; }, kSpeechTimeoutMs));

    const QString log = service.log();
    const auto first = log.indexOf(QStringLiteral("Queueing message |Perché è così|"));
    const auto second = log.indexOf(QStringLiteral("Queueing message |Seconda riga|"));
    EXPECT_GE(first, 0) << "the first line never reached the service";
    // indexOf() gives -1 for a missing line, so this proves both that the second line arrived and
    // that it came after the first.
    EXPECT_GT(second, first);
    // An Italian voice, where the module has one, and the rate asked for.
    EXPECT_TRUE(log.contains(QStringLiteral("LANGUAGE it"), Qt::CaseInsensitive));
    // The rate of 0.5 set above becomes 50 in the service's protocol, whose scale runs from -100
    // to 100.
    EXPECT_TRUE(log.contains(QStringLiteral("RATE 50"), Qt::CaseInsensitive));
}

TEST(QtSpeech, MissingServiceIsUnavailable) {
    qputenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/vesk-speechd.sock");
    qputenv("SPEECHD_CMD", "/bin/false"); // no autospawn of the user's own service
    QtSpeech speech;
    CountingEvents events;
    speech.setEvents(&events);
    speech.say("nessuno"); // given while the service is still being asked
    ASSERT_TRUE(test::waitUntil([&] { return events.missing == 1; }));
    EXPECT_FALSE(speech.available());
    speech.say("di nuovo"); // harmless without a service
    // Lets any event raised by the second line arrive before the counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(events.ready, 0);
    EXPECT_EQ(events.missing, 1);
    qunsetenv("SPEECHD_ADDRESS");
    qunsetenv("SPEECHD_CMD");
}

} // namespace
} // namespace vesk

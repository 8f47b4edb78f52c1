/*
 * Reads a local server's flood through different readers and times each from its start to its end.
 * The bare sockets count bytes in a local event loop and drop them, the outside programs run as
 * child processes, and the client is built whole and driven through its session. The client's run
 * goes in a fixed order: settings, window, rows already on screen, memory baseline, connection,
 * then checks that the options asked for really took part. A run that fails its reader's checks
 * gives nullopt instead of a figure.
 */
#include "client_flood.h"

#include "app/client.h"
#include "process_usage.h"
#include "qt/qt_settings_store.h"
#include "ui/transcript/screen_view.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QScrollBar>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vesk::bench {
namespace {

// 600,000 ms, shared by the event loops and the child processes, so that a stalled server cannot
// hold the benchmark for ever.
constexpr int kTimeLimitMs = 10 * 60 * 1000;

double seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Ends the loop once the connection is over: the server closed it, or it failed.
class ConnectionEnd : public SessionObserver {
public:
    explicit ConnectionEnd(QEventLoop& loop) : m_loop(loop) {}
    void captionChanged(const std::string& caption) override {
        // Both captions end the wait, but they are not equal: readFloodInClient looks at the
        // caption again afterwards and accepts the remote close alone.
        if (caption == kCaptionRemoteClosed || caption == kCaptionError) {
            m_loop.quit();
        }
    }

private:
    // Must outlive the observer; readFloodInClient declares the loop first, so it is destroyed
    // last.
    QEventLoop& m_loop;
};

// What the running log wrote, in all its day files.
std::uintmax_t loggedBytes(const std::filesystem::path& folder) {
    std::uintmax_t total = 0;
    // With an error code, a folder that is missing gives an empty range and a total of 0 instead
    // of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        total += entry.file_size(error);
    }
    return total;
}

// A voice with no sound that takes no time to speak a line.
class InstantSpeech : public Speech {
public:
    std::uint64_t lines = 0;
    void setEvents(SpeechEvents* events) override { m_events = events; }
    bool available() override { return true; }
    // Finishing is reported from the event loop, not from inside this call, so the caller returns
    // first and a long queue does not nest one line's call in another's.
    void say(std::string_view /*line*/, TextEncoding /*encoding*/) override {
        ++lines;
        // Tied to m_context: a line still pending when the client goes is never finished.
        QTimer::singleShot(0, &m_context, [this] {
            // Tested when the timer fires, since the receiver may have been changed or cleared
            // after the line was given.
            if (m_events != nullptr) {
                m_events->onSpeechReady();
            }
        });
    }
    void stop() override {}
    void setRate(double /*rate*/) override {}

private:
    SpeechEvents* m_events = nullptr;
    QObject m_context;
};

} // namespace

std::optional<PlainFlood> readFloodPlainly(quint16 port, bool agreeToCompression) {
    QTcpSocket socket;
    QEventLoop loop;
    PlainFlood run;
    bool agreed = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        const QByteArray bytes = socket.readAll();
        run.bytes += static_cast<std::uint64_t>(bytes.size());
        // `agreed` limits the answer to one, even if the same three bytes turn up again in later
        // data, compressed data included.
        if (agreeToCompression && !agreed && bytes.contains(QByteArrayLiteral("\xFF\xFB\x56"))) {
            agreed = true;
            socket.write(QByteArrayLiteral("\xFF\xFD\x56"));
        }
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    // A connection that is refused reports an error and no disconnection, so without this the loop
    // would wait for the time limit.
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // The loop is also the timer's context: when this function returns, the pending timer goes
    // with it and cannot fire on a dead loop.
    QTimer::singleShot(kTimeLimitMs, &loop, &QEventLoop::quit);

    QElapsedTimer timer;
    timer.start();
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    // Takes in what was still buffered when the loop stopped, so the tail of the flood is counted.
    run.bytes += static_cast<std::uint64_t>(socket.readAll().size());
    run.seconds = seconds(timer);
    // When the time limit ended the loop the socket is still open, and the partial count is
    // dropped.
    if (socket.state() != QAbstractSocket::UnconnectedState) {
        return std::nullopt;
    }
    return run;
}

std::optional<PlainFlood> readFloodOverTls(quint16 port,
                                           const QList<QSslCertificate>& authorities) {
    QSslSocket socket;
    QSslConfiguration configuration = socket.sslConfiguration();
    // Adds to the default authorities without replacing them. The configuration has to be set
    // before connecting, as the handshake uses it.
    configuration.addCaCertificates(authorities);
    socket.setSslConfiguration(configuration);
    QEventLoop loop;
    PlainFlood run;
    bool refused = false;
    QObject::connect(&socket, &QSslSocket::readyRead,
                     [&] { run.bytes += static_cast<std::uint64_t>(socket.readAll().size()); });
    // The errors are not ignored, so Qt gives up the handshake; the flag makes the result nullopt.
    QObject::connect(&socket, &QSslSocket::sslErrors, [&] {
        refused = true;
        loop.quit();
    });
    QObject::connect(&socket, &QSslSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QSslSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kTimeLimitMs, &loop, &QEventLoop::quit);

    QElapsedTimer timer;
    timer.start();
    // The host given here is also the name the server's certificate is checked against, so the
    // certificate must cover 127.0.0.1.
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    loop.exec();
    run.bytes += static_cast<std::uint64_t>(socket.readAll().size());
    run.seconds = seconds(timer);
    if (refused || run.bytes == 0) {
        return std::nullopt;
    }
    return run;
}

namespace {

// A reader run as a process, from starting it to its exit; what it printed beside, where
// asked. nullopt when it fails or does not end within the time limit.
std::optional<PlainFlood> runReader(const QString& program, const QStringList& arguments,
                                    QByteArray* printed = nullptr) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // Output nobody asked for goes to the null device; otherwise QProcess would hold the whole
    // flood in this process's memory.
    if (printed == nullptr) {
        process.setStandardOutputFile(QProcess::nullDevice());
    }
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // waitForFinished is false both for a program that did not start and for one that ran out of
    // time; the other two tests catch a crash and a reported failure.
    if (!process.waitForFinished(kTimeLimitMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    // `bytes` stays 0 here; readFloodKeepingIt fills it from the printed text.
    PlainFlood run;
    run.seconds = seconds(timer);
    if (printed != nullptr) {
        *printed = process.readAllStandardOutput();
    }
    return run;
}

} // namespace

std::optional<PlainFlood> readFloodWithNetcat(const QString& netcat, quint16 port) {
    // -d: read nothing from standard input; nc ends when the server closes.
    return runReader(netcat,
                     {QStringLiteral("-d"), QStringLiteral("127.0.0.1"), QString::number(port)});
}

std::optional<PlainFlood> readFloodKeepingIt(const QString& reader, quint16 port,
                                             std::uint64_t reserveBytes) {
    QByteArray printed;
    auto run = runReader(reader, {QString::number(port), QString::number(reserveBytes)}, &printed);
    if (run) {
        // Text that is not a number becomes 0, which a caller comparing it with another reader's
        // count will notice.
        run->bytes = printed.trimmed().toULongLong();
    }
    return run;
}

std::optional<ClientFlood> readFloodInClient(quint16 port, const std::filesystem::path& folder,
                                             const FloodOptions& options) {
    // Written before the client is built on the same file. Each switch is written on or off every
    // time, because runs share the folder and would otherwise inherit the previous run's choice.
    const QString settings = QString::fromStdU16String((folder / "tarnvik.ini").u16string());
    QtSettingsStore(settings).write("strumenti", "RegistraSessione", options.log ? "1" : "0");
    QtSettingsStore(settings).write("strumenti", "LeggiTesto", options.reading ? "1" : "0");
    QtSettingsStore(settings).write("strumenti", "FormatoStandard",
                                    options.standardFormat ? "1" : "0");
    auto speech = std::make_unique<InstantSpeech>();
    // Taken before the pointer is moved away: the move hands over ownership but leaves the object
    // where it is, so the count can be read later.
    const InstantSpeech& voice = *speech;
    // Old day files would count towards this run's log and could hide one that wrote too little.
    std::filesystem::remove_all(folder / "log");
    Client client({settings, folder, QVersionNumber(0, 0, 7), [] {}, nullptr, nullptr,
                   folder / "log", std::move(speech), folder, options.rulesFile, folder / "dati",
                   options.authorities});
    MainWindow& window = client.window();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return std::nullopt;
    }
    auto* view = window.findChild<ScreenView*>(QStringLiteral("TXTScreen"));
    if (view == nullptr) {
        return std::nullopt;
    }
    for (int row = 0; row < options.rowsBefore; ++row) {
        client.session().screen().append("Una riga letta prima della piena.\r\n");
    }
    if (options.readingBack) {
        // Paging up opens the split only if there are rows to scroll back through, so
        // `readingBack` needs enough `rowsBefore`; otherwise the run is refused here.
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        if (!view->splitOpen()) {
            return std::nullopt;
        }
    }

    client.session().setAnsiColours(options.colours);
    client.session().setEncoding(options.encoding);
    client.session().setTelnetProtocol(options.telnet);
    ClientFlood run;
    // Measured once the window and the earlier rows exist, so that peak less baseline is the
    // growth during the flood.
    run.baselineBytes = residentBytes().value_or(0);
    // Earlier runs share this process, and without the reset their higher peak would be reported
    // as this one's.
    resetPeakResident();
    const auto faults = pageFaults().minor;

    QEventLoop loop;
    ConnectionEnd end(loop);
    client.session().addObserver(&end);
    QTimer::singleShot(kTimeLimitMs, &loop, &QEventLoop::quit);

    // The rows put there beforehand are part of the text but did not come from the server; the log
    // check below subtracts them.
    const std::size_t shownBefore = client.session().screen().text().size();
    const double cpuStart = processorSeconds();
    QElapsedTimer timer;
    timer.start();
    client.session().connectRequest("127.0.0.1", std::to_string(port), {},
                                    options.tls ? Transport::Tls : Transport::Plain);
    loop.exec();
    // The view paints at most once a frame: the last of the text is shown once it has
    // painted after the close.
    view->repaint();
    run.seconds = seconds(timer);
    run.cpuSeconds = processorSeconds() - cpuStart;

    // `end` is destroyed before the client, which must not be left holding a dead observer while
    // it shuts down.
    client.session().removeObserver(&end);
    run.peakBytes = peakResidentBytes().value_or(0);
    run.pageFaults = pageFaults().minor - faults;
    run.transcriptBytes = client.session().screen().text().size();
    run.colourBytes = client.session().screen().colours().memoryBytes();
    run.spokenLines = voice.lines;
    // From here on, a run in which a requested option did not do its work is refused, as its time
    // would pass for that option's cost.
    if (options.reading && run.spokenLines == 0) {
        return std::nullopt;
    }
    if (options.readingBack && !view->splitOpen()) {
        return std::nullopt;
    }
    // With 1,000 bytes shown before and 51,000 after, the log must hold at least 50,000.
    if (options.log && loggedBytes(folder / "log") < run.transcriptBytes - shownBefore) {
        return std::nullopt;
    }
    if (client.session().caption() != kCaptionRemoteClosed) {
        return std::nullopt;
    }
    return run;
}

// Sorts its own copy, so the caller's run order is kept. The list must not be empty. Three values
// give the one at index 1; four give index 2, the upper of the middle pair, with no averaging.
void printSpread(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("  %-36s %8.2f    (%.2f to %.2f over %zu runs)\n", what, values[values.size() / 2],
                values.front(), values.back(), values.size());
}

} // namespace vesk::bench

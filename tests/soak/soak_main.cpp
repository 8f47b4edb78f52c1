// The soak: the soak's game as a process and the whole client with its window, played in
// a seeded, mixed cycle until the time is up; one line of figures every minute and a
// summary at the end. Exits 0 only when every check holds.
#include "process_figures.h"
#include "soak_check.h"
#include "soak_player.h"
#include "support/test_certificates.h"
#include "support/wait_until.h"
#include "ui/free_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace soak {

namespace {

using vesk::test::waitUntil;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kFloodBytes = 5 * kMiB;
// Resident memory may grow by this much per transcript byte, plus a fixed slack.
constexpr double kBytesPerTranscriptByte = 1.2;
constexpr std::uint64_t kSlack = 8 * kMiB;
// A cycle on a loaded machine takes seconds, a flood at most a few minutes.
constexpr qint64 kHangMs = 10 * 60000;

struct Options {
    double minutes = 2;
    unsigned seed = 1;
    int cycles = 0; // when not 0, stops after so many cycles whatever the time
    QString keep;   // when given, the folder where the client's files stay afterwards
};

// The player's own files, as they stand before the client starts: the rules (a highlight,
// hidden lines, a rule that answers the game's bell, an alias), a script whose timer
// writes in the transcript all along, and a world for the soak's game (and one for its
// TLS port when there is one).
void writePlayerFiles(const std::filesystem::path& folder, quint16 port, quint16 tlsPort) {
    std::ofstream(folder / "regole.toml") << R"([[regola]]
nome = "guardia"
cerca = 'guardia'
evidenzia = "giallo"

[[regola]]
nome = "voce"
cerca = 'voce nascosta'
nascondi = true

[[regola]]
nome = "campanello"
cerca = 'suona il campanello (k\d+)'
invia = ["ding %1"]

[[alias]]
nome = "kk"
cerca = '^kk (k\d+)$'
invia = ["righe 10 %1"]
)";
    std::ofstream(folder / "script.lua") << R"(local battiti = 0
vesk.ogni(0.5, function()
    battiti = battiti + 1
    if battiti % 20 == 0 then
        vesk.scrivi("battito " .. battiti)
    end
end)
)";
    std::filesystem::create_directories(folder / "dati");
    std::ofstream worlds(folder / "dati" / "mondi.ini");
    worlds << "[mondo.Soak]\nHost=127.0.0.1\nPorta=" << port
           << "\nProtocolloTelnet=1\nCodifica=utf-8\nColoriAnsi=1\nRegistraSessione=1\n"
              "FormatoStandard=1\nTLS=0\n";
    if (tlsPort != 0) {
        worlds << "[mondo.SoakTLS]\nHost=127.0.0.1\nPorta=" << tlsPort
               << "\nProtocolloTelnet=1\nCodifica=utf-8\nColoriAnsi=1\nRegistraSessione=1\n"
                  "FormatoStandard=0\nTLS=1\n";
    }
}

class Soak {
public:
    Soak(const Options& options, const std::filesystem::path& folder)
        : m_options(options), m_folder(folder), m_random(options.seed) {}

    int run();

private:
    bool startGame();
    void startTls();
    bool connectOverTls();
    // The phase's name, told apart when it runs over TLS.
    std::string named(const char* name) const {
        return m_tls ? std::string(name) + " over TLS" : std::string(name);
    }
    bool cycle(int number);
    bool connect(int number);
    bool act();
    bool end();
    void clearNow();
    void minute();
    void checkMemory(const std::string& when, const ProcessFigures& now);
    bool slowDisplay();
    void fail(const std::string& what);
    std::string tag() { return "k" + std::to_string(++m_tags); }
    int pick(int low, int high) { return std::uniform_int_distribution<>(low, high)(m_random); }
    std::uint64_t transcriptBytes() { return m_player->screen().size(); }

    Options m_options;
    std::filesystem::path m_folder;
    std::mt19937 m_random;
    std::unique_ptr<Player> m_player;
    QProcess m_game;
    quint16 m_port = 0;
    // The TLS port: a relay in front of the game, with a certificate made at the start.
    std::unique_ptr<vesk::test::TestCertificates> m_certificates;
    QProcess m_relay;
    quint16 m_tlsPort = 0;
    std::string m_tlsSkipped;
    bool m_tls = false;
    int m_tlsConnects = 0;
    int m_tags = 0;
    int m_minutes = 0;
    int m_cycles = 0;
    bool m_telnet = false;
    // The last marked line before the last clear.
    std::uint64_t m_clearedUpTo = 0;
    ProcessFigures m_base;
    std::uint64_t m_peakResident = 0;
    int m_peakPooled = 0;
    std::map<std::string, int> m_phases;
    std::vector<std::string> m_faults;
    QElapsedTimer m_clock;
};

bool Soak::startGame() {
    m_game.setProgram(QStringLiteral(VESK_SOAK_SERVER));
    m_game.setArguments({QString::fromStdString((m_folder / "journal.txt").string())});
    m_game.start();
    if (!m_game.waitForReadyRead(30000)) {
        return false;
    }
    const QByteArray line = m_game.readLine().trimmed();
    if (!line.startsWith("listening on ")) {
        return false;
    }
    m_port = static_cast<quint16>(line.mid(13).toUInt());
    return m_port != 0;
}

// Without openssl or a relay that listens, the TLS cycles are skipped, and said so.
void Soak::startTls() {
    m_certificates = std::make_unique<vesk::test::TestCertificates>();
    if (!m_certificates->ready()) {
        m_tlsSkipped = "no certificate: " + m_certificates->failure().toStdString();
        return;
    }
    m_relay.setProgram(QStringLiteral(VESK_SOAK_TLS_RELAY));
    m_relay.setArguments({m_certificates->selfSigned().certificate,
                          m_certificates->selfSigned().key, QString::number(m_port)});
    m_relay.start();
    QByteArray line;
    if (m_relay.waitForReadyRead(30000)) {
        line = m_relay.readLine().trimmed();
    }
    if (!line.startsWith("listening on ")) {
        m_tlsSkipped = "the TLS relay did not start: " +
                       m_relay.readAllStandardError().trimmed().toStdString();
        return;
    }
    m_tlsPort = static_cast<quint16>(line.mid(13).toUInt());
}

// The TLS world: the first time the certificate is asked about and trusted, afterwards
// its pin lets the connection through without a question.
bool Soak::connectOverTls() {
    int asked = 0;
    const std::size_t mark = m_player->screen().size();
    ++m_phases[m_tlsConnects == 0 ? "connect over TLS, certificate trusted"
                                  : "connect over TLS, pinned certificate"];
    if (!m_player->connectToWorld(QStringLiteral("SoakTLS"), asked)) {
        return false;
    }
    const int expected = m_tlsConnects == 0 ? 1 : 0;
    ++m_tlsConnects;
    if (asked != expected) {
        fail("TLS connection " + std::to_string(m_tlsConnects) + ": the certificate asked " +
             std::to_string(asked) + " times, " + std::to_string(expected) + " expected");
    }
    if (m_player->screen().find("Connessione cifrata", mark) == std::string_view::npos) {
        fail("TLS connection " + std::to_string(m_tlsConnects) + ": not told as encrypted");
    }
    return true;
}

void Soak::fail(const std::string& what) {
    std::printf("FAULT %s\n", what.c_str());
    std::fflush(stdout);
    m_faults.push_back(what);
}

void Soak::minute() {
    ++m_minutes;
    const ProcessFigures now = processFigures();
    const std::uint64_t transcript = transcriptBytes();
    m_peakPooled = std::max(m_peakPooled, now.pooledThreads);
    std::printf("minute %d cycles %d descriptors %d threads %d pooled %d resident_kib %llu "
                "heap_kib %llu transcript_bytes %llu lines_sent %llu\n",
                m_minutes, m_cycles, now.descriptors, now.threads, now.pooledThreads,
                static_cast<unsigned long long>(now.residentBytes / 1024),
                static_cast<unsigned long long>(now.heapInUse / 1024),
                static_cast<unsigned long long>(transcript),
                static_cast<unsigned long long>(lastJournalSeq(m_folder / "journal.txt")));
    std::fflush(stdout);
    checkMemory("minute " + std::to_string(m_minutes), now);
}

// Resident memory may grow with the transcript's bytes only.
void Soak::checkMemory(const std::string& when, const ProcessFigures& now) {
    m_peakResident = std::max(m_peakResident, now.residentBytes);
    const std::uint64_t transcript = transcriptBytes();
    const auto bound =
        m_base.residentBytes +
        static_cast<std::uint64_t>(kBytesPerTranscriptByte * static_cast<double>(transcript)) +
        kSlack;
    if (m_base.residentBytes != 0 && now.residentBytes > bound) {
        fail(when + ": resident memory " + std::to_string(now.residentBytes / 1024) +
             " KiB over the bound of " + std::to_string(bound / 1024) + " KiB for " +
             std::to_string(transcript) + " transcript bytes");
    }
}

void Soak::clearNow() {
    m_player->clear();
    m_clearedUpTo = lastJournalSeq(m_folder / "journal.txt");
    ++m_phases["clear"];
}

bool Soak::connect(int number) {
    // The options a connect takes: telnet, and UTF-8 on and off in turn.
    m_telnet = pick(0, 1) == 1;
    m_player->setOption("menu_strumenti_telnet", m_telnet);
    m_player->setOption("menu_strumenti_utf8", number % 2 == 1);
    m_player->setOption("menu_strumenti_ansi", pick(0, 1) == 1);
    const bool standard = pick(0, 3) == 0;
    m_player->setOption("menu_strumenti_formato", standard);
    ++m_phases[standard ? "standard text on" : "standard text off"];
    // A third of the cycles, once the first has set the level, over TLS.
    if (m_tlsPort != 0 && number % 3 == 1) {
        m_tls = true;
        m_telnet = true;
        return connectOverTls();
    }
    const int way = number == 0 ? 0 : pick(0, 4);
    if (way == 0 || way == 1) {
        ++m_phases["connect F1"];
        m_tls = false;
        return m_player->connectWithF1(m_port);
    }
    if (way == 2) {
        // The world's own options: telnet, UTF-8, colours, the standard format.
        ++m_phases["connect to a world"];
        m_telnet = true;
        m_tls = false;
        int asked = 0;
        return m_player->connectToWorld(QStringLiteral("Soak"), asked) && asked == 0;
    }
    // The last world or host again: over TLS when that was the TLS world.
    m_telnet = m_telnet || m_tls;
    ++m_phases[named("connect Ctrl+R")];
    return m_player->reconnect();
}

bool Soak::act() {
    const std::string t = tag();
    switch (pick(0, 10)) {
    case 0:
        ++m_phases["lines"];
        return m_player->command("righe " + std::to_string(pick(20, 300)) + " " + t, t);
    case 1:
        ++m_phases["colours"];
        return m_player->command("colori " + std::to_string(pick(20, 200)) + " " + t, t);
    case 2:
        ++m_phases[m_player->session().linkEncoding() == vesk::TextEncoding::Utf8 ? "utf-8 on"
                                                                                  : "utf-8 off"];
        return m_player->command("utf8 " + std::to_string(pick(20, 200)) + " " + t, t);
    case 3:
        ++m_phases[m_telnet ? "telnet on" : "telnet off"];
        return m_player->command("telnet " + std::to_string(pick(20, 200)) + " " + t, t);
    case 4:
        ++m_phases["stall"];
        return m_player->command("stallo " + std::to_string(pick(500, 3000)) + " " + t, t);
    case 5:
        ++m_phases["typing"];
        return m_player->typeAndWait("guarda la porta", "eco guarda la porta");
    case 6:
        ++m_phases["find"];
        m_player->find(QStringLiteral("guardia"));
        return true;
    case 7:
        ++m_phases["scroll"];
        m_player->scrollBack(pick(1, 4));
        return m_player->command("righe 50 " + t, t);
    case 8:
        ++m_phases["rules"];
        // The game's bell comes last; the rule's answer to it, last of all.
        return m_player->typeAndWait("regole " + std::to_string(pick(10, 200)) + " " + t,
                                     "eco ding " + t + " ");
    case 9:
        ++m_phases["alias"];
        return m_player->command("kk " + t, t);
    default:
        ++m_phases["save"];
        return m_player->save(m_folder / "salvato.txt");
    }
}

bool Soak::end() {
    const std::string lines = std::to_string(pick(5, 100));
    switch (pick(0, 2)) {
    case 0:
        ++m_phases[named("closed by the game")];
        m_player->type(QString::fromStdString("chiudi " + lines + " x"));
        return m_player->waitUntilDisconnected();
    case 1:
        ++m_phases[named("reset by the game")];
        m_player->type(QString::fromStdString("reset " + lines + " x"));
        return m_player->waitUntilDisconnected();
    default:
        ++m_phases[named("disconnect F2")];
        return m_player->disconnect();
    }
}

// The X server's process, from its lock file; 0 when there is none (not on X).
pid_t xServer() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return 0;
    }
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.indexOf(':');
    if (colon < 0) {
        return 0;
    }
    const QByteArray number = display.mid(colon + 1).split('.').front();
    std::ifstream lock("/tmp/.X" + number.toStdString() + "-lock");
    long pid = 0;
    lock >> pid;
    return static_cast<pid_t>(pid);
}

// The window cannot draw for a minute (the X server stopped) while the game floods: the
// client's memory stays within the bound and, once drawing resumes, everything arrives.
bool Soak::slowDisplay() {
    const pid_t server = xServer();
    if (server <= 0) {
        return true;
    }
    ++m_phases["display stopped for a minute"];
    const std::string t = tag();
    const std::size_t mark = m_player->screen().size();
    m_player->type(QString::fromStdString("diluvio 60 " + t));
    std::atomic<std::uint64_t> peak{0};
    std::atomic<bool> resumed{false};
    ::kill(server, SIGSTOP);
    std::thread sampler([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            peak = std::max(peak.load(), processFigures().residentBytes);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ::kill(server, SIGCONT);
        resumed = true;
    });
    // The window's thread may be held in a call to X meanwhile; it goes on once resumed.
    const bool arrived = m_player->waitForText(" fine " + t + " ", mark, 400);
    sampler.join();
    ProcessFigures during = processFigures();
    during.residentBytes = peak;
    checkMemory("while the display was stopped", during);
    std::printf("display stopped for a minute: resident memory at most %llu KiB, transcript "
                "%llu bytes\n",
                static_cast<unsigned long long>(peak / 1024),
                static_cast<unsigned long long>(transcriptBytes()));
    std::fflush(stdout);
    return arrived && resumed;
}

bool Soak::cycle(int number) {
    if (!connect(number)) {
        fail("cycle " + std::to_string(number) + ": no connection");
        return false;
    }
    const int actions = pick(3, 7);
    for (int i = 0; i < actions; ++i) {
        if (!act()) {
            fail("cycle " + std::to_string(number) + ": the game's answer did not come");
            return false;
        }
    }
    // Each a phase that ends with the game's last line, or the cycle fails as told.
    const auto phase = [&](const char* name, const std::string& verb, std::uint64_t amount,
                           const char* missing, int waitSeconds = 0) {
        ++m_phases[named(name)];
        const std::string t = tag();
        if (m_player->command(verb + " " + std::to_string(amount) + " " + t, t, waitSeconds)) {
            return true;
        }
        fail("cycle " + std::to_string(number) + ": " + missing);
        return false;
    };
    if (number % 4 == 3 &&
        !phase("flood 5 MiB", "flood", kFloodBytes, "the flood did not end", 300)) {
        return false;
    }
    if (number % 12 == 7 && !slowDisplay()) {
        fail("cycle " + std::to_string(number) + ": the flood under a stopped display did not end");
        return false;
    }
    if (m_telnet && pick(0, 2) == 0 &&
        !phase("gmcp", "gmcp", pick(10, 200), "the lines among GMCP did not come")) {
        return false;
    }
    if (m_telnet && pick(0, 2) == 0 &&
        !phase("compression", "mccp", pick(20, 400), "the compressed lines did not come")) {
        return false;
    }
    if (!end()) {
        fail("cycle " + std::to_string(number) + ": still connected");
        return false;
    }
    if (number % 6 == 5) {
        clearNow();
        const ProcessFigures now = processFigures();
        if (now.residentBytes > m_base.residentBytes + kSlack) {
            fail("after the clear of cycle " + std::to_string(number) + ": resident memory " +
                 std::to_string(now.residentBytes / 1024) + " KiB (heap in use " +
                 std::to_string(now.heapInUse / 1024) + " KiB), " +
                 std::to_string(m_base.residentBytes / 1024) + " KiB before the text (heap " +
                 std::to_string(m_base.heapInUse / 1024) + " KiB)");
        }
    }
    return true;
}

int Soak::run() {
    if (!startGame()) {
        std::printf("FAULT the soak's game did not start\n");
        return 1;
    }
    startTls();
    writePlayerFiles(m_folder / "client", m_port, m_tlsPort);
    m_player = std::make_unique<Player>(m_folder / "client", 60);
    m_player->setOption("menu_strumenti_registra", true);
    m_clock.start();
    QTimer perMinute;
    QObject::connect(&perMinute, &QTimer::timeout, [this] { minute(); });
    perMinute.start(60000);

    // A client that hangs (a loop that never ends, a dialog never closed) shows no wait
    // running out: a watchdog beside it tells, and ends the soak.
    std::atomic<qint64> lastCycle{m_clock.elapsed()};
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        const QElapsedTimer& clock = m_clock;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (clock.elapsed() - lastCycle > kHangMs) {
                std::printf("FAULT no cycle has ended for %lld minutes: the client hangs\n"
                            "summary: FAILED\n",
                            static_cast<long long>(kHangMs / 60000));
                std::fflush(stdout);
                std::_Exit(1);
            }
        }
    });
    const auto deadline = static_cast<qint64>(m_options.minutes * 60000);
    int number = 0;
    bool going = true;
    while (going &&
           (m_options.cycles > 0 ? number < m_options.cycles : m_clock.elapsed() < deadline)) {
        going = cycle(number);
        lastCycle = m_clock.elapsed();
        ++m_cycles;
        if (number == 0 || (number == 1 && m_tls)) {
            // The level everything must come back to: after one cycle, the text cleared;
            // again after the first over TLS, which loads the TLS library and the
            // system's authorities once.
            clearNow();
            m_base = processFigures();
        }
        ++number;
    }
    perMinute.stop();
    done = true;
    watchdog.join();
    const double minutesPlayed = static_cast<double>(m_clock.elapsed()) / 60000.0;
    if (m_player->session().connected()) {
        m_player->disconnect();
    }

    // The final save, and what it holds since the last clear.
    const std::filesystem::path saved = m_folder / "finale.txt";
    if (!m_player->save(saved)) {
        fail("the final save did not report");
    }
    checkMemory("at the end", processFigures());
    // GMCP goes only with the protocol on, and never into the text.
    if (std::ifstream in(saved, std::ios::binary); in) {
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        if (text.find("Char.Vitals") != std::string::npos) {
            fail("saved transcript: a GMCP message in the text");
        }
    }
    const Journal journal = readJournal(m_folder / "journal.txt");
    for (const std::string& fault :
         checkLines(journal, findMarkedLinesInFile(saved), m_clearedUpTo, Hidden::Absent)) {
        fail("saved transcript: " + fault);
    }
    // Qt's pool workers come and go with the painting, within the pool's maximum; the
    // rest must be back where they were. A worker that just ended may still be counted:
    // the level is given a few seconds.
    const auto own = [](const ProcessFigures& figures) {
        return std::pair(figures.descriptors - figures.pooledThreads,
                         figures.threads - figures.pooledThreads);
    };
    ProcessFigures last = processFigures();
    waitUntil(
        [&] {
            last = processFigures();
            return own(last).first <= own(m_base).first && own(last).second <= own(m_base).second;
        },
        10000);
    m_player->setOption("menu_strumenti_registra", false);
    // One file a day: a soak past midnight has two.
    std::vector<std::filesystem::path> days;
    for (const auto& entry : std::filesystem::directory_iterator(m_player->logFolder())) {
        days.push_back(entry.path());
    }
    std::sort(days.begin(), days.end());
    Found logged;
    for (const std::filesystem::path& day : days) {
        Found found = findMarkedLinesInFile(day);
        logged.whole.insert(logged.whole.end(), found.whole.begin(), found.whole.end());
        logged.broken.insert(logged.broken.end(), found.broken.begin(), found.broken.end());
    }
    for (const std::string& fault : checkLines(journal, logged, 0, Hidden::Kept)) {
        fail("log: " + fault);
    }
    m_game.terminate();
    m_game.waitForFinished(10000);
    if (m_relay.state() != QProcess::NotRunning) {
        m_relay.terminate();
        m_relay.waitForFinished(10000);
    }
    if (own(last).first > own(m_base).first) {
        fail("descriptors besides the pools' " + std::to_string(own(last).first) + ", " +
             std::to_string(own(m_base).first) + " after the first cycle");
    }
    if (own(last).second > own(m_base).second) {
        fail("threads besides the pools' " + std::to_string(own(last).second) + ", " +
             std::to_string(own(m_base).second) + " after the first cycle");
    }
    if (m_peakPooled > 2 * QThread::idealThreadCount()) {
        fail("pool workers " + std::to_string(m_peakPooled) + ", more than two pools hold");
    }

    std::printf("summary: %d cycles in %.1f minutes, seed %u, %llu lines sent on %zu "
                "connections (%zu reset)\n",
                m_cycles, minutesPlayed, m_options.seed,
                static_cast<unsigned long long>(journal.lastSeq()), journal.connections,
                journal.resets.size());
    std::printf("summary: descriptors %d -> %d, threads %d -> %d (Qt's pool workers %d -> %d, "
                "at most %d), resident %llu KiB empty, "
                "%llu KiB at the peak, %llu KiB after the checks\n",
                m_base.descriptors, last.descriptors, m_base.threads, last.threads,
                m_base.pooledThreads, last.pooledThreads,
                std::max(m_peakPooled, last.pooledThreads),
                static_cast<unsigned long long>(m_base.residentBytes / 1024),
                static_cast<unsigned long long>(m_peakResident / 1024),
                static_cast<unsigned long long>(last.residentBytes / 1024));
    std::printf("summary: %zu lines hidden by the rules, each in its place in the log\n",
                journal.hidden.size());
    std::printf("summary: phases");
    for (const auto& [phase, count] : m_phases) {
        std::printf(" [%s %d]", phase.c_str(), count);
    }
    std::printf("\n");
    if (!m_tlsSkipped.empty()) {
        std::printf("summary: skipped [TLS: %s]\n", m_tlsSkipped.c_str());
    }
    std::printf("summary: %s\n", m_faults.empty() ? "all holds" : "FAILED");
    return m_faults.empty() ? 0 : 1;
}

Options parse(const QStringList& arguments) {
    Options options;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--minutes")) {
            options.minutes = arguments[i + 1].toDouble();
        } else if (arguments[i] == QLatin1String("--seed")) {
            options.seed = arguments[i + 1].toUInt();
        } else if (arguments[i] == QLatin1String("--cycles")) {
            options.cycles = arguments[i + 1].toInt();
        } else if (arguments[i] == QLatin1String("--keep")) {
            options.keep = arguments[i + 1];
        }
    }
    return options;
}

} // namespace

} // namespace soak

int main(int argc, char** argv) {
    // As the program starts.
    vesk::keepLargeBlocksMapped();
    QApplication app(argc, argv);
    const soak::Options options = soak::parse(QApplication::arguments());
    QTemporaryDir temporary;
    const std::filesystem::path folder =
        (options.keep.isEmpty() ? temporary.path() : options.keep).toStdString();
    std::filesystem::create_directories(folder / "client");
    soak::Soak soak(options, folder);
    return soak.run();
}

// The soak: the soak's game as a process and the whole client with its window, played in
// a seeded, mixed cycle until the time is up; one line of figures every minute and a
// summary at the end. Exits 0 only when every check holds.
#include "process_figures.h"
#include "soak_check.h"
#include "soak_player.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace soak {

namespace {

using vesk::test::waitUntil;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kFloodBytes = 5 * kMiB;
// Resident memory may grow by this much per transcript byte, plus a fixed slack.
constexpr double kBytesPerTranscriptByte = 1.2;
constexpr std::uint64_t kSlack = 8 * kMiB;

struct Options {
    double minutes = 2;
    unsigned seed = 1;
    int cycles = 0; // when not 0, stops after so many cycles whatever the time
    QString keep;   // when given, the folder where the client's files stay afterwards
};

class Soak {
public:
    Soak(const Options& options, const std::filesystem::path& folder)
        : m_options(options), m_folder(folder), m_random(options.seed),
          m_player(folder / "client", 60) {}

    int run();

private:
    bool startGame();
    bool cycle(int number);
    bool connect(int number);
    bool act();
    bool end();
    void clearNow();
    void minute();
    void checkMemory(const std::string& when, const ProcessFigures& now);
    void fail(const std::string& what);
    std::string tag() { return "k" + std::to_string(++m_tags); }
    int pick(int low, int high) { return std::uniform_int_distribution<>(low, high)(m_random); }
    std::uint64_t transcriptBytes() { return m_player.screen().size(); }

    Options m_options;
    std::filesystem::path m_folder;
    std::mt19937 m_random;
    Player m_player;
    QProcess m_game;
    quint16 m_port = 0;
    int m_tags = 0;
    int m_minutes = 0;
    int m_cycles = 0;
    bool m_telnet = false;
    // The last marked line before the last clear.
    std::uint64_t m_clearedUpTo = 0;
    ProcessFigures m_base;
    std::uint64_t m_peakResident = 0;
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

void Soak::fail(const std::string& what) {
    std::printf("FAULT %s\n", what.c_str());
    std::fflush(stdout);
    m_faults.push_back(what);
}

void Soak::minute() {
    ++m_minutes;
    const ProcessFigures now = processFigures();
    const std::uint64_t transcript = transcriptBytes();
    std::printf("minute %d cycles %d descriptors %d threads %d resident_kib %llu heap_kib %llu "
                "transcript_bytes %llu lines_sent %llu\n",
                m_minutes, m_cycles, now.descriptors, now.threads,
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
    m_player.clear();
    m_clearedUpTo = lastJournalSeq(m_folder / "journal.txt");
    ++m_phases["clear"];
}

bool Soak::connect(int number) {
    // The options a connect takes: telnet, and UTF-8 on and off in turn.
    m_telnet = pick(0, 1) == 1;
    m_player.setOption("menu_strumenti_telnet", m_telnet);
    m_player.setOption("menu_strumenti_utf8", number % 2 == 1);
    m_player.setOption("menu_strumenti_ansi", pick(0, 1) == 1);
    if (number == 0 || pick(0, 1) == 0) {
        ++m_phases["connect F1"];
        return m_player.connectWithF1(m_port);
    }
    ++m_phases["connect Ctrl+R"];
    return m_player.reconnect();
}

bool Soak::act() {
    const std::string t = tag();
    switch (pick(0, 8)) {
    case 0:
        ++m_phases["lines"];
        return m_player.command("righe " + std::to_string(pick(20, 300)) + " " + t, t);
    case 1:
        ++m_phases["colours"];
        return m_player.command("colori " + std::to_string(pick(20, 200)) + " " + t, t);
    case 2:
        ++m_phases[m_player.session().linkEncoding() == vesk::TextEncoding::Utf8 ? "utf-8 on"
                                                                                 : "utf-8 off"];
        return m_player.command("utf8 " + std::to_string(pick(20, 200)) + " " + t, t);
    case 3:
        ++m_phases[m_telnet ? "telnet on" : "telnet off"];
        return m_player.command("telnet " + std::to_string(pick(20, 200)) + " " + t, t);
    case 4:
        ++m_phases["stall"];
        return m_player.command("stallo " + std::to_string(pick(500, 3000)) + " " + t, t);
    case 5: {
        ++m_phases["typing"];
        const std::size_t mark = m_player.screen().size();
        m_player.type(QStringLiteral("guarda la porta"));
        return m_player.waitForText("eco guarda la porta", mark);
    }
    case 6:
        ++m_phases["find"];
        m_player.find(QStringLiteral("guardia"));
        return true;
    case 7:
        ++m_phases["scroll"];
        m_player.scrollBack(pick(1, 4));
        return m_player.command("righe 50 " + t, t);
    default:
        ++m_phases["save"];
        return m_player.save(m_folder / "salvato.txt");
    }
}

bool Soak::end() {
    const std::string lines = std::to_string(pick(5, 100));
    switch (pick(0, 2)) {
    case 0:
        ++m_phases["closed by the game"];
        m_player.type(QString::fromStdString("chiudi " + lines + " x"));
        return m_player.waitUntilDisconnected();
    case 1:
        ++m_phases["reset by the game"];
        m_player.type(QString::fromStdString("reset " + lines + " x"));
        return m_player.waitUntilDisconnected();
    default:
        ++m_phases["disconnect F2"];
        return m_player.disconnect();
    }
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
    if (number % 4 == 3) {
        ++m_phases["flood 5 MiB"];
        const std::string t = tag();
        if (!m_player.command("flood " + std::to_string(kFloodBytes) + " " + t, t, 300)) {
            fail("cycle " + std::to_string(number) + ": the flood did not end");
            return false;
        }
    }
    if (m_telnet && pick(0, 2) == 0) {
        ++m_phases["compression"];
        const std::string t = tag();
        if (!m_player.command("mccp " + std::to_string(pick(20, 400)) + " " + t, t)) {
            fail("cycle " + std::to_string(number) + ": the compressed lines did not come");
            return false;
        }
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
    m_player.setOption("menu_strumenti_registra", true);
    m_clock.start();
    QTimer perMinute;
    QObject::connect(&perMinute, &QTimer::timeout, [this] { minute(); });
    perMinute.start(60000);

    const auto deadline = static_cast<qint64>(m_options.minutes * 60000);
    int number = 0;
    bool going = true;
    while (going &&
           (m_options.cycles > 0 ? number < m_options.cycles : m_clock.elapsed() < deadline)) {
        going = cycle(number);
        ++m_cycles;
        if (number == 0) {
            // The level everything must come back to: after one cycle, the text cleared.
            clearNow();
            m_base = processFigures();
        }
        ++number;
    }
    perMinute.stop();
    const double minutesPlayed = static_cast<double>(m_clock.elapsed()) / 60000.0;
    if (m_player.session().connected()) {
        m_player.disconnect();
    }

    // The final save, and what it holds since the last clear.
    const std::filesystem::path saved = m_folder / "finale.txt";
    if (!m_player.save(saved)) {
        fail("the final save did not report");
    }
    checkMemory("at the end", processFigures());
    const Journal journal = readJournal(m_folder / "journal.txt");
    for (const std::string& fault :
         checkLines(journal, findMarkedLinesInFile(saved), m_clearedUpTo)) {
        fail("saved transcript: " + fault);
    }
    // Idle threads of Qt's pools end after half a minute: the level is read once they
    // have had the time, or as soon as it is reached.
    ProcessFigures last = processFigures();
    waitUntil(
        [&] {
            last = processFigures();
            return last.descriptors <= m_base.descriptors && last.threads <= m_base.threads;
        },
        45000);
    m_player.setOption("menu_strumenti_registra", false);
    // One file a day: a soak past midnight has two.
    std::vector<std::filesystem::path> days;
    for (const auto& entry : std::filesystem::directory_iterator(m_player.logFolder())) {
        days.push_back(entry.path());
    }
    std::sort(days.begin(), days.end());
    Found logged;
    for (const std::filesystem::path& day : days) {
        Found found = findMarkedLinesInFile(day);
        logged.whole.insert(logged.whole.end(), found.whole.begin(), found.whole.end());
        logged.broken.insert(logged.broken.end(), found.broken.begin(), found.broken.end());
    }
    for (const std::string& fault : checkLines(journal, logged, 0)) {
        fail("log: " + fault);
    }
    m_game.terminate();
    m_game.waitForFinished(10000);
    if (last.descriptors > m_base.descriptors) {
        fail("descriptors " + std::to_string(last.descriptors) + ", " +
             std::to_string(m_base.descriptors) + " after the first cycle");
    }
    if (last.threads > m_base.threads) {
        fail("threads " + std::to_string(last.threads) + ", " + std::to_string(m_base.threads) +
             " after the first cycle");
    }

    std::printf("summary: %d cycles in %.1f minutes, seed %u, %llu lines sent on %zu "
                "connections (%zu reset)\n",
                m_cycles, minutesPlayed, m_options.seed,
                static_cast<unsigned long long>(journal.lastSeq()), journal.connections,
                journal.resets.size());
    std::printf("summary: descriptors %d -> %d, threads %d -> %d, resident %llu KiB empty, "
                "%llu KiB at the peak, %llu KiB after the checks\n",
                m_base.descriptors, last.descriptors, m_base.threads, last.threads,
                static_cast<unsigned long long>(m_base.residentBytes / 1024),
                static_cast<unsigned long long>(m_peakResident / 1024),
                static_cast<unsigned long long>(last.residentBytes / 1024));
    std::printf("summary: phases");
    for (const auto& [phase, count] : m_phases) {
        std::printf(" [%s %d]", phase.c_str(), count);
    }
    std::printf("\nsummary: skipped [GMCP: not yet in the client]\n");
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
    QApplication app(argc, argv);
    const soak::Options options = soak::parse(QApplication::arguments());
    QTemporaryDir temporary;
    const std::filesystem::path folder =
        (options.keep.isEmpty() ? temporary.path() : options.keep).toStdString();
    std::filesystem::create_directories(folder / "client");
    soak::Soak soak(options, folder);
    return soak.run();
}

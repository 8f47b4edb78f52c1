// The whole client against the practice game's flood, beside a plain socket reader, `nc`
// and a reader that keeps every byte (bench/keeping_reader.cpp) reading the same flood in
// the same run, the client with "Colori ANSI" on against
// the same flood coloured every few words, the client reading UTF-8 against the same flood
// in UTF-8, the client with the view split, with the running log on and with arriving text
// read aloud beside none of them, and the client's start-up time:
//
//   vesk_client_bench [--flood-mb N] [--runs N]
//                     [--only comforts|utf8|colours|standard|mccp|rules|esegui|tls|gmcp]
//
// 50 MiB and 3 runs unless given; "--only comforts" measures the options' cost alone,
// "--only utf8" the flood read as UTF-8 beside Windows-1252 alone, "--only colours" the
// client with colours against the client without, run after run, "--only standard" the
// client in the MUD servers' standard format against the client without it, "--only mccp"
// the flood compressed (MCCP2) against the same flood plain, with the telnet protocol on
// for both, "--only rules" the client with 200 rules (bench/rules_sample.h) against the
// client without, "--only esegui" the client with one rule that calls a Lua function on
// every line against the same rule without the call and against no rules, "--only tls"
// the flood over TLS against the plain socket, "--only gmcp" the flood with a GMCP vitals
// message every 100 lines against the same flood without, with the telnet protocol on for
// both.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM names another (xcb under Xvfb:
// tools/bench.sh). `nc` is left out where it is not installed.
#include "client_compression.h"
#include "client_flood.h"
#include "client_gmcp.h"
#include "client_startup.h"
#include "process_usage.h"
#include "rules_sample.h"
#include "support/practice_process.h"
#include "support/test_certificates.h"
#include "ui/free_memory.h"

#include <QApplication>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace vesk::bench;

constexpr int kStartupRuns = 5;
constexpr double kPlainRatioTarget = 3;
constexpr double kNetcatRatioTarget = 5;
constexpr double kKeepingRatioTarget = 2;
constexpr double kMemoryPerByteTarget = 1.15;
constexpr double kColourRatioTarget = 1.3;
constexpr double kRulesRatioTarget = 1.3;
constexpr double kEseguiRatioTarget = 2;
// The bench's function speaks once in this many calls: the count shows that it ran.
constexpr int kCallsPerSpokenLine = 10000;
constexpr double kColourBytesPerByteTarget = 0.3;
constexpr double kUtf8RatioTarget = 1.2;
constexpr double kSplitRatioTarget = 1.10;
constexpr double kLogRatioTarget = 1.20;
constexpr double kReadingRatioTarget = 1.10;
constexpr double kTlsRatioTarget = 1.5;
constexpr double kStandardRatioTarget = 1.10;
constexpr double kMebibyte = 1024.0 * 1024.0;

struct Spread {
    double median;
    double low;
    double high;
};

Spread spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

const char* verdict(bool met) {
    return met ? "within target" : "OVER TARGET";
}

// The median of one ratio per run and its spread; a verdict where there is a target.
void printRatio(const char* what, const std::vector<double>& ratios,
                std::optional<double> target = std::nullopt) {
    const Spread s = spread(ratios);
    std::printf("  %-30s %10.2f    (%.2f to %.2f over %zu runs)", what, s.median, s.low, s.high,
                ratios.size());
    if (target) {
        std::printf(" target at most %.2g: %s", *target, verdict(s.median <= *target));
    }
    std::printf("\n");
}

// Each comfort's time over the time with neither, one ratio per run.
struct ComfortRatios {
    std::vector<double> split;
    std::vector<double> log;
    std::vector<double> reading;
};

int fail(const char* what) {
    std::fprintf(stderr, "vesk_client_bench: %s\n", what);
    return 1;
}

// The flood read as UTF-8 beside the same flood in Windows-1252, the two taking turns at
// going first; time and processor time as ratios within each run. The plain reader's
// ratio on the same two floods shows what the game itself adds in sending UTF-8.
int compareEncodings(quint16 cp1252Port, quint16 utf8Port, const std::filesystem::path& folder,
                     int runs) {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> plain;
    std::uint64_t transcripts[2] = {};
    std::printf("  run    1252 s  utf-8 s  utf-8/1252  CPU 1252 s  CPU utf-8 s  CPU utf-8/1252  "
                "plain utf-8/1252\n");
    for (int run = 0; run < runs; ++run) {
        ClientFlood floods[2];
        PlainFlood plainFloods[2];
        for (int k = 0; k < 2; ++k) {
            const int kind = (run + k) % 2;
            const auto port = kind == 0 ? cp1252Port : utf8Port;
            const auto encoding =
                kind == 0 ? vesk::TextEncoding::Windows1252 : vesk::TextEncoding::Utf8;
            const auto plainFlood = readFloodPlainly(port);
            const auto flood = readFloodInClient(port, folder, {.encoding = encoding});
            if (!plainFlood || !flood) {
                return fail("a reader did not see the flood end");
            }
            plainFloods[kind] = *plainFlood;
            floods[kind] = *flood;
            transcripts[kind] = flood->transcriptBytes;
        }
        wall.push_back(floods[1].seconds / floods[0].seconds);
        cpu.push_back(floods[1].cpuSeconds / floods[0].cpuSeconds);
        plain.push_back(plainFloods[1].seconds / plainFloods[0].seconds);
        std::printf("  %3d %9.3f %8.3f %11.2f %11.3f %12.3f %15.2f %17.2f\n", run + 1,
                    floods[0].seconds, floods[1].seconds, wall.back(), floods[0].cpuSeconds,
                    floods[1].cpuSeconds, cpu.back(), plain.back());
        std::fflush(stdout);
    }
    std::printf("  transcript                     %10.1f MiB in 1252, %.1f MiB in UTF-8\n",
                static_cast<double>(transcripts[0]) / kMebibyte,
                static_cast<double>(transcripts[1]) / kMebibyte);
    printRatio("client time, UTF-8 / 1252", wall, kUtf8RatioTarget);
    printRatio("client CPU, UTF-8 / 1252", cpu);
    printRatio("plain reader, UTF-8 / 1252", plain);
    return 0;
}

// The client without colours on the plain flood and with them on the coloured one, one
// after the other in each run, the order turned every run. The plain reader's ratio on
// the same two floods shows what the game itself adds in sending colour codes.
int measureColours(int runs, quint16 plainPort, quint16 colouredPort, const QString& folder) {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> runBytes;
    std::vector<double> reader;
    std::printf("  run  client s  client cpu s  colour s  colour cpu s  colour/client  cpu ratio  "
                "runs/byte  plain reader colour/none\n");
    for (int run = 0; run < runs; ++run) {
        std::optional<ClientFlood> plain;
        std::optional<ClientFlood> coloured;
        std::optional<PlainFlood> plainRead;
        std::optional<PlainFlood> colouredRead;
        for (int k = 0; k < 2; ++k) {
            if ((run + k) % 2 == 0) {
                plainRead = readFloodPlainly(plainPort);
                plain = readFloodInClient(plainPort, folder.toStdU16String());
            } else {
                colouredRead = readFloodPlainly(colouredPort);
                coloured =
                    readFloodInClient(colouredPort, folder.toStdU16String(), {.colours = true});
            }
        }
        if (!plain || !coloured || !plainRead || !colouredRead) {
            return fail("a reader did not see the flood end");
        }
        wall.push_back(coloured->seconds / plain->seconds);
        cpu.push_back(coloured->cpuSeconds / plain->cpuSeconds);
        runBytes.push_back(static_cast<double>(coloured->colourBytes) /
                           static_cast<double>(coloured->transcriptBytes));
        reader.push_back(colouredRead->seconds / plainRead->seconds);
        std::printf("  %3d %9.3f %13.3f %9.3f %13.3f %14.2f %10.2f %10.3f %26.2f\n", run + 1,
                    plain->seconds, plain->cpuSeconds, coloured->seconds, coloured->cpuSeconds,
                    wall.back(), cpu.back(), runBytes.back(), reader.back());
        std::fflush(stdout);
    }
    printRatio("client time, colours / none", wall, kColourRatioTarget);
    printRatio("client CPU, colours / none", cpu);
    printRatio("colour runs per transcript byte", runBytes, kColourBytesPerByteTarget);
    printRatio("plain reader, colours / none", reader);
    return 0;
}

// The client over TLS and over the plain socket on the same flood, taking turns at going
// first; time and processor time as ratios within each run, and the memory each took per
// byte of transcript. Bare readers on the same two ports, in the same run, show what TLS
// costs any Qt reader, the client aside.
int measureTls(int runs, quint16 plainPort, quint16 tlsPort, const QSslCertificate& authority,
               const QString& folder) {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> plainBytes;
    std::vector<double> tlsBytes;
    std::vector<double> bare;
    std::printf("  run   plain s   tls s  tls/plain  CPU plain s  CPU tls s  CPU tls/plain  "
                "memory/byte plain  memory/byte tls  bare plain s  bare tls s\n");
    const auto perByte = [](const ClientFlood& flood) {
        return static_cast<double>(flood.peakBytes - flood.baselineBytes) /
               static_cast<double>(flood.transcriptBytes);
    };
    for (int run = 0; run < runs; ++run) {
        std::optional<ClientFlood> plain;
        std::optional<ClientFlood> tls;
        for (int k = 0; k < 2; ++k) {
            if ((run + k) % 2 == 0) {
                plain = readFloodInClient(plainPort, folder.toStdU16String());
            } else {
                tls = readFloodInClient(tlsPort, folder.toStdU16String(),
                                        {.tls = true, .authorities = {authority}});
            }
        }
        const std::optional<PlainFlood> barePlain = readFloodPlainly(plainPort);
        const std::optional<PlainFlood> bareTls = readFloodOverTls(tlsPort, {authority});
        if (!plain || !tls || !barePlain || !bareTls) {
            return fail("a client did not see the flood end");
        }
        bare.push_back(bareTls->seconds / barePlain->seconds);
        wall.push_back(tls->seconds / plain->seconds);
        cpu.push_back(tls->cpuSeconds / plain->cpuSeconds);
        plainBytes.push_back(perByte(*plain));
        tlsBytes.push_back(perByte(*tls));
        std::printf("  %3d %9.3f %7.3f %10.2f %12.3f %10.3f %14.2f %18.3f %16.3f %13.3f %11.3f\n",
                    run + 1, plain->seconds, tls->seconds, wall.back(), plain->cpuSeconds,
                    tls->cpuSeconds, cpu.back(), plainBytes.back(), tlsBytes.back(),
                    barePlain->seconds, bareTls->seconds);
        std::fflush(stdout);
    }
    printRatio("client time, TLS / plain", wall, kTlsRatioTarget);
    printRatio("client CPU, TLS / plain", cpu);
    printRatio("bare reader, TLS / plain", bare);
    printRatio("memory per byte, plain", plainBytes);
    printRatio("memory per byte, TLS", tlsBytes, kMemoryPerByteTarget);
    return 0;
}

// The client in the standard format beside the client without it on the same flood, the
// order turned every run; time, processor time and memory per byte of transcript.
int measureStandardFormat(int runs, quint16 port, const QString& folder) {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> memory;
    std::vector<double> contractBytes;
    std::vector<double> standardBytes;
    const auto perByte = [](const ClientFlood& flood) {
        return static_cast<double>(flood.peakBytes - flood.baselineBytes) /
               static_cast<double>(flood.transcriptBytes);
    };
    std::printf("  run  contract s  contract cpu s  standard s  standard cpu s  standard/contract"
                "  cpu ratio  memory standard/contract\n");
    for (int run = 0; run < runs; ++run) {
        std::optional<ClientFlood> floods[2];
        for (int k = 0; k < 2; ++k) {
            const int kind = (run + k) % 2;
            floods[kind] =
                readFloodInClient(port, folder.toStdU16String(), {.standardFormat = kind == 1});
        }
        if (!floods[0] || !floods[1]) {
            return fail("a client did not see the flood end");
        }
        const ClientFlood& contract = *floods[0];
        const ClientFlood& standard = *floods[1];
        wall.push_back(standard.seconds / contract.seconds);
        cpu.push_back(standard.cpuSeconds / contract.cpuSeconds);
        memory.push_back(static_cast<double>(standard.peakBytes - standard.baselineBytes) /
                         static_cast<double>(contract.peakBytes - contract.baselineBytes));
        contractBytes.push_back(perByte(contract));
        standardBytes.push_back(perByte(standard));
        std::printf("  %3d %11.3f %15.3f %11.3f %15.3f %18.2f %10.2f %25.2f\n", run + 1,
                    contract.seconds, contract.cpuSeconds, standard.seconds, standard.cpuSeconds,
                    wall.back(), cpu.back(), memory.back());
        std::fflush(stdout);
    }
    printRatio("client time, standard / contract", wall, kStandardRatioTarget);
    printRatio("client CPU, standard / contract", cpu);
    printRatio("memory, standard / contract", memory);
    printRatio("memory per byte, contract", contractBytes);
    printRatio("memory per byte, standard", standardBytes);
    return 0;
}

// The client without rules and with 200 of every kind, one after the other in each run,
// the order turned every run.
int measureRules(int runs, quint16 port, const QString& folder) {
    const std::filesystem::path rules =
        std::filesystem::path(folder.toStdU16String()) / "regole.toml";
    std::ofstream(rules, std::ios::binary) << vesk::bench::sampleRules();
    std::vector<double> wall;
    std::vector<double> cpu;
    std::printf("  run  client s  client cpu s  rules s  rules cpu s  rules/client  cpu ratio\n");
    for (int run = 0; run < runs; ++run) {
        std::optional<ClientFlood> plain;
        std::optional<ClientFlood> ruled;
        for (int k = 0; k < 2; ++k) {
            if ((run + k) % 2 == 0) {
                plain = readFloodInClient(port, folder.toStdU16String());
            } else {
                ruled = readFloodInClient(port, folder.toStdU16String(), {.rulesFile = rules});
            }
        }
        if (!plain || !ruled) {
            return fail("a reader did not see the flood end");
        }
        wall.push_back(ruled->seconds / plain->seconds);
        cpu.push_back(ruled->cpuSeconds / plain->cpuSeconds);
        std::printf("  %3d %9.3f %13.3f %8.3f %12.3f %13.2f %10.2f\n", run + 1, plain->seconds,
                    plain->cpuSeconds, ruled->seconds, ruled->cpuSeconds, wall.back(), cpu.back());
        std::fflush(stdout);
    }
    printRatio("client time, 200 rules / none", wall, kRulesRatioTarget);
    printRatio("client CPU, 200 rules / none", cpu);
    return 0;
}

// The client without rules, with one rule matching every line, and with the same rule
// calling a Lua function with the line and a group, in turns whose order moves every run.
int measureEsegui(int runs, quint16 port, const QString& folder) {
    const std::filesystem::path data(folder.toStdU16String());
    const std::filesystem::path plainRule = data / "regola.toml";
    const std::filesystem::path calling = data / "esegui.toml";
    const std::string rule = "[[regola]]\nnome = 'ogni riga'\ncerca = '^(\\S*)'\n";
    std::ofstream(plainRule, std::ios::binary) << rule;
    std::ofstream(calling, std::ios::binary) << rule << "esegui = 'riga'\n";
    std::ofstream(data / "script.lua", std::ios::binary)
        << "righe = 0\nfunction riga(testo, prima)\n    righe = righe + 1\n"
           "    if righe % "
        << kCallsPerSpokenLine << " == 0 then vesk.leggi(prima) end\nend\n";
    std::vector<double> ruleRatio;
    std::vector<double> eseguiRatio;
    std::vector<double> overRule;
    std::vector<double> eseguiCpu;
    std::vector<double> callCost;
    std::printf("  run  none s  rule s  esegui s  rule/none  esegui/none  esegui cpu/none  "
                "calls  ns/call\n");
    for (int run = 0; run < runs; ++run) {
        std::optional<ClientFlood> floods[3];
        for (int k = 0; k < 3; ++k) {
            const int kind = (run + k) % 3;
            const std::filesystem::path file = kind == 0   ? std::filesystem::path()
                                               : kind == 1 ? plainRule
                                                           : calling;
            floods[kind] = readFloodInClient(port, data, {.rulesFile = file});
        }
        if (!floods[0] || !floods[1] || !floods[2]) {
            return fail("a reader did not see the flood end");
        }
        const double calls = static_cast<double>(floods[2]->spokenLines) * kCallsPerSpokenLine;
        if (calls == 0) {
            return fail("the rule's function never ran");
        }
        ruleRatio.push_back(floods[1]->seconds / floods[0]->seconds);
        eseguiRatio.push_back(floods[2]->seconds / floods[0]->seconds);
        overRule.push_back(floods[2]->seconds / floods[1]->seconds);
        eseguiCpu.push_back(floods[2]->cpuSeconds / floods[0]->cpuSeconds);
        // What the calls added to the rule alone, in processor time a call.
        callCost.push_back((floods[2]->cpuSeconds - floods[1]->cpuSeconds) * 1e9 / calls);
        std::printf("  %3d %7.3f %7.3f %9.3f %10.2f %12.2f %16.2f %6.0fk %8.0f\n", run + 1,
                    floods[0]->seconds, floods[1]->seconds, floods[2]->seconds, ruleRatio.back(),
                    eseguiRatio.back(), eseguiCpu.back(), calls / 1000, callCost.back());
        std::fflush(stdout);
    }
    printRatio("client time, rule / none", ruleRatio);
    printRatio("client time, esegui / none", eseguiRatio, kEseguiRatioTarget);
    printRatio("client time, esegui / rule", overRule, kEseguiRatioTarget);
    printRatio("client CPU, esegui / none", eseguiCpu);
    printRatio("CPU ns a call (esegui - rule)", callCost);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The heap set up as the program sets it.
    vesk::keepLargeBlocksMapped();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String(kStartupChild)) {
        return showClientAndReport(args[2].toStdU16String());
    }
    QString floodMb = QStringLiteral("50");
    int runs = 3;
    bool comfortsOnly = false;
    bool utf8Only = false;
    bool coloursOnly = false;
    bool tlsOnly = false;
    bool standardOnly = false;
    bool compressionOnly = false;
    bool rulesOnly = false;
    bool eseguiOnly = false;
    bool gmcpOnly = false;
    for (qsizetype i = 1; i < args.size(); i += 2) {
        if (i + 1 < args.size() && args[i] == QLatin1String("--flood-mb")) {
            floodMb = args[i + 1];
        } else if (i + 1 < args.size() && args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        } else if (i + 1 < args.size() && args[i] == QLatin1String("--only") &&
                   args[i + 1] == QLatin1String("comforts")) {
            comfortsOnly = true;
        } else if (i + 1 < args.size() && args[i] == QLatin1String("--only") &&
                   args[i + 1] == QLatin1String("utf8")) {
            utf8Only = true;
        } else if (i + 1 < args.size() && args[i] == QLatin1String("--only") &&
                   args[i + 1] == QLatin1String("colours")) {
            coloursOnly = true;
        } else if (i + 1 < args.size() && args[i] == QLatin1String("--only") &&
                   args[i + 1] == QLatin1String("tls")) {
            tlsOnly = true;
        } else if (i + 1 < args.size() && args[i] == QLatin1String("--only") &&
                   args[i + 1] == QLatin1String("standard")) {
            standardOnly = true;
        } else if (i + 1 < args.size() && args[i] == QLatin1String("--only") &&
                   args[i + 1] == QLatin1String("mccp")) {
            compressionOnly = true;
        } else if (i + 1 < args.size() && args[i] == QLatin1String("--only") &&
                   args[i + 1] == QLatin1String("rules")) {
            rulesOnly = true;
        } else if (i + 1 < args.size() && args[i] == QLatin1String("--only") &&
                   args[i + 1] == QLatin1String("esegui")) {
            eseguiOnly = true;
        } else if (i + 1 < args.size() && args[i] == QLatin1String("--only") &&
                   args[i + 1] == QLatin1String("gmcp")) {
            gmcpOnly = true;
        } else {
            return fail("usage: vesk_client_bench [--flood-mb N] [--runs N] [--only "
                        "comforts|utf8|colours|standard|mccp|rules|esegui|tls|gmcp]");
        }
    }

    vesk::test::PracticeProcess game(QStringLiteral(VESK_PRACTICE_SERVER));
    if (!game.start({QStringLiteral("--flood-mb"), floodMb})) {
        return fail(qPrintable(QStringLiteral("the practice game did not start: ") + game.error()));
    }
    vesk::test::PracticeProcess colouredGame(QStringLiteral(VESK_PRACTICE_SERVER));
    if (!colouredGame.start({QStringLiteral("--flood-mb"), floodMb, QStringLiteral("--colour")})) {
        return fail(qPrintable(QStringLiteral("the coloured practice game did not start: ") +
                               colouredGame.error()));
    }
    vesk::test::PracticeProcess utf8Game(QStringLiteral(VESK_PRACTICE_SERVER));
    if (!utf8Game.start({QStringLiteral("--flood-mb"), floodMb, QStringLiteral("--utf8")})) {
        return fail(qPrintable(QStringLiteral("the UTF-8 practice game did not start: ") +
                               utf8Game.error()));
    }
    const QTemporaryDir folder;
    if (tlsOnly) {
        const vesk::test::TestCertificates certificates;
        if (!certificates.ready()) {
            return fail(qPrintable(QStringLiteral("no certificates: ") + certificates.failure()));
        }
        const auto& signedFiles = certificates.authoritySigned();
        vesk::test::PracticeProcess tlsGame(QStringLiteral(VESK_PRACTICE_SERVER));
        if (!tlsGame.start({QStringLiteral("--flood-mb"), floodMb, QStringLiteral("--tls"),
                            signedFiles.certificate, signedFiles.key})) {
            return fail(qPrintable(QStringLiteral("the TLS practice game did not start: ") +
                                   tlsGame.error()));
        }
        std::printf("TLS flood benchmark, %s platform\n", qPrintable(QApplication::platformName()));
        return measureTls(runs, game.port(), tlsGame.port(), certificates.authority(),
                          folder.path());
    }
    if (compressionOnly) {
        vesk::test::PracticeProcess compressedGame(QStringLiteral(VESK_PRACTICE_SERVER));
        if (!compressedGame.start(
                {QStringLiteral("--flood-mb"), floodMb, QStringLiteral("--mccp")})) {
            return fail(qPrintable(QStringLiteral("the compressing practice game did not start: ") +
                                   compressedGame.error()));
        }
        std::printf("Compressed flood benchmark, %s platform\n",
                    qPrintable(QApplication::platformName()));
        return measureCompression(runs, game.port(), compressedGame.port(),
                                  folder.path().toStdU16String());
    }
    if (gmcpOnly) {
        vesk::test::PracticeProcess gmcpGame(QStringLiteral(VESK_PRACTICE_SERVER));
        if (!gmcpGame.start({QStringLiteral("--flood-mb"), floodMb, QStringLiteral("--gmcp")})) {
            return fail(qPrintable(QStringLiteral("the GMCP practice game did not start: ") +
                                   gmcpGame.error()));
        }
        std::printf("GMCP flood benchmark, %s platform\n",
                    qPrintable(QApplication::platformName()));
        return measureGmcp(runs, game.port(), gmcpGame.port(), folder.path().toStdU16String());
    }
    if (utf8Only) {
        std::printf("UTF-8 flood benchmark, %s platform\n",
                    qPrintable(QApplication::platformName()));
        return compareEncodings(game.port(), utf8Game.port(), folder.path().toStdU16String(), runs);
    }
    const QString netcat = QStandardPaths::findExecutable(QStringLiteral("nc"));
    // Readers alternate within each run so that a passing load on the machine weighs on
    // all alike; each run's ratios are taken within the run.
    std::vector<double> plainRatios;
    std::vector<double> netcatRatios;
    std::vector<double> keepingRatios;
    std::vector<double> perByte;
    std::vector<double> faultsPerMib;
    std::vector<double> colourRatios;
    std::vector<double> runBytes;
    std::vector<double> utf8Ratios;
    std::uint64_t received = 0;
    std::uint64_t transcript = 0;
    std::printf("Whole-client flood benchmark, %s platform, transparent huge pages: %s\n",
                qPrintable(QApplication::platformName()), transparentHugePages().c_str());
    if (rulesOnly) {
        return measureRules(runs, game.port(), folder.path());
    }
    if (eseguiOnly) {
        return measureEsegui(runs, game.port(), folder.path());
    }
    if (coloursOnly) {
        return measureColours(runs, game.port(), colouredGame.port(), folder.path());
    }
    if (standardOnly) {
        return measureStandardFormat(runs, game.port(), folder.path());
    }
#ifdef VESK_KEEPING_READER
    const QString keeper = QStringLiteral(VESK_KEEPING_READER);
#else
    const QString keeper;
#endif
    // Room for the whole flood and the game's words around it, reserved once.
    const auto reserve = static_cast<std::uint64_t>((floodMb.toDouble() + 8) * kMebibyte);
    std::printf("  run    plain s      nc s    keep s  client s  client/plain  client/nc  "
                "client/keep  faults/MiB  memory/byte  colour s  colour/client  utf-8 s  "
                "utf-8/client\n");
    for (int run = 0; run < (comfortsOnly ? 0 : runs); ++run) {
        const auto plain = readFloodPlainly(game.port());
        if (!plain) {
            return fail("the plain reader did not see the flood end");
        }
        std::optional<PlainFlood> nc;
        if (!netcat.isEmpty() && !(nc = readFloodWithNetcat(netcat, game.port()))) {
            return fail("nc did not read the flood to its end");
        }
        std::optional<PlainFlood> kept;
        if (!keeper.isEmpty() && (!(kept = readFloodKeepingIt(keeper, game.port(), reserve)) ||
                                  kept->bytes != plain->bytes)) {
            return fail("the keeping reader did not keep the whole flood");
        }
        const auto client = readFloodInClient(game.port(), folder.path().toStdU16String());
        if (!client) {
            return fail("the client did not see the flood end");
        }
        const auto coloured = readFloodInClient(colouredGame.port(), folder.path().toStdU16String(),
                                                {.colours = true});
        if (!coloured) {
            return fail("the client with colours did not see the flood end");
        }
        const auto utf8 = readFloodInClient(utf8Game.port(), folder.path().toStdU16String(),
                                            {.encoding = vesk::TextEncoding::Utf8});
        if (!utf8) {
            return fail("the client reading UTF-8 did not see the flood end");
        }
        received = plain->bytes;
        transcript = client->transcriptBytes;
        const double mib = static_cast<double>(received) / kMebibyte;
        plainRatios.push_back(client->seconds / plain->seconds);
        if (nc) {
            netcatRatios.push_back(client->seconds / nc->seconds);
        }
        if (kept) {
            keepingRatios.push_back(client->seconds / kept->seconds);
        }
        perByte.push_back(static_cast<double>(client->peakBytes - client->baselineBytes) /
                          static_cast<double>(received));
        faultsPerMib.push_back(static_cast<double>(client->pageFaults) / mib);
        colourRatios.push_back(coloured->seconds / client->seconds);
        utf8Ratios.push_back(utf8->seconds / client->seconds);
        runBytes.push_back(static_cast<double>(coloured->colourBytes) /
                           static_cast<double>(coloured->transcriptBytes));
        const auto figure = [](bool measured, double value, int decimals) {
            return measured ? QString::number(value, 'f', decimals) : QStringLiteral("-");
        };
        std::printf(
            "  %3d %9.3f %9s %9s %9.3f %13.2f %10s %12s %11.0f %12.3f %9.3f %14.2f %8.3f "
            "%13.2f\n",
            run + 1, plain->seconds, qPrintable(figure(nc.has_value(), nc ? nc->seconds : 0, 3)),
            qPrintable(figure(kept.has_value(), kept ? kept->seconds : 0, 3)), client->seconds,
            plainRatios.back(), qPrintable(figure(nc.has_value(), nc ? netcatRatios.back() : 0, 2)),
            qPrintable(figure(kept.has_value(), kept ? keepingRatios.back() : 0, 2)),
            faultsPerMib.back(), perByte.back(), coloured->seconds, colourRatios.back(),
            utf8->seconds, utf8Ratios.back());
        std::fflush(stdout);
    }

    // The comforts' cost: the same flood with the view split while reading back, with the
    // running log on, and read aloud, beside runs with none of them. Each run takes the
    // kinds in a turned order, so that none is always the first after the other runs.
    constexpr int kRowsBefore = 400;
    constexpr int kKinds = 4;
    const FloodOptions kinds[kKinds] = {{.rowsBefore = kRowsBefore},
                                        {.readingBack = true, .rowsBefore = kRowsBefore},
                                        {.log = true, .rowsBefore = kRowsBefore},
                                        {.reading = true, .rowsBefore = kRowsBefore}};
    std::uint64_t spokenLines = 0;
    std::vector<double> neitherTimes;
    std::vector<double> neitherCpu;
    ComfortRatios wall;
    ComfortRatios cpu;
    for (int run = 0; run < runs; ++run) {
        ClientFlood flood[kKinds];
        for (int k = 0; k < kKinds; ++k) {
            const int kind = (run + k) % kKinds;
            const auto client =
                readFloodInClient(game.port(), folder.path().toStdU16String(), kinds[kind]);
            if (!client) {
                return fail("a client with the comforts did not see the flood end");
            }
            flood[kind] = *client;
        }
        neitherTimes.push_back(flood[0].seconds);
        neitherCpu.push_back(flood[0].cpuSeconds);
        wall.split.push_back(flood[1].seconds / flood[0].seconds);
        wall.log.push_back(flood[2].seconds / flood[0].seconds);
        cpu.split.push_back(flood[1].cpuSeconds / flood[0].cpuSeconds);
        cpu.log.push_back(flood[2].cpuSeconds / flood[0].cpuSeconds);
        wall.reading.push_back(flood[3].seconds / flood[0].seconds);
        cpu.reading.push_back(flood[3].cpuSeconds / flood[0].cpuSeconds);
        spokenLines = flood[3].spokenLines;
    }

    std::vector<double> startups;
    for (int run = 0; run < (comfortsOnly ? 0 : kStartupRuns); ++run) {
        const auto seconds = measureStartup(QApplication::applicationFilePath(), folder.path());
        if (!seconds) {
            return fail("the client did not start");
        }
        startups.push_back(*seconds);
    }

    if (!comfortsOnly) {
        std::printf(
            "  flood received                 %10.1f MiB (%llu bytes), transcript %.1f MiB\n",
            static_cast<double>(received) / kMebibyte, static_cast<unsigned long long>(received),
            static_cast<double>(transcript) / kMebibyte);
        printRatio("client time / plain reader", plainRatios, kPlainRatioTarget);
        if (!netcatRatios.empty()) {
            printRatio("client time / nc", netcatRatios, kNetcatRatioTarget);
        } else {
            std::printf("  client time / nc               not measured: nc is not installed\n");
        }
        if (!keepingRatios.empty()) {
            printRatio("client time / keeping reader", keepingRatios, kKeepingRatioTarget);
        } else {
            std::printf("  client time / keeping reader   not measured: not built here\n");
        }
        // The first run's figure is that of a fresh process; later runs may reuse memory that
        // the allocator kept from earlier ones.
        const Spread memory = spread(perByte);
        std::printf("  memory per byte received       %10.3f    (first run; %.3f to %.3f over %zu "
                    "runs) target at most %.2f: %s\n",
                    perByte.front(), memory.low, memory.high, perByte.size(), kMemoryPerByteTarget,
                    verdict(perByte.front() <= kMemoryPerByteTarget));
        const Spread faults = spread(faultsPerMib);
        std::printf("  page faults per MiB received   %10.0f    (%.0f to %.0f over %zu runs)\n",
                    faults.median, faults.low, faults.high, faultsPerMib.size());
        printRatio("client time, colours / none", colourRatios, kColourRatioTarget);
        const Spread colourRuns = spread(runBytes);
        std::printf(
            "  colour runs per transcript byte%10.3f    (%.3f to %.3f over %zu runs) target at "
            "most %.2g: %s\n",
            colourRuns.median, colourRuns.low, colourRuns.high, runBytes.size(),
            kColourBytesPerByteTarget, verdict(colourRuns.median <= kColourBytesPerByteTarget));
        printRatio("client time, UTF-8 / 1252", utf8Ratios, kUtf8RatioTarget);
    }
    std::printf(
        "  flood with neither comfort     %10.3f s  (%.3f s processor), median of %d runs\n",
        spread(neitherTimes).median, spread(neitherCpu).median, runs);
    // The targets are on time; processor time shows what the client itself added, less
    // swayed by the load of a shared machine.
    printRatio("split open / neither, time", wall.split, kSplitRatioTarget);
    printRatio("split open / neither, CPU", cpu.split);
    printRatio("log on / neither, time", wall.log, kLogRatioTarget);
    printRatio("log on / neither, CPU", cpu.log);
    printRatio("reading aloud / neither, time", wall.reading, kReadingRatioTarget);
    printRatio("reading aloud / neither, CPU", cpu.reading);
    std::printf("  lines given to the voice       %10llu    (last run)\n",
                static_cast<unsigned long long>(spokenLines));
    if (!startups.empty()) {
        const Spread startup = spread(startups);
        std::printf("  start-up to window shown       %10.3f s  median of %d runs (first %.3f s)\n",
                    startup.median, kStartupRuns, startups.front());
    }
    return 0;
}

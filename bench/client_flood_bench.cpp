// The whole client against the practice game's flood, beside a plain socket reader of the
// same flood in the same run, and the client's start-up time:
//
//   vesk_client_bench [--flood-mb N]   (50 MiB unless given)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM names another.
#include "client_flood.h"
#include "client_startup.h"
#include "support/practice_process.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace vesk::bench;

constexpr int kFloodRuns = 3;
constexpr int kStartupRuns = 5;
constexpr double kTimeRatioTarget = 3;
constexpr double kMemoryPerByteTarget = 3;
constexpr double kMebibyte = 1024.0 * 1024.0;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* verdict(bool met) {
    return met ? "within target" : "OVER TARGET";
}

int fail(const char* what) {
    std::fprintf(stderr, "vesk_client_bench: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String(kStartupChild)) {
        return showClientAndReport(args[2].toStdU16String());
    }
    QString floodMb = QStringLiteral("50");
    if (args.size() == 3 && args[1] == QLatin1String("--flood-mb")) {
        floodMb = args[2];
    } else if (args.size() != 1) {
        return fail("usage: vesk_client_bench [--flood-mb N]");
    }

    vesk::test::PracticeProcess game(QStringLiteral(VESK_PRACTICE_SERVER));
    if (!game.start({QStringLiteral("--flood-mb"), floodMb})) {
        return fail(qPrintable(QStringLiteral("the practice game did not start: ") + game.error()));
    }
    // Runs alternate so that a passing load on the machine weighs on both alike; the
    // medians are compared. Memory is taken from the first client, in a fresh process.
    const QTemporaryDir folder;
    std::vector<double> plainTimes;
    std::vector<double> clientTimes;
    std::optional<PlainFlood> plain;
    std::optional<ClientFlood> client;
    for (int run = 0; run < kFloodRuns; ++run) {
        const auto plainRun = readFloodPlainly(game.port());
        if (!plainRun) {
            return fail("the plain reader did not see the flood end");
        }
        const auto clientRun = readFloodInClient(game.port(), folder.path().toStdU16String());
        if (!clientRun) {
            return fail("the client did not see the flood end");
        }
        plainTimes.push_back(plainRun->seconds);
        clientTimes.push_back(clientRun->seconds);
        if (run == 0) {
            plain = plainRun;
            client = clientRun;
        }
    }
    std::vector<double> startups;
    for (int run = 0; run < kStartupRuns; ++run) {
        const auto seconds = measureStartup(QApplication::applicationFilePath(), folder.path());
        if (!seconds) {
            return fail("the client did not start");
        }
        startups.push_back(*seconds);
    }
    const double firstStartup = startups.front();

    const double received = static_cast<double>(plain->bytes);
    const double plainSeconds = median(plainTimes);
    const double clientSeconds = median(clientTimes);
    const double ratio = clientSeconds / plainSeconds;
    const double grown = static_cast<double>(client->peakBytes - client->baselineBytes);
    const double perByte = grown / received;
    std::printf("Whole-client flood benchmark, %s platform\n",
                qPrintable(QApplication::platformName()));
    std::printf("  flood received                 %10.1f MiB (%llu bytes)\n", received / kMebibyte,
                static_cast<unsigned long long>(plain->bytes));
    std::printf("  plain socket reader            %10.3f s  (%.1f MiB/s), median of %d runs\n",
                plainSeconds, received / kMebibyte / plainSeconds, kFloodRuns);
    std::printf("  client, connect to last shown  %10.3f s  (%.1f MiB/s), median of %d runs\n",
                clientSeconds, received / kMebibyte / clientSeconds, kFloodRuns);
    std::printf("  client time / plain time       %10.2f    target at most %.0f: %s\n", ratio,
                kTimeRatioTarget, verdict(ratio <= kTimeRatioTarget));
    std::printf("  client transcript              %10.1f MiB\n",
                static_cast<double>(client->transcriptBytes) / kMebibyte);
    std::printf("  client peak memory over start  %10.1f MiB (%.1f MiB before connecting)\n",
                grown / kMebibyte, static_cast<double>(client->baselineBytes) / kMebibyte);
    std::printf("  memory per byte received       %10.2f    target at most %.0f: %s\n", perByte,
                kMemoryPerByteTarget, verdict(perByte <= kMemoryPerByteTarget));
    std::printf("  start-up to window shown       %10.3f s  median of %d runs (first %.3f s)\n",
                median(startups), kStartupRuns, firstStartup);
    return 0;
}

/*
 * Each run reads one flood from the plain port and one from the GMCP port, then divides the second
 * by the first, so slowness lasting a whole run largely cancels out. The ratios gather in two
 * vectors for the closing summary, but only wall time decides the verdict.
 */
#include "client_gmcp.h"

#include "client_flood.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vesk::bench {

namespace {

constexpr double kMebibyte = 1024.0 * 1024.0;
constexpr double kGmcpRatioTarget = 1.1;

} // namespace

int measureGmcp(int runs, quint16 plainPort, quint16 gmcpPort,
                const std::filesystem::path& folder) {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::uint64_t transcripts[2] = {};
    std::printf("  run   plain s  gmcp s  gmcp/plain  CPU plain s  CPU gmcp s  CPU gmcp/plain\n");
    for (int run = 0; run < runs; ++run) {
        ClientFlood floods[2];
        for (int k = 0; k < 2; ++k) {
            // Kind 0 is plain and 1 is GMCP: run 0 reads 0 then 1, run 1 reads 1 then 0, so
            // neither always goes first.
            const int kind = (run + k) % 2;
            const auto flood =
                readFloodInClient(kind == 0 ? plainPort : gmcpPort, folder, {.telnet = true});
            if (!flood) {
                std::fprintf(stderr, "vesk_client_bench: the client did not see the flood end\n");
                return 1;
            }
            floods[kind] = *flood;
            // Overwritten each run, so the sizes printed at the end are the last run's.
            transcripts[kind] = flood->transcriptBytes;
        }
        wall.push_back(floods[1].seconds / floods[0].seconds);
        cpu.push_back(floods[1].cpuSeconds / floods[0].cpuSeconds);
        std::printf("  %3d %9.3f %7.3f %11.2f %12.3f %11.3f %15.2f\n", run + 1, floods[0].seconds,
                    floods[1].seconds, wall.back(), floods[0].cpuSeconds, floods[1].cpuSeconds,
                    cpu.back());
        std::fflush(stdout);
    }
    std::printf("  transcript                           %.1f MiB plain, %.1f MiB with GMCP\n",
                static_cast<double>(transcripts[0]) / kMebibyte,
                static_cast<double>(transcripts[1]) / kMebibyte);
    printSpread("client time, GMCP / plain", wall);
    printSpread("client CPU, GMCP / plain", cpu);
    std::vector<double> sorted = wall;
    std::sort(sorted.begin(), sorted.end());
    // Index size / 2 is the median, the upper one for even counts: third smallest of 4. Missing
    // the target still returns 0.
    std::printf("  target at most %.2g: %s\n", kGmcpRatioTarget,
                sorted[sorted.size() / 2] <= kGmcpRatioTarget ? "within target" : "OVER TARGET");
    return 0;
}

} // namespace vesk::bench

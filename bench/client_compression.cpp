/*
 * Has the client read a plain flood and a compressed one in each run and records compressed over
 * plain ratios of time, processor time and memory growth. In the two-element arrays, index 0 is
 * plain and index 1 compressed. Two bare socket reads after the runs count the bytes on the wire,
 * and the medians come last. A reader that fails ends the measurement with 1, before any summary.
 */
#include "client_compression.h"

#include "client_flood.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vesk::bench {

namespace {

constexpr double kMebibyte = 1024.0 * 1024.0;

} // namespace

// `runs` must be at least 1: printSpread reads the first, middle and last ratio, which an empty
// list does not have.
int measureCompression(int runs, quint16 plainPort, quint16 compressedPort,
                       const std::filesystem::path& folder) {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> memory;
    std::uint64_t wire[2] = {};
    std::uint64_t transcripts[2] = {};
    std::printf("  run   plain s  mccp s  mccp/plain  CPU plain s  CPU mccp s  CPU mccp/plain  "
                "peak MiB plain  peak MiB mccp\n");
    for (int run = 0; run < runs; ++run) {
        ClientFlood floods[2];
        for (int k = 0; k < 2; ++k) {
            // Run 0 reads plain then compressed, run 1 compressed then plain, so neither kind
            // gains from a fixed place in the order.
            const int kind = (run + k) % 2;
            const auto flood =
                readFloodInClient(kind == 0 ? plainPort : compressedPort, folder, {.telnet = true});
            if (!flood) {
                std::fprintf(stderr, "vesk_client_bench: the client did not see the flood end\n");
                return 1;
            }
            floods[kind] = *flood;
            transcripts[kind] = flood->transcriptBytes;
        }
        // Growth over the memory held just before connecting, so the window and earlier runs'
        // leftovers are not charged to the flood.
        const auto peak = [](const ClientFlood& f) {
            return static_cast<double>(f.peakBytes - f.baselineBytes) / kMebibyte;
        };
        wall.push_back(floods[1].seconds / floods[0].seconds);
        cpu.push_back(floods[1].cpuSeconds / floods[0].cpuSeconds);
        memory.push_back(peak(floods[1]) / peak(floods[0]));
        std::printf("  %3d %9.3f %7.3f %11.2f %12.3f %11.3f %15.2f %15.1f %14.1f\n", run + 1,
                    floods[0].seconds, floods[1].seconds, wall.back(), floods[0].cpuSeconds,
                    floods[1].cpuSeconds, cpu.back(), peak(floods[0]), peak(floods[1]));
        std::fflush(stdout);
    }
    // ClientFlood holds the size of the text, not of what arrived, so bare readers count the wire
    // bytes, outside the timed runs.
    const auto plainWire = readFloodPlainly(plainPort);
    const auto compressedWire = readFloodPlainly(compressedPort, true);
    if (!plainWire || !compressedWire) {
        std::fprintf(stderr, "vesk_client_bench: a plain reader did not see the flood end\n");
        return 1;
    }
    wire[0] = plainWire->bytes;
    wire[1] = compressedWire->bytes;
    std::printf("  on the wire                          %.1f MiB plain, %.2f MiB compressed "
                "(%.1f to 1)\n",
                static_cast<double>(wire[0]) / kMebibyte, static_cast<double>(wire[1]) / kMebibyte,
                static_cast<double>(wire[0]) / static_cast<double>(wire[1]));
    std::printf("  transcript                           %.1f MiB plain, %.1f MiB compressed\n",
                static_cast<double>(transcripts[0]) / kMebibyte,
                static_cast<double>(transcripts[1]) / kMebibyte);
    printSpread("client time, compressed / plain", wall);
    printSpread("client CPU, compressed / plain", cpu);
    printSpread("peak memory, compressed / plain", memory);
    return 0;
}

} // namespace vesk::bench

// Appending to the transcript: one 1 KB batch on an empty screen and on one of 100 MB, and
// the slowest single append while a transcript grows to 1 GiB, with the page faults and
// the resident memory they cost. "string" runs do the same to a plain std::string, what
// the transcript was held in before it had a store of its own.
#include "core/transcript/screen.h"
#include "process_usage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

namespace {

using namespace vesk;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBatch = 1024;
constexpr double kMebibyte = 1024.0 * 1024.0;
// A fixed count, the same for every transcript size, so that each run appends the same
// 100 MB and pays the same share of the growth.
constexpr benchmark::IterationCount kAppends = 100'000;

const bool thpReported = [] {
    benchmark::AddCustomContext("transparent_hugepage", bench::transparentHugePages());
    return true;
}();

std::string transcript(std::size_t size) {
    const std::string line = "Ospite dice 'ciao a tutti, ci vediamo alla torre grigia.'\r\n";
    std::string text;
    text.reserve(size);
    while (text.size() + line.size() <= size) {
        text.append(line);
    }
    text.append(size - text.size(), '.');
    return text;
}

void BM_AppendBatch(benchmark::State& state) {
    Screen screen(transcript(static_cast<std::size_t>(state.range(0))));
    int changes = 0;
    screen.addObserver([&changes](const Screen::Change&) { ++changes; });
    const std::string batch(kBatch, 'x');
    const auto faults = bench::pageFaults().minor;
    for (auto _ : state) {
        screen.append(batch);
    }
    benchmark::DoNotOptimize(changes);
    const double appended = static_cast<double>(state.iterations() * kBatch) / kMebibyte;
    state.counters["faults_per_MiB"] =
        static_cast<double>(bench::pageFaults().minor - faults) / appended;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBatch));
}
BENCHMARK(BM_AppendBatch)
    ->ArgName("transcript")
    ->Arg(0)
    ->Arg(100 << 20)
    ->Iterations(kAppends)
    ->Unit(benchmark::kNanosecond);

// Both sizes in the same run, in alternating rounds so that a passing load on the
// machine weighs on both alike: the mean 1 KB append at 100 MB over the one at 0.
void BM_AppendAt100MbOverEmpty(benchmark::State& state) {
    constexpr int kRounds = 50;
    constexpr int kPerRound = 2000;
    const std::string batch(kBatch, 'x');
    for (auto _ : state) {
        Screen empty("");
        Screen full(transcript(100 << 20));
        Clock::duration onEmpty{};
        Clock::duration onFull{};
        for (int round = 0; round < kRounds; ++round) {
            for (Screen* screen : {&empty, &full}) {
                const auto start = Clock::now();
                for (int i = 0; i < kPerRound; ++i) {
                    screen->append(batch);
                }
                (screen == &empty ? onEmpty : onFull) += Clock::now() - start;
            }
        }
        state.counters["ratio"] = std::chrono::duration<double>(onFull).count() /
                                  std::chrono::duration<double>(onEmpty).count();
        state.counters["ns_at_0"] =
            std::chrono::duration<double, std::nano>(onEmpty).count() / (kRounds * kPerRound);
        state.counters["ns_at_100MB"] =
            std::chrono::duration<double, std::nano>(onFull).count() / (kRounds * kPerRound);
    }
}
BENCHMARK(BM_AppendAt100MbOverEmpty)->Iterations(1)->Unit(benchmark::kMillisecond);

struct StringTranscript {
    std::string text;
    void append(std::string_view bytes) { text.append(bytes); }
};

// CPU time of this thread: unlike the wall clock, it leaves out the time the thread waited
// for a CPU on a loaded machine.
Clock::duration threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The slowest single 1 KB append while the transcript grows from nothing to range(0) MiB,
// by the wall clock and by the thread's CPU time.
template <class Transcript> void BM_SlowestAppendGrowing(benchmark::State& state) {
    const std::size_t total = static_cast<std::size_t>(state.range(0)) << 20;
    const std::string batch(kBatch, 'x');
    for (auto _ : state) {
        bench::resetPeakResident();
        const auto before = bench::residentBytes().value_or(0);
        const auto faults = bench::pageFaults().minor;
        Clock::duration slowest{};
        Clock::duration slowestCpu{};
        {
            Transcript transcript("");
            for (std::size_t held = 0; held < total; held += kBatch) {
                const auto cpu = threadCpuTime();
                const auto start = Clock::now();
                transcript.append(batch);
                slowest = std::max(slowest, Clock::now() - start);
                slowestCpu = std::max(slowestCpu, threadCpuTime() - cpu);
            }
            benchmark::DoNotOptimize(&transcript);
        }
        const double mib = static_cast<double>(total) / kMebibyte;
        state.counters["slowest_ms"] = std::chrono::duration<double, std::milli>(slowest).count();
        state.counters["slowest_cpu_ms"] =
            std::chrono::duration<double, std::milli>(slowestCpu).count();
        state.counters["faults_per_MiB"] =
            static_cast<double>(bench::pageFaults().minor - faults) / mib;
        state.counters["peak_rss_per_byte"] =
            static_cast<double>(bench::peakResidentBytes().value_or(0) - before) /
            static_cast<double>(total);
    }
}
BENCHMARK_TEMPLATE(BM_SlowestAppendGrowing, Screen)
    ->Name("BM_SlowestAppendGrowing/screen")
    ->ArgName("MiB")
    ->Arg(1024)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SlowestAppendGrowing, StringTranscript)
    ->Name("BM_SlowestAppendGrowing/string")
    ->ArgName("MiB")
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

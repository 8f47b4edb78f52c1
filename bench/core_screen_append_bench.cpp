#include "core/screen.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace vesk;

constexpr std::size_t kBatch = 1024;
// A fixed count, the same for every transcript size, so that each run appends the same
// 100 MB and pays the same share of the string's geometric regrowth.
constexpr benchmark::IterationCount kAppends = 100'000;

std::string transcript(std::size_t size) {
    const std::string line = "Ospite dice 'ciao a tutti, ci vediamo alla torre grigia.'\r\n";
    std::string text;
    text.reserve(size);
    while (text.size() + line.size() <= size) {
        text.append(line);
    }
    text.append(size - text.size(), '.');
    text.shrink_to_fit();
    return text;
}

void BM_AppendBatch(benchmark::State& state) {
    Screen screen(transcript(static_cast<std::size_t>(state.range(0))));
    int changes = 0;
    screen.addObserver([&changes](const Screen::Change&) { ++changes; });
    const std::string batch(kBatch, 'x');
    for (auto _ : state) {
        screen.append(batch);
    }
    benchmark::DoNotOptimize(changes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBatch));
}
BENCHMARK(BM_AppendBatch)
    ->ArgName("transcript")
    ->Arg(0)
    ->Arg(100 << 20)
    ->Iterations(kAppends)
    ->Unit(benchmark::kNanosecond);

} // namespace

#include "practice-server/flood_text.h"
#include "rules/live_rules.h"
#include "rules/rule_engine.h"
#include "rules_sample.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace vesk;

// The practice game's flood as lines: the text between line ends, in UTF-8.
const std::vector<std::string>& floodLines() {
    static const std::vector<std::string> lines = [] {
        constexpr std::uint64_t kBytes = 16 * practice::kMebibyte;
        practice::FloodText flood(1, kBytes, false, TextEncoding::Utf8);
        std::string text;
        text.reserve(kBytes);
        for (std::string piece = flood.next(1 << 20); !piece.empty(); piece = flood.next(1 << 20)) {
            text += piece;
        }
        std::vector<std::string> result;
        // An empty line stays as an empty string, and a last line without CR LF is kept:
        // "a\r\n\r\nb" gives "a", "" and "b", then at is 8, past the size of 6, and the loop ends.
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) {
                end = text.size();
            }
            result.emplace_back(text, at, end - at);
            at = end + 2;
        }
        return result;
    }();
    return lines;
}

void matchFlood(benchmark::State& state, const std::string& rules) {
    auto loaded = RuleEngine::load(rules);
    if (!std::holds_alternative<RuleEngine>(loaded)) {
        state.SkipWithError(std::get<RuleFileError>(loaded).describe().c_str());
        return;
    }
    RuleEngine& engine = std::get<RuleEngine>(loaded);
    const std::vector<std::string>& lines = floodLines();
    LineOutcome outcome;
    std::size_t fired = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            engine.matchLine(line, std::string_view("Tarnvik"), outcome);
            fired += outcome.firings.size();
        }
    }
    // The sum is used nowhere else; this keeps the compiler from dropping it.
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations() * lines.size()), benchmark::Counter::kIsRate);
}

// 200 rules of every kind over the flood's lines.
void BM_RulesEngineSampleRules(benchmark::State& state) {
    matchFlood(state, bench::sampleRules());
}
BENCHMARK(BM_RulesEngineSampleRules)->Unit(benchmark::kMillisecond);

// One rule that matches every line: what the engine costs a line whatever the rules.
void BM_RulesEngineOneRule(benchmark::State& state) {
    matchFlood(state, "[[regola]]\nnome = 'ogni riga'\ncerca = '^(\\S*)'\n");
}
BENCHMARK(BM_RulesEngineOneRule)->Unit(benchmark::kMillisecond);

// The floor: the same lines without rules.
void BM_RulesEngineNoRules(benchmark::State& state) {
    matchFlood(state, "");
}
BENCHMARK(BM_RulesEngineNoRules)->Unit(benchmark::kMillisecond);

// The 200 rules as the client runs them: the flood's lines in batches of what a 1 MiB read
// holds, each shared out among the threads (Arg: the helpers beside the caller's thread).
void BM_LiveRulesSharedBatches(benchmark::State& state) {
    const SteadyClock clock;
    LiveRules rules{{clock,
                     [](std::string_view) {},
                     [](std::string_view) {},
                     {},
                     {},
                     static_cast<std::size_t>(state.range(0))}};
    auto loaded = RuleEngine::load(bench::sampleRules());
    if (!std::holds_alternative<RuleEngine>(loaded)) {
        state.SkipWithError(std::get<RuleFileError>(loaded).describe().c_str());
        return;
    }
    rules.setEngine(std::move(std::get<RuleEngine>(loaded)));
    const std::vector<std::string>& lines = floodLines();
    constexpr std::size_t kBatch = 15000; // lines in a 1 MiB read of the flood
    std::vector<std::string> batches;
    for (std::size_t at = 0; at < lines.size(); at += kBatch) {
        std::string& batch = batches.emplace_back();
        for (std::size_t line = at; line < std::min(at + kBatch, lines.size()); ++line) {
            batch += lines[line] + "\r\n";
        }
    }
    for (auto _ : state) {
        for (const std::string& batch : batches) {
            benchmark::DoNotOptimize(
                rules.matchLines(BatchLines(batch, false), TextEncoding::Utf8).data());
            rules.batchShown();
        }
    }
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations() * lines.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveRulesSharedBatches)
    ->Arg(0)
    ->Arg(static_cast<int64_t>(MatchWorkers::helpersForThisMachine()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

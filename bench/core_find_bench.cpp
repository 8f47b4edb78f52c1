#include "core/text/utf8_text.h"
#include "core/transcript/folded_search.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace vesk;

// 100 MB of game text with the only match at its far end: finding the next match from
// the start scans it all. Mixed case and accented letters, as the game writes them.
const std::string& transcript() {
    static const std::string text = [] {
        const std::string line =
            "Ospite dice 'Perch\xE9 la citt\xE0 \xE8 cos\xEC silenziosa?' e guarda la "
            "torre grigia.\r\n";
        std::string out;
        const std::size_t size = 100u << 20;
        out.reserve(size + 64);
        while (out.size() + line.size() <= size) {
            out.append(line);
        }
        out.append("Il drago rosso si sveglia.\r\n");
        return out;
    }();
    return text;
}

void BM_FindNextAcross100MB(benchmark::State& state) {
    const std::string& text = transcript();
    const FoldedPattern pattern(state.range(0) == 0 ? "drago rosso" : "DRAGO ROSSO");
    for (auto _ : state) {
        benchmark::DoNotOptimize(pattern.next(text, 0));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindNextAcross100MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindPreviousAcross100MB(benchmark::State& state) {
    // The only match at the start: the rest of the transcript without its closing line.
    const std::string& tail = transcript();
    const std::string text =
        "Il drago rosso dorme.\r\n" +
        tail.substr(0, tail.size() - std::string_view("Il drago rosso si sveglia.\r\n").size());
    const FoldedPattern pattern("drago rosso");
    for (auto _ : state) {
        benchmark::DoNotOptimize(pattern.previous(text, text.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindPreviousAcross100MB)->Unit(benchmark::kMillisecond);

// A word that begins with the commonest letter, which six bytes can stand for (e, E, è, é,
// È, É): only the byte after it keeps the candidates few.
void BM_FindVowelWordAcross100MB(benchmark::State& state) {
    const std::string& text = transcript();
    const FoldedPattern pattern("eremita");
    for (auto _ : state) {
        benchmark::DoNotOptimize(pattern.next(text, 0));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindVowelWordAcross100MB)->Unit(benchmark::kMillisecond);

// The same searches over the same game text received in UTF-8, one range throughout.
void BM_FindAcross100MBOfUtf8(benchmark::State& state) {
    static const std::string text = utf8FromCp1252(transcript());
    const std::vector<Utf8Range> ranges{{0, text.size()}};
    const FoldedPattern pattern(state.range(0) == 0 ? "drago rosso" : "eremita");
    for (auto _ : state) {
        benchmark::DoNotOptimize(pattern.next(text, 0, ranges));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindAcross100MBOfUtf8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

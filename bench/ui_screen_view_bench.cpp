// 50 MiB of game text appended in 64 KiB batches, to the core's screen alone and with the
// transcript view shown and repainting, in the same run: what the view adds in time and
// in memory beyond the core's copy of the text. The same text again as UTF-8, as a link
// that speaks it leaves it: what reading characters instead of bytes costs the view.
#include "process_usage.h"
#include "ui_bench_summary.h"

#include "core/text/utf8_text.h"
#include "core/transcript/screen.h"
#include "ui/transcript/screen_view.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace vesk;

constexpr std::size_t kBatch = 64 * 1024;
constexpr std::size_t kTotal = 50 * 1024 * 1024;

// Lines as the incoming formatter leaves them: at most 80 columns, ending in CR LF, with
// the accented letters of the game's Italian.
std::string gameText() {
    static const char* const words[] = {
        "Il",       "goblin",     "ti",     "colpisce",      "con",
        "la",       "sua",        "ascia!", "Ospite",        "dice",
        "'ciao",    "a",          "tutti'", "[12",           "danni]",
        "Citt\xE0", "perch\xE9",  "pi\xF9", "\x93spada\x94", "drago",
        "sputa",    "fuoco",      "e",      "fuggi",         "verso",
        "nord.",    "HP:120/130", "MV:80",  "torre",         "grigia",
        "\x80 12",  "-->"};
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> word(0, std::size(words) - 1);
    std::uniform_int_distribution<std::size_t> length(10, 80);
    std::string all;
    all.reserve(kTotal + 128);
    while (all.size() < kTotal) {
        const std::size_t target = length(random);
        std::string line;
        while (line.size() < target) {
            const std::string next = words[word(random)];
            if (line.size() + 1 + next.size() > 80) {
                break;
            }
            line += line.empty() ? next : " " + next;
        }
        all += line;
        all += "\r\n";
    }
    all.resize(kTotal);
    return all;
}

// Batches end anywhere, inside a line or a CR LF, as the socket delivers them; in UTF-8
// only between characters, as the decoder hands them on.
std::vector<std::string> inBatches(const std::string& all, TextEncoding encoding) {
    std::vector<std::string> batches;
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = std::min(all.size(), at + kBatch);
        while (encoding == TextEncoding::Utf8 && end < all.size() && isUtf8Continuation(all[end])) {
            --end;
        }
        batches.push_back(all.substr(at, end - at));
        at = end;
    }
    return batches;
}

const std::vector<std::string>& batches(TextEncoding encoding = TextEncoding::Windows1252) {
    static const std::string text = gameText();
    static const std::vector<std::string> cp1252 = inBatches(text, TextEncoding::Windows1252);
    static const std::vector<std::string> utf8 =
        inBatches(utf8FromCp1252(text), TextEncoding::Utf8);
    return encoding == TextEncoding::Utf8 ? utf8 : cp1252;
}

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Figures {
    double seconds = std::numeric_limits<double>::max();
    double memory = 0; // heap growth: the transcript itself lives outside the heap
    bool measured = false;
    int paints = 0;
};

Figures core;
Figures view;
Figures viewUtf8;
Figures viewWrapped;
std::size_t windowMemory = 0;

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int paints = 0;
};

void appendAll(Screen& screen, TextEncoding encoding = TextEncoding::Windows1252) {
    for (const std::string& batch : batches(encoding)) {
        screen.append(batch, encoding);
        // As the socket's events would: the loop runs between batches.
        QCoreApplication::processEvents();
    }
}

// Heap, page faults and resident memory from a starting point; the peak of resident
// memory is counted afresh from there.
struct Start {
    Start() {
        bench::resetPeakResident();
        resident = bench::residentBytes().value_or(0);
    }
    std::size_t heap = heapInUse();
    std::uint64_t faults = bench::pageFaults().minor;
    std::uint64_t resident = 0;
    std::chrono::steady_clock::time_point time = std::chrono::steady_clock::now();
};

void record(benchmark::State& state, Figures& figures, const Start& start, int paints) {
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start.time;
    const double memory = static_cast<double>(heapInUse()) - static_cast<double>(start.heap);
    const double text = static_cast<double>(kTotal);
    figures.seconds = std::min(figures.seconds, seconds.count());
    figures.memory = memory;
    figures.measured = true;
    figures.paints = paints;
    state.counters["heap_growth_per_byte"] = memory / text;
    state.counters["peak_rss_per_byte"] =
        static_cast<double>(bench::peakResidentBytes().value_or(0) - start.resident) / text;
    state.counters["faults_per_MiB"] =
        static_cast<double>(bench::pageFaults().minor - start.faults) / (text / (1 << 20));
    state.counters["paints"] = paints;
    state.SetIterationTime(seconds.count());
}

void BM_CoreAlone(benchmark::State& state) {
    batches();
    for (auto _ : state) {
        const Start start;
        Screen screen("");
        appendAll(screen);
        record(state, core, start, 0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void withView(benchmark::State& state, TextEncoding encoding, Figures& figures,
              bool wrapping = false) {
    batches(encoding);
    for (auto _ : state) {
        const std::size_t beforeView = heapInUse();
        Screen screen("");
        ScreenView screenView(screen);
        screenView.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        screenView.resize(800, 600);
        screenView.setWrapping(wrapping);
        screenView.show();
        if (!QTest::qWaitForWindowExposed(&screenView)) {
            state.SkipWithError("the view was never shown");
            return;
        }
        PaintCounter counter;
        screenView.viewport()->installEventFilter(&counter);
        // The window's own memory (its backing store above all) does not grow with the
        // text: it is counted apart.
        const Start start;
        windowMemory = start.heap - beforeView;
        appendAll(screen, encoding);
        record(state, figures, start, counter.paints);
        screenView.viewport()->removeEventFilter(&counter);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void BM_WithView(benchmark::State& state) {
    withView(state, TextEncoding::Windows1252, view);
}

void BM_WithViewUtf8(benchmark::State& state) {
    withView(state, TextEncoding::Utf8, viewUtf8);
}

// Lines wrapped at the view's width, as in the MUD servers' standard format.
void BM_WithViewWrapped(benchmark::State& state) {
    withView(state, TextEncoding::Windows1252, viewWrapped, true);
}

BENCHMARK(BM_CoreAlone)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WithView)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WithViewUtf8)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WithViewWrapped)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool summaryAdded = [] {
    bench::summaries().push_back([] {
        if (!core.measured || !view.measured) {
            return;
        }
        const double extraBytes = view.memory - core.memory;
        std::printf("Transcript view over 50 MiB in 64 KiB batches: core alone %.3f s, with "
                    "the view %.3f s (adds %.3f s, %d paints); heap growth beyond the core's "
                    "%.4f bytes per byte of text, besides %.2f MB for the shown window\n",
                    core.seconds, view.seconds, view.seconds - core.seconds, view.paints,
                    extraBytes / static_cast<double>(kTotal),
                    static_cast<double>(windowMemory) / 1e6);
        if (viewUtf8.measured) {
            std::printf("The same text as UTF-8 with the view: %.3f s, %.2f times the "
                        "Windows-1252 time\n",
                        viewUtf8.seconds, viewUtf8.seconds / view.seconds);
        }
        if (viewWrapped.measured) {
            std::printf("The same text wrapped at the view's width: %.3f s, %.2f times the "
                        "time without wrapping; heap growth beyond the core's %.4f bytes per "
                        "byte of text\n",
                        viewWrapped.seconds, viewWrapped.seconds / view.seconds,
                        (viewWrapped.memory - core.memory) / static_cast<double>(kTotal));
        }
    });
    return true;
}();

} // namespace

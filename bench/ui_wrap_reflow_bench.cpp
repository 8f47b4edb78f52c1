// A 50 MiB transcript of lines as MUD servers send them (up to a few hundred characters,
// never cut), its lines wrapped at the view's width: the slowest reflow when the window is
// resized, the repaint included, at the end of the text and in its middle. The same view
// with wrapping off, in the same run, is the yardstick. Then a transcript of one line of
// 5 MiB, the view at its end and a third of the way into it.
#include "ui_bench_summary.h"

#include "core/transcript/screen.h"
#include "ui/transcript/screen_view.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace vesk;

constexpr std::size_t kTotal = 50 * 1024 * 1024;
// All twelve widths differ, and the last (800) differs from the first (700), so each resize
// changes the width even when one pass follows another. A width repeated next to itself would
// leave Qt nothing to resize, and that step would measure only a repaint.
constexpr std::array<int, 12> kWidths = {700, 520, 980, 430,  1200, 610,
                                         333, 890, 760, 1020, 480,  800};

// Lines of up to `longest` characters (all of the text in one line when it is 0).
std::string serverText(std::size_t total = kTotal, std::size_t longest = 400) {
    static const char* const words[] = {"Il",
                                        "goblin",
                                        "ti",
                                        "colpisce",
                                        "con",
                                        "la",
                                        "sua",
                                        "ascia!",
                                        "Ospite",
                                        "dice",
                                        "'ciao",
                                        "a",
                                        "tutti'",
                                        "[12",
                                        "danni]",
                                        "drago",
                                        "sputa",
                                        "fuoco",
                                        "e",
                                        "fuggi",
                                        "verso",
                                        "nord.",
                                        "torre",
                                        "grigia",
                                        "http://esempio.it/una/strada",
                                        "supercalifragilistichespiralidoso"};
    // A fixed seed gives the same text on each run with the same standard library, so figures from
    // separate runs can be compared.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> word(0, std::size(words) - 1);
    std::uniform_int_distribution<std::size_t> length(0, longest);
    std::string all;
    // The loop overshoots the total by at most one line. With the default 400, a line begun one
    // byte short can reach 399 characters, then a space, the longest word (33) and CR LF: 434
    // bytes past the total, within the 512 spare.
    all.reserve(total + 512);
    while (all.size() < total) {
        // With `longest` 0 the first line aims at the whole total, so the outer loop runs once.
        // Otherwise a drawn length of 0 gives an empty line.
        const std::size_t target = longest == 0 ? total : length(random);
        std::size_t lineStart = all.size();
        // Words go in whole, so a line may pass its target: with target 3, "Il" is too short and
        // "Il goblin" ends it at 9.
        while (all.size() - lineStart < target) {
            if (all.size() != lineStart) {
                all += ' ';
            }
            all += words[word(random)];
        }
        all += "\r\n";
    }
    // Cuts to the exact size, possibly inside a word. For the single line this also drops its CR
    // LF, which would otherwise make a line end in the text.
    all.resize(total);
    return all;
}

struct Figures {
    std::vector<double> slowestMs; // one a run
    // False when the benchmark was filtered out or skipped. printSpread indexes the runs, so its
    // callers ask this first.
    bool measured() const { return !slowestMs.empty(); }
};

Figures wrappedAtEnd;
Figures wrappedInMiddle;
Figures plainAtEnd;
Figures longLineAtEnd;
Figures longLineInside;

enum class Place { End, Middle, IntoTheText };

double resizeMs(ScreenView& view, int width) {
    const auto start = std::chrono::steady_clock::now();
    view.resize(width, 600);
    // repaint() paints before it returns, where update() would only queue the work and leave it
    // out of the time.
    view.viewport()->repaint();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

void reflow(benchmark::State& state, const std::string& text, bool wrapping, Place place,
            Figures& figures) {
    Screen screen("");
    screen.append(text);
    ScreenView view(screen);
    view.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    view.resize(800, 600);
    view.setWrapping(wrapping);
    view.show();
    // Returning here leaves `figures` empty, so the summary passes over this case.
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("the view was never shown");
        return;
    }
    // Done once the view is exposed and has its final size, as the scroll range depends on the
    // layout. Place::End has no branch: the position is left as the view itself sets it.
    if (place == Place::Middle) {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    } else if (place == Place::IntoTheText) {
        view.ensureVisible(text.size() / 3);
    }
    // The first pass of a process over new window sizes is slow with or without wrapping
    // (the window's buffers and the glyph cache fill): left out, so that runs compare.
    for (const int width : kWidths) {
        resizeMs(view, width);
    }
    // Clears what the warm-up queued, so that the first timed resize does not pay for it.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        double slowest = 0;
        for (const int width : kWidths) {
            slowest = std::max(slowest, resizeMs(view, width));
            // Outside the span resizeMs times: events queued by one width are neither counted nor
            // left to slow the next.
            QCoreApplication::processEvents();
        }
        figures.slowestMs.push_back(slowest);
        // Manual time is in seconds: 25 ms is passed as 0.025. The time reported for an iteration
        // is thus its slowest resize, not the sum of twelve.
        state.SetIterationTime(slowest / 1000);
    }
    state.counters["text_MiB"] = static_cast<double>(screen.text().size()) / (1 << 20);
    state.counters["lines"] = static_cast<double>(view.rowCount());
}

const std::string& manyLines() {
    // Built at the first call, before any timing starts, then shared by the three benchmarks that
    // read it.
    static const std::string text = serverText();
    return text;
}

const std::string& oneLongLine() {
    static const std::string text = serverText(5 * 1024 * 1024, 0);
    return text;
}

void BM_ReflowWrappedAtEnd(benchmark::State& state) {
    reflow(state, manyLines(), true, Place::End, wrappedAtEnd);
}
void BM_ReflowWrappedInMiddle(benchmark::State& state) {
    reflow(state, manyLines(), true, Place::Middle, wrappedInMiddle);
}
void BM_ResizeNotWrappedAtEnd(benchmark::State& state) {
    reflow(state, manyLines(), false, Place::End, plainAtEnd);
}
void BM_ReflowOneLongLineAtEnd(benchmark::State& state) {
    reflow(state, oneLongLine(), true, Place::End, longLineAtEnd);
}
void BM_ReflowOneLongLineInside(benchmark::State& state) {
    reflow(state, oneLongLine(), true, Place::IntoTheText, longLineInside);
}

// The yardstick is registered third, after both wrapped cases, so the ratios can only be worked
// out once the benchmarks have run.
BENCHMARK(BM_ReflowWrappedAtEnd)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReflowWrappedInMiddle)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeNotWrappedAtEnd)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReflowOneLongLineAtEnd)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReflowOneLongLineInside)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Takes `figures` by value because it sorts them; they must not be empty. The median is the
// element at size / 2: index 3 of 7 runs, or the upper of the middle two when the count is even.
void printSpread(const char* what, Figures figures, const Figures& yardstick) {
    std::sort(figures.slowestMs.begin(), figures.slowestMs.end());
    const std::vector<double>& runs = figures.slowestMs;
    const double median = runs[runs.size() / 2];
    std::printf("%s: slowest resize of %zu, over %zu runs: min %.2f ms, median %.2f ms, max "
                "%.2f ms",
                what, kWidths.size(), runs.size(), runs.front(), median, runs.back());
    // An empty yardstick drops the ratio. Otherwise medians are divided: 30 ms against 12 ms
    // prints 2.50.
    if (yardstick.measured()) {
        std::vector<double> base = yardstick.slowestMs;
        std::sort(base.begin(), base.end());
        std::printf("; median %.2f times the view without wrapping",
                    median / base[base.size() / 2]);
    }
    std::printf("\n");
}

// The initialiser runs for its side effect, registering the summary during static initialisation.
// The inner lambda reads the figures when called, not when registered.
const bool summaryAdded = [] {
    bench::summaries().push_back([] {
        if (plainAtEnd.measured()) {
            printSpread("Not wrapped, 50 MiB, at the end", plainAtEnd, Figures{});
        }
        if (wrappedAtEnd.measured()) {
            printSpread("Wrapped, 50 MiB, at the end", wrappedAtEnd, plainAtEnd);
        }
        if (wrappedInMiddle.measured()) {
            printSpread("Wrapped, 50 MiB, in the middle", wrappedInMiddle, plainAtEnd);
        }
        if (longLineAtEnd.measured()) {
            // No ratio here: the yardstick was measured on the text of many lines, not on this
            // one.
            printSpread("Wrapped, one line of 5 MiB, at the end", longLineAtEnd, Figures{});
        }
        if (longLineInside.measured()) {
            printSpread("Wrapped, one line of 5 MiB, a third into it", longLineInside, Figures{});
        }
    });
    return true;
}();

} // namespace

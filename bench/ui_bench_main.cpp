#include <QApplication>

#include <benchmark/benchmark.h>

#include "process_usage.h"
#include "ui_bench_summary.h"

// The UI benchmarks run inside one QApplication, on the offscreen platform unless
// another is asked for.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("transparent_hugepage", vesk::bench::transparentHugePages());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& summary : vesk::bench::summaries()) {
        summary();
    }
    return 0;
}

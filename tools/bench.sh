#!/usr/bin/env bash
# Installs, builds the benchmarks in Release into build-bench/ and runs them all: the
# text core's, the transcript view's, and the whole client against the practice game's
# 50 MiB flood beside a plain socket reader, nc and a reader that keeps every byte (its
# figures close the output), first
# on the offscreen platform, then on a real X server (Xvfb, started here) when one can
# start.
#
#   tools/bench.sh [--runs N]   repeats each benchmark N times (3 unless given) and
#                               reports the spread of what each run measured
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3
if [ "${1:-}" = "--runs" ]; then
    runs=$2
fi
tools/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target vesk_core_bench vesk_ui_bench vesk_client_bench
echo "transparent huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null ||
    echo unknown)"
repeat=(--benchmark_repetitions="$runs" --benchmark_report_aggregates_only=false)
export QT_QPA_PLATFORM=offscreen
unset DISPLAY
build-bench/bench/vesk_core_bench "${repeat[@]}"
build-bench/bench/vesk_ui_bench "${repeat[@]}"
build-bench/bench/vesk_client_bench --runs "$runs"

if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: no run on a real X server"
    exit 0
fi
# -displayfd picks a free display and writes its number once the server accepts clients.
numberfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberfile" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$numberfile"' EXIT
for _ in $(seq 300); do
    [ -s "$numberfile" ] && break
    sleep 0.1
done
display=$(head -n 1 "$numberfile")
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=":$display" QT_QPA_PLATFORM=xcb build-bench/bench/vesk_client_bench --runs "$runs"

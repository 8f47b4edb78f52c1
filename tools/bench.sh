#!/usr/bin/env bash
# Installs, builds the benchmarks in Release into build-bench/ and runs them all: the
# text core's, the transcript view's, and the whole client against the practice game's
# 50 MiB flood beside a plain socket reader (its figures close the output). Runs on the
# offscreen platform: no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target vesk_core_bench vesk_ui_bench vesk_client_bench
export QT_QPA_PLATFORM=offscreen
build-bench/bench/vesk_core_bench
build-bench/bench/vesk_ui_bench
build-bench/bench/vesk_client_bench

#!/usr/bin/env bash
# Installs, builds and runs every test: the whole client and two minutes of its soak,
# then the core again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then built for Windows under Wine. Each
# build has a folder of its own and treats warnings as errors; build/ keeps the start
# command's default options.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
unset DISPLAY
export QT_QPA_PLATFORM=offscreen

export VESK_WARNINGS_AS_ERRORS=ON

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=ON \
      -DVESK_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure --timeout 300 -j2
# Two minutes of the soak: reconnects, resets, stalls and floods with nothing lost.
VESK_BUILD_DIR=build-test tools/soak.sh 2
# The install, the desktop entry, the AppStream data and the Debian package of that build.
tools/check-package.sh build-test

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESK_CORE_ONLY=ON \
      -DVESK_SANITIZE=ON -DVESK_BENCH=OFF -DVESK_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure --timeout 300 -j2

# The core and its tests built for Windows and run under Wine.
tools/test-windows.sh

# Coverage-guided fuzzing of the text core: each libFuzzer target for about 30 seconds.
tools/fuzz.sh 30

#!/usr/bin/env bash
# Builds the core and its tests for 64-bit Windows with MinGW-w64 in build-windows/
# and runs the test program under Wine, in a fresh Wine prefix in a temporary folder
# (no display needed). Fails when a test fails; where Wine cannot start, says so and
# exits 0 so that the rest of the test command goes on.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=Release -DVESK_CORE_ONLY=ON -DVESK_BENCH=OFF \
      -DVESK_WARNINGS_AS_ERRORS="${VESK_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build build-windows --target vesk_core_tests
programs=(build-windows/tests/core/*/vesk_core_*_tests.exe)

skip() {
    echo "SKIPPED: the core's Windows tests did not run: $1" >&2
    exit 0
}

command -v wine >/dev/null || skip "Wine is not installed (Debian packages wine, wine64)"

prefix="$(mktemp -d)"
cleanup() {
    # The prefix's own wine server keeps files open in it until it ends.
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers: the tests need neither, and there is no network.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Creating the prefix is the slow first start; its chatter is shown only on failure.
if ! timeout 300 wineboot --init >"$prefix.boot.log" 2>&1; then
    cat "$prefix.boot.log" >&2
    rm -f "$prefix.boot.log"
    skip "Wine cannot start a program on this machine (wineboot failed)"
fi
rm -f "$prefix.boot.log"

for program in "${programs[@]}"; do
    echo "Running the core's tests under Wine: $program"
    timeout 600 wine "$program" --gtest_brief=1
done

#!/usr/bin/env bash
# The soak: the soak's game and the whole client, its window offscreen (or on Xvfb),
# played in a seeded, mixed cycle of connects, closes, resets, stalls, floods, colours,
# telnet, compression, UTF-8 and TLS for MINUTES; a line of figures every minute, a summary
# at the end, and exit 0 only when nothing was lost, doubled or reordered and the client's
# descriptors, threads and memory held.
#
#   tools/soak.sh MINUTES [--seed N] [--xvfb]
#
# It builds the soak in build-test/ (tools/test.sh's folder) unless VESK_BUILD_DIR names
# another.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() { echo "usage: tools/soak.sh MINUTES [--seed N] [--xvfb]" >&2; exit 2; }
[ $# -ge 1 ] || usage
minutes=$1
shift
seed=1
xvfb=0
while [ $# -gt 0 ]; do
    case $1 in
    --seed) [ $# -ge 2 ] || usage; seed=$2; shift 2 ;;
    --xvfb) xvfb=1; shift ;;
    *) usage ;;
    esac
done
[[ $minutes =~ ^[0-9]+([.][0-9]+)?$ && $seed =~ ^[0-9]+$ ]] || usage

build=${VESK_BUILD_DIR:-build-test}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=ON \
          -DVESK_WARNINGS_AS_ERRORS=ON >/dev/null
fi
cmake --build "$build" --target vesk_soak >/dev/null

echo "soak: $minutes minutes, seed $seed, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
# The game's journal grows by gigabytes in an hour: its folder goes however the soak ends,
# a crash included.
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk_soak-XXXXXX")
trap 'rm -rf "$work"' EXIT
soak=("$build/tests/soak/vesk_soak" --minutes "$minutes" --seed "$seed" --keep "$work")
if [ "$xvfb" = 1 ]; then
    export QT_QPA_PLATFORM=xcb
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${soak[@]}"
else
    unset DISPLAY
    export QT_QPA_PLATFORM=offscreen
    "${soak[@]}"
fi

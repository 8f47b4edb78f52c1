#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for the given number of seconds, starting from its seed corpus.
#   tools/fuzz.sh [seconds-per-target] [target...]      e.g. tools/fuzz.sh 30 format_batch
# New corpus entries and crash artifacts go to a temporary folder, never into the
# repository; the folder of a target that failed is kept and named in the summary.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
build=${VESK_FUZZ_BUILD:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVESK_CORE_ONLY=ON -DVESK_FUZZ=ON -DVESK_BENCH=OFF \
    -DVESK_WARNINGS_AS_ERRORS="${VESK_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$build" --target vesk_fuzz

if (($#)); then
    targets=("$@")
else
    targets=()
    for source in fuzz/*_fuzz.cpp; do
        name=$(basename "$source" .cpp)
        targets+=("${name%_fuzz}")
    done
fi

dictionary() {
    case $1 in
    process_incoming | format_batch | link_catcher | auto_reply) echo fuzz/dict/incoming.dict ;;
    ansi_reader) echo fuzz/dict/ansi.dict ;;
    leading_number | settings_values) echo fuzz/dict/number.dict ;;
    *) [ -f "fuzz/dict/$1.dict" ] && echo "fuzz/dict/$1.dict" ;;
    esac
}

# Lines past 8000 characters need inputs longer than libFuzzer's default 4096 bytes.
max_len() {
    case $1 in
    process_incoming | format_batch) echo 20000 ;;
    link_catcher) echo 8192 ;;
    *) echo 4096 ;;
    esac
}

failed=0
summary=()
for target in "${targets[@]}"; do
    work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-fuzz-$target.XXXXXX")
    mkdir -p "$work/corpus" "$work/artifacts"
    cp fuzz/corpus/"$target"/* "$work/corpus/" 2>/dev/null || true
    options=(-max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=20
             -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$work/artifacts/")
    dict=$(dictionary "$target" || true)
    [ -n "$dict" ] && options+=(-dict="$dict")

    echo "== $target (${seconds}s)"
    status=0
    "$build/fuzz/${target}_fuzz" "${options[@]}" "$work/corpus" >"$work/log" 2>&1 || status=$?

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$work/log" | tail -1 || true)
    if ((status == 0)); then
        summary+=("$(printf '%-18s %10s runs  %-18s no finding' "$target" "${runs:-?}" "$coverage")")
        rm -rf "$work"
    else
        failed=1
        summary+=("$(printf '%-18s FAILED (exit %s): see %s' "$target" "$status" "$work")")
        grep -E 'ERROR|runtime error|property does not hold|SUMMARY|Test unit written' \
            "$work/log" | head -20 || true
    fi
done

echo "== fuzzing, ${seconds}s per target"
printf '%s\n' "${summary[@]}"
exit "$failed"

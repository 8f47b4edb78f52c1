#!/usr/bin/env bash
# Installs, builds and starts the client together with the practice game on
# 127.0.0.1:8010, the connection dialog's default port; the game stops when the client
# ends. --no-practice starts the client alone, to play a real game; --colour makes the
# game colour its text with ANSI codes. Other arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."

practice=1
colour=()
args=()
for arg in "$@"; do
    if [ "$arg" = --no-practice ]; then
        practice=0
    elif [ "$arg" = --colour ]; then
        colour=(--colour)
    else
        args+=("$arg")
    fi
done

# Only what playing needs: no test packages, no tests, no benchmarks.
tools/install-deps.sh play
tools/build.sh -DVESK_TESTS=OFF -DVESK_BENCH=OFF

server_pid=""
server_log=""
stop_server() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    if [ -n "$server_log" ]; then
        rm -f "$server_log"
    fi
}
trap stop_server EXIT

if ((practice)); then
    server_log=$(mktemp)
    build/tools/practice-server/vesk-practice-server --port 8010 "${colour[@]+"${colour[@]}"}" >"$server_log" 2>&1 &
    server_pid=$!
    # It prints "listening on ..." once it listens, or exits with the reason.
    for _ in $(seq 100); do
        if grep -q '^listening on' "$server_log" || ! kill -0 "$server_pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    if grep -q '^listening on' "$server_log"; then
        echo "Practice game on 127.0.0.1:8010: press F1 in the client, then Enter."
    else
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=""
        echo "The practice game could not listen on 127.0.0.1:8010 (is the port taken?):" >&2
        sed 's/^/  /' "$server_log" >&2
        echo "Starting the client anyway." >&2
    fi
fi

status=0
build/src/app/vesk "${args[@]+"${args[@]}"}" || status=$?
exit "$status"

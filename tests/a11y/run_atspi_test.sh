#!/usr/bin/env bash
# Runs atspi_test.py in a D-Bus session of its own. Exit 77 (skipped) with the reason
# where a piece it needs is missing.
set -euo pipefail
client=$1
skip() {
    echo "SKIPPED: $*"
    exit 77
}
python=/usr/bin/python3
command -v Xvfb >/dev/null || skip "no Xvfb (Debian package xvfb)"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (Debian package dbus-daemon)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no accessibility bus (Debian package at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || skip "no Python AT-SPI bindings (Debian package python3-pyatspi)"
exec dbus-run-session -- "$python" "$(dirname "$0")/atspi_test.py" "$client"

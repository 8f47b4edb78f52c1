#!/usr/bin/env bash
# run_a11y_test.sh atspi|orca CLIENT: runs atspi_test.py or orca_test.py in a D-Bus session
# of its own; Orca's in a process namespace of its own too, because Orca refuses to start
# where it sees another Orca. Exit 77 (skipped) with the reason where a piece is missing.
set -euo pipefail
test=$1
client=$2
skip() {
    echo "SKIPPED: $*"
    exit 77
}
python=/usr/bin/python3
command -v Xvfb >/dev/null || skip "no Xvfb (Debian package xvfb)"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (Debian package dbus-daemon)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no accessibility bus (Debian package at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || skip "no Python AT-SPI bindings (Debian package python3-pyatspi)"
namespace=()
if [ "$test" = orca ]; then
    command -v orca >/dev/null || skip "no Orca (Debian package orca)"
    [ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] ||
        skip "no espeak-ng voice for speech-dispatcher (Debian package speech-dispatcher-espeak-ng)"
    "$python" -c 'import gi; gi.require_version("Gdk", "3.0")' 2>/dev/null ||
        skip "no GDK bindings for the keyboard map (Debian package gir1.2-gtk-3.0)"
    # As root the namespace is made directly, otherwise inside a user namespace.
    namespace=(unshare --pid --fork --mount-proc)
    if ! "${namespace[@]}" true 2>/dev/null; then
        namespace=(unshare --user --map-root-user --pid --fork --mount-proc)
        "${namespace[@]}" true 2>/dev/null ||
            skip "unshare cannot make a process namespace, without which Orca may see another Orca"
    fi
fi
exec "${namespace[@]}" dbus-run-session -- "$python" "$(dirname "$0")/${test}_test.py" "$client"

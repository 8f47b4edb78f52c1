#!/usr/bin/env bash
# Checks what a built folder (default build/) installs and packs: an install into a
# temporary DESTDIR holds the expected files, the desktop entry and the AppStream data
# pass their validators with no error and no warning, CPack makes the Debian package,
# lintian finds no error in it, and the program unpacked from it answers --version.
# Nothing outside temporary folders is changed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

fail() {
    echo "check-package: $*" >&2
    exit 1
}

header="$build/src/app/include/app/version.h"
id=$(sed -n 's/.*kDesktopId = "\(.*\)";/\1/p' "$header")
version=$(sed -n 's/.*kVersionText = "\(.*\)";/\1/p' "$header")
[ -n "$id" ] && [ -n "$version" ] || fail "no desktop id or version in $header"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The install.
DESTDIR="$work/install" cmake --install "$build" --prefix /usr >/dev/null
expected=(
    usr/bin/vesk
    "usr/share/applications/$id.desktop"
    "usr/share/doc/vesk/changelog.gz"
    "usr/share/doc/vesk/copyright"
    "usr/share/icons/hicolor/256x256/apps/$id.png"
    "usr/share/icons/hicolor/48x48/apps/$id.png"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    "usr/share/man/man1/vesk.1.gz"
    "usr/share/metainfo/$id.metainfo.xml"
    usr/share/vesk/vesk.txt
)
installed=$(cd "$work/install" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$installed" != "$wanted" ]; then
    diff <(echo "$wanted") <(echo "$installed") >&2 || true
    fail "the install does not hold the expected files (- expected, + installed)"
fi
[ -x "$work/install/usr/bin/vesk" ] || fail "usr/bin/vesk is not executable"
for size in 48 256; do
    png="$work/install/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$width $height" = "$size $size" ] || fail "$png is ${width}x$height, not ${size}x$size"
done
cmp -s tools/sample/vesk.txt "$work/install/usr/share/vesk/vesk.txt" ||
    fail "the installed sample macro file differs from tools/sample/vesk.txt"
echo "check-package: install into DESTDIR: ${#expected[@]} files as expected"

# The validators: any output is a warning or an error.
out=$(desktop-file-validate "$work/install/usr/share/applications/$id.desktop" 2>&1) ||
    fail "desktop-file-validate failed: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-color --no-net \
    "$work/install/usr/share/metainfo/$id.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate failed: $out"
if grep -q '^[EW]:' <<<"$out"; then
    fail "appstreamcli validate: $out"
fi
echo "check-package: desktop-file-validate and appstreamcli validate: no error, no warning"

# The package, made from the same build, and lintian on it.
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log") || {
    cat "$work/cpack.log" >&2
    fail "cpack failed"
}
deb=$(find "$work/deb" -maxdepth 1 -name 'vesk_*.deb')
[ -f "$deb" ] || fail "cpack made no vesk_*.deb"
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log" >&2
    fail "lintian reports errors on $(basename "$deb")"
}
echo "check-package: lintian on $(basename "$deb"): no error"
sed 's/^/  /' "$work/lintian.log"

# The package's program, unpacked, without a display.
dpkg-deb -x "$deb" "$work/unpacked"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/unpacked/usr/bin/vesk" --version)
[ "$answer" = "VesK Telnet Client $version" ] || fail "the packaged vesk --version says '$answer'"
echo "check-package: the packaged vesk --version: $answer"

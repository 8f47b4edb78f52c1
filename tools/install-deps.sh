#!/usr/bin/env bash
# Installs the Debian packages the client needs:
#   tools/install-deps.sh play   what building and running the client and the practice
#                                game need (tools/start.sh);
#   tools/install-deps.sh [test] that and what the tests, benchmarks, fuzzing, the Windows
#                                build and the package checks add (tools/test.sh, CI).
# googletest brings its sources to /usr/src/googletest, from which the Windows build
# of the core's tests (MinGW-w64, run under Wine) builds its own GoogleTest.
# tinymux is the real MUSH server that an end-to-end test plays against.
set -euo pipefail
choice=${1:-test}
play=(
    build-essential cmake ninja-build
    qt6-base-dev libgl-dev
    # Speech; qt6-speech-dev's CMake package needs QmlIntegration, which Debian 12 does
    # not pull in by itself.
    qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin
    speech-dispatcher speech-dispatcher-espeak-ng
    fonts-dejavu-core fonts-liberation2
    # MCCP2: the server's compressed stream is inflated with zlib.
    zlib1g-dev
    # The player's scripts: Lua 5.4, found through pkg-config.
    liblua5.4-dev pkg-config
    # The rules engine: TOML, Vectorscan's one-pass prefilter and PCRE2.
    libtomlplusplus-dev libvectorscan-dev libpcre2-dev
    # GMCP: the game's JSON, read with nlohmann's library.
    nlohmann-json3-dev
    # The icons the build renders from the SVG.
    librsvg2-bin
)
testing=(
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-dev
    g++-mingw-w64-x86-64 wine wine64
    # The accessibility test: a display, the accessibility bus and an AT-SPI client.
    xvfb dbus-daemon at-spi2-core python3-pyatspi
    # Orca itself reads the client in one of them; its voice plays into ALSA's null device.
    orca
    desktop-file-utils appstream lintian file
    netcat-openbsd
    tinymux
    # TLS: Qt's OpenSSL backend loads libssl at run time; the tests make their
    # certificates with the openssl command.
    libssl3 openssl
)
case $choice in
play) packages=("${play[@]}") ;;
test) packages=("${play[@]}" "${testing[@]}") ;;
*)
    echo "usage: $0 [play|test]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

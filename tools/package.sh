#!/usr/bin/env bash
# Builds the Debian package in Release in build-package/ (the program alone, no tests)
# and prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
# The install needs only what it installs, not every test and benchmark.
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESK_BENCH=OFF \
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build build-package --target vesk vesk_packaging_files
(cd build-package && cpack -G DEB >/dev/null)
find "$PWD/build-package/package" -maxdepth 1 -name 'vesk_*.deb'

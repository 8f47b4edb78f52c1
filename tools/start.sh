#!/usr/bin/env bash
# Installs, builds and starts the client.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
exec build/src/app/vesk "$@"

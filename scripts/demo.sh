#!/usr/bin/env bash
# Installs what is missing, builds, and opens the live monitor demo window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
ninja -C build
exec build/examples/live_monitor "$@"

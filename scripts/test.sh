#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite (widget tests start their own Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
ninja -C build
meson test -C build --print-errorlogs --num-processes "$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds, and opens the live monitor demo window, run from the
# directory this was started in (where its "Save PNG" writes).
set -euo pipefail
started_in=$PWD
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh build
ninja -C build
cd "$started_in"
exec "$root/build/examples/live_monitor" "$@"

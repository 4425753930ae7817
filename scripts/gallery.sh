#!/usr/bin/env bash
# Installs what is missing, builds, and renders the gallery's pictures into docs/images
# (or the folder given), under Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-docs/images}
scripts/setup.sh build
ninja -C build examples/gallery
mkdir -p "$folder"
if [ -z "${DISPLAY:-}" ]; then
  NO_AT_BRIDGE=1 xvfb-run -a -s '-screen 0 1024x768x24' build/examples/gallery "$folder"
else
  build/examples/gallery "$folder"
fi

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite but the soak (a minute of
# ten million values); --all runs the soak too. Widget tests start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
suites=(--no-suite soak)
case "${1:-}" in
  --all) suites=() ;;
  "") ;;
  *) echo "usage: $0 [--all]" >&2; exit 2 ;;
esac
scripts/setup.sh build
ninja -C build
if [ "${#suites[@]}" -gt 0 ]; then
  echo "Running every suite but the soak; scripts/test.sh --all adds it."
fi
meson test -C build --print-errorlogs --num-processes "$(nproc)" "${suites[@]}"

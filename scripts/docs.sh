#!/usr/bin/env bash
# Installs what is missing (Doxygen included), turns the API reference on in the build
# directory build and builds it; an undocumented public declaration fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build -Ddocs=true
meson compile -C build docs
echo "API reference: build/docs/html/index.html"

#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Ondrel builds and tests with, when any is missing,
# then configures the Meson build directory given as $1 (default: build) with the Meson
# options that follow.
set -euo pipefail

packages=(meson ninja-build pkg-config g++ libgtkmm-3.0-dev libgtest-dev libgmock-dev
  libbenchmark-dev libosmgpsmap-1.0-dev xvfb xauth fonts-dejavu-core poppler-utils)
# Doxygen (and the LLVM it brings) only for a build with the API reference.
for option in "$@"; do
  [ "$option" != -Ddocs=true ] || packages+=(doxygen)
done

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
if [ -d "$build_dir" ]; then
  meson setup --reconfigure "$build_dir" "$@" >/dev/null
else
  meson setup "$build_dir" "$@" >/dev/null
fi

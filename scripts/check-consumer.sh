#!/usr/bin/env bash
# Uses the library as an outside project would: installs it into a staging prefix, then
# builds every installed header alone, the version probe (with decoy core/, layout/, ...
# headers first on the include path) and each README program with nothing but
# `pkg-config --cflags --libs ondrel`, and runs each briefly under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-readme-examples.py
scripts/setup.sh build-consumer -Dtests=false -Ddemos=false --prefix="$PWD/build-consumer/prefix" --libdir=lib
ninja -C build-consumer
rm -rf build-consumer/prefix build-consumer/outside
meson install -C build-consumer --quiet
prefix=$PWD/build-consumer/prefix
outside=$PWD/build-consumer/outside
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export LD_LIBRARY_PATH=$prefix/lib
include_dir=$(pkg-config --variable=includedir ondrel)/ondrel-$(pkg-config --modversion ondrel | cut -d. -f1,2)
[ -f "$include_dir/ondrel.hpp" ] || { echo "no ondrel.hpp in $include_dir" >&2; exit 1; }
mkdir -p "$outside/decoys"
read -r -a flags <<<"$(pkg-config --cflags --libs ondrel)"
compile() { c++ -Wall -Wextra -Werror "$@" "${flags[@]}"; }

echo "== every installed header alone"
headers=$(cd "$include_dir" && find ondrel -name '*.hpp' | sort)
for header in $headers; do echo "$header"; done |
  xargs -P "$(nproc)" -I{} sh -c 'echo "#include <{}>" | c++ -fsyntax-only -Wall -Wextra -Werror -x c++ - "$@" || { echo "{} does not compile alone" >&2; exit 255; }' sh "${flags[@]}"

echo "== version probe, decoys first on the include path"
for header in $headers; do
  decoy=${header#ondrel/}
  for path in "$decoy" "${decoy##*/}"; do
    mkdir -p "$outside/decoys/$(dirname "$path")"
    echo "#error \"the application's own $path was included instead of Ondrel's\"" >"$outside/decoys/$path"
  done
done
compile -I"$outside/decoys" tests/consumer/probe.cpp -o "$outside/probe"
"$outside/probe"

run_briefly() {
  # Still running after two seconds, or ended well: either is a pass.
  local status=0
  G_DEBUG=fatal-criticals NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
    xvfb-run -a -s '-screen 0 1024x768x24' timeout 2 "$@" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || { echo "$1 failed with status $status" >&2; return 1; }
}
for program in examples/readme/*.cpp; do
  name=$(basename "$program" .cpp)
  echo "== README program $name"
  compile "$program" -o "$outside/$name"
  run_briefly "$outside/$name"
done
echo "The installed library builds and runs as an outside project uses it."

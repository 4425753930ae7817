#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them; each prints its table, then every
# case beside its baseline from the same run. Extra arguments go to every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build-release -Dbuildtype=release -Db_ndebug=true -Dbenchmarks=true
ninja -C build-release
run() {
  if [ -z "${DISPLAY:-}" ]; then xvfb-run -a -s '-screen 0 1024x768x24' "$@"; else "$@"; fi
}
for bench in build-release/bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  echo "== ${bench##*/}"
  run "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done

#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them; each prints its table, then every
# case beside its baseline from the same run, and how the frame cost grows with the
# number of values. Extra arguments go to every benchmark (e.g. --benchmark_filter=Line).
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
  # Interleaved repetitions: the machines' speed drifts, and a case and its baseline
  # should see the same drift.
  run "$bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "$@"
done

#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs it; any report fails the run. Leak checking is on for our own objects.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build-asan -Db_sanitize=address,undefined -Db_lundef=false -Dbuildtype=debug
ninja -C build-asan
# Full unwinding on malloc: GLib has no frame pointers, and suppressions match whole stacks.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0
# The soak stays out (the normal run has it): ASan's quarantine keeps freed memory, so the
# resident set the soak watches grows by design, by some 170 MB in 300 frames.
meson test -C build-asan --print-errorlogs --num-processes "$(nproc)" --timeout-multiplier 3 --no-suite soak

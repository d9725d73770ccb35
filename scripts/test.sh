#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, runs every test,
# then builds the fuzz targets with clang and runs each one for a short, bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_SANITIZE=ON
cmake --build build/test -j "$jobs"
report=build/test/ctest-junit.xml
# About half of a test's time goes to waiting on its servers, child processes and timers, so twice
# as many tests as cores keep the cores busy. A program whose only fault was LeakSanitizer's own
# crash at exit, after every case passed, runs once more; any other failure ends the run.
if ! ctest --test-dir build/test --output-on-failure -j "$((jobs * 2))" --timeout 900 \
  --output-junit "$PWD/$report" --test-output-size-failed 100000000; then
  python3 scripts/sanitizer-crash-only.py "$report"
  ctest --test-dir build/test --output-on-failure --rerun-failed --timeout 900
fi

if compgen -G "tests/fuzz/*.cpp" >/dev/null; then
  # Each fuzz target runs this many seconds; the value is fixed when the fuzz build is configured.
  export ORVO_FUZZ_SECONDS="${ORVO_FUZZ_SECONDS:-30}"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_FUZZ=ON
  cmake --build build/fuzz -j "$jobs"
  ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
fi

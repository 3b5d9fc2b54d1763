#!/usr/bin/env bash
# One command: install what is missing, configure, build (with AddressSanitizer
# and UndefinedBehaviorSanitizer) and run every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

BUILD_DIR="${MIRELUNE_BUILD_DIR:-build-test}"

# The compiler cache hits across checkouts of the same machine: paths under
# the checkout are hashed relative to it, and the build folder's own path is
# left out, so a fresh clone reuses what another one compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
JOBS="$(nproc)"

cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRELUNE_SANITIZE=ON -DMIRELUNE_TESTS=ON
# The build's output is kept: the build should be free of compiler warnings,
# and when it is not, the end of the run says so (a newer compiler may add
# warnings of its own, so they are shown, not made a failure).  Only files
# compiled in this run can show any (a hit of the compiler cache repeats the
# warnings of its first compile); files already up to date show none.
BUILD_LOG="$(cd "$BUILD_DIR" && pwd)/build-output.log"
cmake --build "$BUILD_DIR" -j "$JOBS" 2>&1 | tee "$BUILD_LOG"
report_warnings() {
  local count
  count="$(grep -c 'warning:' "$BUILD_LOG" || true)"
  if [ "$count" != 0 ]; then
    echo
    echo "=== The build printed $count compiler warning line(s); it is meant to print none"
    echo "=== (its whole output: $BUILD_LOG):"
    grep 'warning:' "$BUILD_LOG" | sort -u | head -n 20
  fi
}
trap report_warnings EXIT

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Each test program also runs whole with its tests shuffled (NAME.shuffled):
# the order's seed is picked here and printed, so that a failing order can
# be run again with GTEST_RANDOM_SEED=N.
export GTEST_RANDOM_SEED="${GTEST_RANDOM_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}"
echo "Shuffled test programs: GTEST_RANDOM_SEED=$GTEST_RANDOM_SEED"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 300

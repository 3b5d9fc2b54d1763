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
cmake --build "$BUILD_DIR" -j "$JOBS"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Each test program also runs whole with its tests shuffled (NAME.shuffled):
# the order's seed is picked here and printed, so that a failing order can
# be run again with GTEST_RANDOM_SEED=N.
export GTEST_RANDOM_SEED="${GTEST_RANDOM_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}"
echo "Shuffled test programs: GTEST_RANDOM_SEED=$GTEST_RANDOM_SEED"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 300

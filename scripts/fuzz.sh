#!/usr/bin/env bash
# Builds the fuzz targets of the project files with clang and runs each for a
# bounded time, a few at a time, from seeds made of the default template.
#   scripts/fuzz.sh [seconds per target, default 60] [targets at once, default 4]
# Findings are left in the build folder as crash-*/leak-*/timeout-* files; the
# script exits 1 when any target found something.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MIRELUNE_FUZZ_BUILD:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-60}"
PARALLEL="${2:-4}"
TARGETS=(system worldmap common_palette stage_palette stage database gvalinfo prjoption editconfig sheetsize)

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DMIRELUNE_FUZZ=ON -DMIRELUNE_TESTS=OFF \
  -DMIRELUNE_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j"$PARALLEL" --target make_fuzz_seeds "${TARGETS[@]/%/_fuzz}"

SEEDS="$BUILD/fuzz-seeds"
rm -rf "$SEEDS" && "$BUILD/tools/make_fuzz_seeds" "$SEEDS"
TEMPLATE="$ROOT/assets/default"
seed() {  # target, files...
  local corpus="$BUILD/corpus/$1"
  shift
  mkdir -p "$corpus"
  cp "$@" "$corpus/"
}
seed system "$TEMPLATE/System.dat"
seed worldmap "$TEMPLATE/WorldMap.dat"
seed common_palette "$TEMPLATE/CommonPalette.cplt4" "$SEEDS/stage.plt4"
seed stage_palette "$SEEDS/stage.plt4" "$TEMPLATE/CommonPalette.cplt4"
seed stage "$SEEDS/stage.stg4_981"
seed database "$TEMPLATE"/database/*.dat
seed gvalinfo "$TEMPLATE/GValInfo.dat"
seed prjoption "$TEMPLATE/PrjOption.dat"
seed editconfig "$SEEDS/EditConfig.dat"
seed sheetsize "$SEEDS/SheetSize.dat"

status=0
run() {
  local name="$1"
  mkdir -p "$BUILD/findings/$name"
  (cd "$BUILD/findings/$name" &&
    "$BUILD/fuzz/${name}_fuzz" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=20 \
      -print_final_stats=1 "$BUILD/corpus/$name" >"$BUILD/findings/$name.log" 2>&1) || {
    echo "$name: finding, see $BUILD/findings/$name.log"
    return 1
  }
  echo "$name: clean for ${SECONDS_EACH}s ($(grep -a 'stat::number_of_executed_units' "$BUILD/findings/$name.log" | awk '{print $2}') runs)"
}
pids=()
names=()
for target in "${TARGETS[@]}"; do
  run "$target" &
  pids+=($!)
  names+=("$target")
  if ((${#pids[@]} >= PARALLEL)); then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status

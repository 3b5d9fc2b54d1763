#!/usr/bin/env bash
# Builds every fuzz target (fuzz/*_fuzz.cpp) with clang, the libraries
# instrumented for coverage, and runs each for a bounded time, a few at a time,
# at low priority, from seeds made of the default template and by
# tools/make_fuzz_seeds.
#   scripts/fuzz.sh [seconds per target, default 60] [targets at once, default 3] [target...]
# Without target names every target runs.  Crash, leak and timeout files land
# in build-fuzz/findings/<target>/, each run's log in build-fuzz/findings/<target>.log
# and a summary (executions, coverage, findings) in build-fuzz/findings/summary.txt.
# The growing corpora stay in build-fuzz/corpus/<target>/.  Exits 1 when any
# target found something.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${MIRELUNE_FUZZ_BUILD:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-60}"
PARALLEL="${2:-3}"
shift $(($# < 2 ? $# : 2))
NICE="${MIRELUNE_FUZZ_NICE:-19}"

if (($# > 0)); then
  TARGETS=("$@")
else
  TARGETS=()
  for src in "$ROOT"/fuzz/*_fuzz.cpp; do
    name="$(basename "$src" .cpp)"
    TARGETS+=("${name%_fuzz}")
  done
fi

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRELUNE_FUZZ=ON -DMIRELUNE_TESTS=OFF -DMIRELUNE_SANITIZE=ON >/dev/null
nice -n "$NICE" cmake --build "$BUILD" -j"$PARALLEL" --target make_fuzz_seeds "${TARGETS[@]/%/_fuzz}"

SEEDS="$BUILD/fuzz-seeds"
rm -rf "$SEEDS"
"$BUILD/tools/make_fuzz_seeds" "$SEEDS"
TEMPLATE="$ROOT/assets/default"
seed() {  # target, files or folders...
  local corpus="$BUILD/corpus/$1"
  shift
  mkdir -p "$corpus"
  local item
  for item in "$@"; do
    if [[ -d "$item" ]]; then
      find "$item" -maxdepth 1 -type f -exec cp {} "$corpus/" \;
    elif [[ -f "$item" ]]; then
      cp "$item" "$corpus/"
    fi
  done
}
# Seeds made by make_fuzz_seeds, by target name.
for target in "${TARGETS[@]}"; do seed "$target" "$SEEDS/$target"; done
# Seeds kept in the tree (fuzz/seeds/<target>/), for files no template holds.
for target in "${TARGETS[@]}"; do seed "$target" "$ROOT/fuzz/seeds/$target"; done
# The converter reads the same pictures as the bitmap reader.
seed bitmap_convert "$SEEDS/bitmap"
# Seeds from the default project template.
seed system "$TEMPLATE/System.dat"
seed worldmap "$TEMPLATE/WorldMap.dat"
seed common_palette "$TEMPLATE/CommonPalette.cplt4"
seed stage_palette "$TEMPLATE/CommonPalette.cplt4"
seed database "$TEMPLATE"/database/*.dat
seed gvalinfo "$TEMPLATE/GValInfo.dat"
seed prjoption "$TEMPLATE/PrjOption.dat"

FINDINGS="$BUILD/findings"
mkdir -p "$FINDINGS"
SUMMARY="$FINDINGS/summary.txt"
: >"$SUMMARY"
run() {
  local name="$1"
  local out="$FINDINGS/$name"
  local tmp="$BUILD/tmp/$name"
  mkdir -p "$out" "$tmp" "$BUILD/corpus/$name"
  local status=0
  # The harnesses work in a folder of their own below TMPDIR; findings go to
  # the findings folder whatever folder the harness works in.
  TMPDIR="$tmp" MIRELUNE_HOST=headless nice -n "$NICE" "$BUILD/fuzz/${name}_fuzz" \
    -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$out/" "$BUILD/corpus/$name" >"$FINDINGS/$name.log" 2>&1 || status=$?
  rm -rf "$tmp"
  local runs cov ft found
  runs="$(grep -a 'stat::number_of_executed_units' "$FINDINGS/$name.log" | awk '{print $2}' | tail -1)"
  cov="$(grep -aoE 'cov: [0-9]+' "$FINDINGS/$name.log" | tail -1 | awk '{print $2}')"
  ft="$(grep -aoE 'ft: [0-9]+' "$FINDINGS/$name.log" | tail -1 | awk '{print $2}')"
  found="$(find "$out" -type f | wc -l)"
  echo "$name: ${runs:-?} runs, cov ${cov:-?}, ft ${ft:-?}, ${found} finding(s), exit $status" | tee -a "$SUMMARY"
  [[ "$status" == 0 && "$found" == 0 ]]
}
status=0
pids=()
for target in "${TARGETS[@]}"; do
  run "$target" &
  pids+=($!)
  if ((${#pids[@]} >= PARALLEL)); then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
rmdir "$BUILD/tmp" 2>/dev/null || true
exit $status

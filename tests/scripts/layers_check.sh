#!/usr/bin/env bash
# The layer check finds what it must and lets the rest pass: each case is a
# one-file source tree with one include line, checked on its own.
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# folder/file | include line | expected: fail or pass
cases=(
  'editor/a.cpp|#include "game/game_main.h"|fail'
  'editor/sub/b.h|#include "play/play_scene.h"|fail'
  'editor/a.cpp|#include "runtime/stage_state.h"|fail'
  'ui/app/c.cpp|#include "game/test_play.h"|fail'
  'data/d.cpp|#include "media/dd.h"|fail'
  'data/d.cpp|#include <unistd.h>|fail'
  'media/e.cpp|  #  include <sys/stat.h>|fail'
  'game/f.cpp|#include <spawn.h>|fail'
  'platform/g.cpp|#include <unistd.h>|pass'
  'game/f.cpp|#include "play/play_scene.h"|pass'
  'runtime/h.cpp|#include "runtime/stage_state.h"|pass'
  'editor/a.cpp|#include "ui/app/test_play_channel.h"|pass'
  'editor/a.cpp|#include <string.h>|pass'
  # The editor's own folders: an include from a lower row to a higher one,
  # a window reaching the main window's header, a folder in no row.
  'editor/flow/a.cpp|#include "editor/entries/flow_page.h"|fail'
  'editor/commands/a.cpp|#include "editor/entries/flow_page.h"|fail'
  'editor/database/a.cpp|#include "editor/flow/cmd_describe.h"|fail'
  'editor/core/a.h|#include "editor/app.h"|fail'
  'editor/mapview/sub/a.cpp|#include "editor/palette/palette_window.h"|fail'
  'editor/palette/a.cpp|#include "editor/main_window.h"|fail'
  'editor/test_play.cpp|#include "editor/main_window.h"|fail'
  'editor/newroom/a.cpp|#include "data/stage.h"|fail'
  'editor/entries/a.cpp|#include "editor/newroom/b.h"|fail'
  'editor/commands/a.cpp|#include "editor/flow/cond_list.h"|pass'
  'editor/flow/a.cpp|#include "editor/commands/command_dialog.h"|pass'
  'editor/system/a.cpp|#include "editor/settings/settings_page.h"|pass'
  'editor/entries/a.cpp|#include "editor/core/editor_services.h"|pass'
  'editor/test_play.cpp|#include "editor/app_window.h"|pass'
  'editor/map_view.cpp|#include "editor/main_window.h"|pass'
  'editor/program/main.cpp|#include "editor/app.h"|pass'
  # The runtime takes two headers of the play scene, no other.
  'runtime/h.cpp|#include "play/play_scene.h"|fail'
  'runtime/sub/h.h|#include "play/db_prep_more.h"|fail'
  'runtime/h.cpp|#include "play/db_prep.h"|pass'
  'runtime/h.cpp|#include "play/chara_effect.h"|pass'
  # No program code stands on test code or on the tools.
  'platform/g.cpp|#include "tests/support/temp_dir.h"|fail'
  'game/f.cpp|#include "tools/sample_game.h"|fail'
  # The tools: the programs' layers, never tests/, bench/ or fuzz/.
  'tools/a.cpp|#include "tests/support/audio_fixtures.h"|fail'
  'tools/a.cpp|#include "bench/bench_timing.h"|fail'
  'tools/a.cpp|#include "fuzz/data_fuzz_common.h"|fail'
  'tools/a.cpp|#include "data/stage.h"|pass'
  'tools/a.cpp|#include "tools/sound_files.h"|pass'
  'tools/a.cpp|#include <unistd.h>|pass'
  # The benchmarks and fuzz targets: the programs' layers and the tests'
  # shared fixtures; the benchmarks also the tools.
  'bench/a.cpp|#include "tests/e2e/game_run.h"|fail'
  'bench/a.cpp|#include "fuzz/data_fuzz_common.h"|fail'
  'bench/a.cpp|#include "tests/support/play_records.h"|pass'
  'bench/a.cpp|#include "tools/sample_game.h"|pass'
  'bench/a.cpp|#include "editor/tools/bmp_convert.h"|pass'
  'fuzz/a.cpp|#include "tests/editor/editor_fixture.h"|fail'
  'fuzz/a.cpp|#include "bench/bench_timing.h"|fail'
  'fuzz/a.cpp|#include "tools/sample_game.h"|fail'
  'fuzz/a.cpp|#include "tests/support/temp_dir.h"|pass'
  'fuzz/a.cpp|#include "runtime/code.h"|pass'
  # The tests: anything.
  'tests/play/a.cpp|#include "bench/play_fixture.h"|pass'
  'tests/support/a.cpp|#include "tools/sound_files.h"|pass'
  'tests/helpers/a.cpp|#include "editor/main_window.h"|pass'
  'tests/a.cpp|#include <sys/wait.h>|pass'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  root="$work/tree"
  rm -rf "$root"
  mkdir -p "$root/$(dirname "$file")"
  printf '%s\n' "$line" >"$root/$file"
  out=$(cmake -DROOT="$root" -P "$check" 2>&1)
  rc=$?
  got=pass
  [ $rc -ne 0 ] && got=fail
  if [ "$got" != "$want" ]; then
    echo "FAIL: $file with '$line': expected $want, got $got"
    echo "$out"
    failures=$((failures + 1))
  elif [ "$got" = fail ] && ! grep -qF "$file" <<<"$out"; then
    echo "FAIL: $file with '$line' failed without naming the file:"
    echo "$out"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] && echo "all ${#cases[@]} cases as expected"
exit $((failures != 0))

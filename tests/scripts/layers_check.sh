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

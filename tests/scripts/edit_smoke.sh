#!/usr/bin/env bash
# Starts the README's edit command on a private virtual display, as a person
# would: `bash scripts/edit.sh` builds the editor (or takes the one in
# MIRELUNE_PROGRAM_DIR) and starts it on the sample
# game copied into a scratch data folder; the test waits for the main
# window (which must have the keyboard), opens a stage of the sample with
# Ctrl+O and the file chooser, takes a picture of the window, under a
# window manager minimises the editor with the main window's minimise box
# and restores it from its task-list entry, test-plays the stage with F5
# (the game comes to the front with the keyboard, inside the screen, and
# gives it back when closed), asks the editor to close the way
# a window manager does and expects it to end with status 0, its
# configuration written back naming the stage and the checkout untouched.
#
#   edit_smoke.sh OUT_DIR     the picture (main.png) and the editor's output
#                             are left in OUT_DIR
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
SOURCE="$(cd "$HERE/../.." && pwd)"
OUT="${1:?usage: edit_smoke.sh OUT_DIR}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
NAME="edit smoke"
source "$HERE/x_session.sh"
start_display 1280x1024x24
checkout_before="$(checkout_state)"

# edit.sh ends by exec'ing the editor: its process is the editor's.
bash "$SOURCE/scripts/edit.sh" >"$OUT/edit.log" 2>&1 &
editor_pid=$!
PIDS="$editor_pid $PIDS"

# The visible window of the editor on the screen whose title matches a shell
# pattern (the application window, also titled "Mirelune", stays off the
# screen).
window_titled() {
  local w x
  for w in $(xdotool search --onlyvisible --pid "$editor_pid" --name '.' 2>/dev/null); do
    x="$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^X=//p')"
    [ -n "$x" ] && [ "$x" -lt 5000 ] || continue
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in $1) echo "$w"; return ;; esac
  done
}
# The window titled as the pattern once it shows (waits at most 30 s;
# nothing when none shows).
wait_titled() {
  local w=""
  for _ in $(seq 150); do
    w="$(window_titled "$1")"
    [ -n "$w" ] && break
    sleep 0.2
  done
  echo "$w"
}
# The main window: the editor's window titled "Mirelune".
main_window() { window_titled 'Mirelune*'; }
wid=""
for _ in $(seq 3000); do
  kill -0 "$editor_pid" 2>/dev/null || { cat "$OUT/edit.log" >&2; fail "edit.sh ended before a window showed"; }
  wid="$(main_window)"
  [ -n "$wid" ] && break
  sleep 0.5
done
[ -n "$wid" ] || fail "no main window within 25 minutes"
[ -f "$project/data/System.dat" ] || fail "the sample was not prepared in $project"

# The end of start-up: the report log's last start-up line.
for _ in $(seq 600); do
  grep -q "Sheet Rate =" "$project/Report_Editor.txt" 2>/dev/null && break
  sleep 0.1
done
# A search can fail while windows are made and destroyed (the X server then
# refuses the query of a window that has just gone, here or in another
# program): look again.
main_window_now() {
  local w=""
  for _ in $(seq 50); do
    w="$(main_window)"
    [ -n "$w" ] && break
    sleep 0.2
  done
  echo "$w"
}
wid="$(main_window_now)"
[ -n "$wid" ] || fail "no main window after start-up"

# The main window was shown with activation: it has the keyboard, with or
# without a window manager, and nothing outside the editor gives it.
expect_focus "$wid" "the main window"

# Ctrl+O and the chooser open a stage: the title names it.
stage='W1-1.stg4_981'
chooser=""
for _ in 1 2 3; do
  xdotool key ctrl+o
  # A sanitizer build of the editor on a busy machine can take a while.
  for _ in $(seq 150); do
    chooser="$(window_titled '*ファイルの選択')"
    [ -n "$chooser" ] && break
    sleep 0.2
  done
  [ -n "$chooser" ] && break
done
[ -n "$chooser" ] || fail "Ctrl+O showed no file chooser"
xdotool type "$stage"
xdotool key Return
opened=""
for _ in $(seq 300); do
  opened="$(window_titled "Mirelune  *$stage")"
  [ -n "$opened" ] && break
  sleep 0.2
done
[ -n "$opened" ] || fail "the stage $stage did not open (no main window titled with it)"
main_window() { window_titled "Mirelune  *$stage"; }

# The window holds its menu bar, toolbar and view: many colours, steady.
colours=0
for _ in $(seq 40); do
  sleep 0.25
  wid="$(main_window)"
  [ -n "$wid" ] || continue
  xwd -silent -id "$wid" >"$scratch/main.xwd" 2>/dev/null || continue
  colours="$($XWIN colours "$scratch/main.xwd" 2>/dev/null || echo 0)"
  [ "$colours" -ge 8 ] && break
done
[ -s "$scratch/main.xwd" ] || fail "no picture of the main window could be taken"
$XWIN png "$scratch/main.xwd" "$OUT/main.png"
[ "$colours" -ge 8 ] || fail "the main window shows too little (see $OUT/main.png, $colours colours)"

# Under a window manager its minimise box minimises the whole editor: the
# main window and its palettes go, the application window stays as the
# editor's entry in the task list, and restoring that entry brings them all
# back with the keyboard on one of them (the window manager focuses the
# windows it maps as they come).  Activated as a user's click does, the
# main window takes Space: it moves on to the character layer, whose
# palettes show, and twice more brings the block layer back.
if [ -n "${MIRELUNE_TEST_WM:-}" ]; then
  wid="$(main_window_now)"
  [ -n "$wid" ] || fail "no main window before minimising it"
  expect_focus "$wid" "before minimising it the main window"
  [ -n "$(window_titled '*ブロックパレット')" ] || fail "no block palette shows before minimising"
  xdotool windowminimize "$wid"
  gone=""
  for _ in $(seq 150); do
    [ -z "$(main_window)" ] && [ -z "$(window_titled '*パレット')" ] && { gone=1; break; }
    sleep 0.2
  done
  [ -n "$gone" ] || fail "minimising the main window left editor windows on the screen"
  app=""
  for _ in $(seq 50); do
    for w in $(xdotool search --pid "$editor_pid" --name '^Mirelune$' 2>/dev/null); do
      $XWIN minimised "$w" 2>/dev/null && { app="$w"; break; }
    done
    [ -n "$app" ] && break
    sleep 0.2
  done
  [ -n "$app" ] || fail "the minimised editor has no entry (its application window) to restore"
  xdotool windowactivate "$app" 2>/dev/null || true
  wid="$(main_window_now)"
  [ -n "$wid" ] || fail "restoring the editor's entry brought no main window back"
  [ -n "$(wait_titled '*ブロックパレット')" ] || fail "restoring the editor's entry did not bring its palettes back"
  editor_focused=""
  for _ in $(seq 100); do
    on="$(focused_window)"
    for w in $(xdotool search --onlyvisible --pid "$editor_pid" --name '.' 2>/dev/null); do
      [ "$w" = "$on" ] && { editor_focused=1; break; }
    done
    [ -n "$editor_focused" ] && break
    sleep 0.1
  done
  [ -n "$editor_focused" ] || fail "after restoring the editor none of its windows has the keyboard"
  for layer in キャラ アイテム ブロック; do
    wid="$(main_window_now)"
    xdotool windowactivate "$wid" 2>/dev/null || true
    expect_focus "$wid" "activated after restoring the editor the main window"
    xdotool key space
    [ -n "$(wait_titled "*${layer}パレット")" ] ||
      fail "Space in the restored main window did not move on to the $layer layer"
  done
  wid="$(main_window_now)"
  xdotool windowactivate "$wid" 2>/dev/null || true
  expect_focus "$wid" "activated after the layer keys the main window"
fi

# F5 test-plays the stage: the game comes to the front with the keyboard,
# inside the screen; closed, it hands the keyboard back to the editor,
# whose next Ctrl+N opens the new-stage dialog.
xdotool key F5
game=""
for _ in $(seq 600); do
  game="$(xdotool search --onlyvisible --name '^Mirelune Sample Game$' 2>/dev/null | tail -n 1 || true)"
  [ -n "$game" ] && break
  sleep 0.2
done
[ -n "$game" ] || fail "F5 showed no game window"
expect_focus "$game" "the test-played game"
# A window manager frames the new window where the game asked for it and
# the game puts it back in its frame once it serves its messages again (it
# may still be loading the stage when it shows).
inside=""
for _ in $(seq 75); do
  window_place "$game" || fail "the game's window has no place"
  place_on_screen && { inside=1; break; }
  sleep 0.2
done
[ -n "$inside" ] || fail "the test-played game is not inside the screen: ${WIDTH}x$HEIGHT at $X,$Y"
xwd -silent -id "$game" >"$scratch/game.xwd" 2>/dev/null && $XWIN png "$scratch/game.xwd" "$OUT/test_play.png"
$XWIN close "$game"
for _ in $(seq 300); do
  [ -z "$(xdotool search --onlyvisible --name '^Mirelune Sample Game$' 2>/dev/null || true)" ] && break
  sleep 0.1
done
wid="$(main_window_now)"
[ -n "$wid" ] || fail "no main window after the test play"
expect_focus "$wid" "after the test play the main window"
xdotool key ctrl+n
made=""
for _ in $(seq 150); do
  made="$(window_titled 'ステージの新規作成')"
  [ -n "$made" ] && break
  sleep 0.2
done
[ -n "$made" ] || fail "Ctrl+N after the test play opened no dialog"
xdotool key Escape
for _ in $(seq 100); do [ -z "$(window_titled 'ステージの新規作成')" ] && break; sleep 0.1; done
wid="$(main_window_now)"

$XWIN close "$wid"
for _ in $(seq 100); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not end within 10 s of the close request"
status=0
wait "$editor_pid" || status=$?
PIDS="${PIDS/$editor_pid/}"
[ "$status" = 0 ] || { cat "$OUT/edit.log" >&2; fail "the editor ended with status $status"; }
[ -f "$project/e_data/EditConfig.dat" ] || fail "the configuration was not written back"
grep -q "$stage" "$project/e_data/EditConfig.dat" || fail "the configuration does not name the open stage"
[ "$(checkout_state)" = "$checkout_before" ] || fail "the checkout was written to"
echo "edit smoke: the editor started on the sample, opened a stage in its main window and closed cleanly"

#!/usr/bin/env bash
# Plays the README's run command on a private virtual display, as a person
# would: `bash scripts/play.sh` builds the game (or takes the one in
# MIRELUNE_PROGRAM_DIR) and starts it on the sample
# game copied into a scratch data folder; the test waits for the window,
# checks its first placement (no Window.dat yet: the largest zoom that fits,
# centred, inside the screen) and that it has the keyboard, takes a picture
# of the title, presses a key, takes another picture, then asks the window
# to close the way a window manager does and expects the game to end with
# status 0 and release the project's lock.
#
#   play_smoke.sh OUT_DIR [SCREEN]   pictures (title.png, after_keys.png)
#                                    and the game's output are left in
#                                    OUT_DIR; SCREEN is the display's size
#                                    (WIDTHxHEIGHTxDEPTH, 1280x1024x24)
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
SOURCE="$(cd "$HERE/../.." && pwd)"
OUT="${1:?usage: play_smoke.sh OUT_DIR [SCREEN]}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
NAME="play smoke"
source "$HERE/x_session.sh"
start_display "${2:-1280x1024x24}"
checkout_before="$(checkout_state)"

# play.sh ends by exec'ing the game: its process is the game's.
bash "$SOURCE/scripts/play.sh" >"$OUT/play.log" 2>&1 &
game_pid=$!
PIDS="$game_pid $PIDS"

# The game's window: the last visible one of its process (a window that
# shows for a moment at start-up, before the game's own, is passed over by
# taking a new look before each picture).
game_window() { xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | tail -n 1 || true; }

# The first start builds the game; the window comes when that is done.
wid=""
for _ in $(seq 3000); do
  kill -0 "$game_pid" 2>/dev/null || {
    cat "$OUT/play.log" >&2
    xdotool getdisplaygeometry >/dev/null 2>&1 && served="still serves clients" || served="serves no client now"
    fail "play.sh ended before a window showed (the display $DISPLAY $served)"
  }
  wid="$(game_window)"
  [ -n "$wid" ] && break
  sleep 0.5
done
[ -n "$wid" ] || fail "no game window within 25 minutes"
[ -f "$project/data/System.dat" ] || fail "the sample was not prepared in $project"

# The first placement: 640 x 480 times the largest zoom that fits the work
# area, the whole client area on the screen and centred on it (exactly on a
# bare display; a window manager's frame may shift it by its own size).  The window may still be
# settling: the place is read until it holds.
zoom=$(( SCREEN_W / 640 < SCREEN_H / 480 ? SCREEN_W / 640 : SCREEN_H / 480 ))
placed=0
for _ in $(seq 100); do
  wid="$(game_window)"
  if [ -n "$wid" ] && window_place "$wid" && [ "$WIDTH" = $((640 * zoom)) ] && [ "$HEIGHT" = $((480 * zoom)) ] &&
    place_on_screen; then
    placed=1
    break
  fi
  sleep 0.2
done
echo "first placement on ${SCREEN_W}x$SCREEN_H: ${WIDTH:-?}x${HEIGHT:-?} at ${X:-?},${Y:-?}"
[ "$placed" = 1 ] || fail "the window is not ${zoom}00% inside the screen: ${WIDTH:-?}x${HEIGHT:-?} at ${X:-?},${Y:-?}"
off_x=$(( X + WIDTH / 2 - SCREEN_W / 2 ))
off_y=$(( Y + HEIGHT / 2 - SCREEN_H / 2 ))
# Without a window manager nothing but the client area shows, and it is what
# is centred; a window manager's frame (title above, border below) shifts it.
if [ -n "${MIRELUNE_TEST_WM:-}" ]; then near_x=16 near_y=40; else near_x=1 near_y=1; fi
[ "${off_x#-}" -le "$near_x" ] && [ "${off_y#-}" -le "$near_y" ] ||
  fail "the window is not centred (its centre is off by $off_x, $off_y)"

# Shown with activation, the window has the keyboard: nothing outside the
# game gives it the focus.
expect_focus "$wid" "the game's window"

shot() { xwd -silent -id "$wid" >"$scratch/$1.xwd"; }

# The title is there when the picture of the same window has some variety
# (the pixel-art title has about 15 colours, a black or plain screen 1 or 2)
# and holds still (the start-up fades in from black).
title_ok=0
colours=0
for _ in $(seq 60); do
  sleep 0.5
  wid="$(game_window)"
  [ -n "$wid" ] && shot title 2>/dev/null || continue
  colours="$($XWIN colours "$scratch/title.xwd" 2>/dev/null || echo 0)"
  if [ "$colours" -ge 8 ]; then
    sleep 0.5
    shot title_again 2>/dev/null || continue
    if [ "$($XWIN diff "$scratch/title.xwd" "$scratch/title_again.xwd")" = none ]; then
      title_ok=1
      break
    fi
  fi
done
[ -f "$scratch/title.xwd" ] || fail "no picture of the game's window could be taken"
$XWIN png "$scratch/title.xwd" "$OUT/title.png"
[ "$title_ok" = 1 ] || fail "no steady title picture (last one: $OUT/title.png, $colours colours)"

# Down moves the title menu's cursor; the key is held a few frames so the
# game's poll sees it.  The key goes where the desktop's focus is: the game
# took it when its window showed.
# A slow build on a busy machine may not poll within one press, or may still
# be settling its title: the press is repeated a few times until the screen
# changes (any move of the cursor is what is checked).
changed=none
for _ in $(seq 5); do
  xdotool keydown Down
  sleep 0.3
  xdotool keyup Down
  for _ in $(seq 20); do
    sleep 0.25
    shot after_keys
    changed="$($XWIN diff "$scratch/title.xwd" "$scratch/after_keys.xwd")"
    [ "$changed" = none ] || break
  done
  [ "$changed" = none ] || break
done
$XWIN png "$scratch/after_keys.xwd" "$OUT/after_keys.png"
[ "$changed" != none ] || fail "the key changed nothing on the screen (see $OUT/after_keys.png)"
echo "title: $colours colours; after the key: $changed (pixels, box)"

# Close as a window manager's close button does (WM_DELETE_WINDOW).
$XWIN close "$wid"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 10 s of the close request"
status=0
wait "$game_pid" || status=$?
PIDS="${PIDS/$game_pid/}"
[ "$status" = 0 ] || { cat "$OUT/play.log" >&2; fail "the game ended with status $status"; }
[ -e "$project/Mirelune_Game.lock" ] && fail "the lock file was left behind"
[ "$(checkout_state)" = "$checkout_before" ] || fail "the checkout was written to"
echo "play smoke: the game started, showed its title, took a key and closed cleanly"

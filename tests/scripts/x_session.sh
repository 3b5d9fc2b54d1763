# Shared by the smoke tests of the README's commands (sourced, not run): a
# scratch home and data folder, a private Xvfb display, the checkout's state
# and the cleanup of the processes started.  The caller sets NAME (for
# messages) and OUT (its output folder) first and adds the pid of the
# program it starts to PIDS.
XWIN="python3 $HERE/x_window.py"

fail() { echo "$NAME: $*" >&2; exit 1; }
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done

scratch="$(mktemp -d)"
PIDS=""
cleanup() {
  for pid in $PIDS; do kill "$pid" 2>/dev/null || true; done
  for pid in $PIDS; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# The compiler cache stays where it is although HOME moves.
export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")}"
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache"
mkdir -p "$HOME" "$XDG_DATA_HOME"
unset WAYLAND_DISPLAY MIRELUNE_HOST
project="$XDG_DATA_HOME/Mirelune/Sample"

# A display of its own of the size given (WIDTHxHEIGHTxDEPTH): Xvfb picks a
# free number and tells it on fd 3.  With MIRELUNE_TEST_WM set (openbox),
# that window manager runs on it, as on a person's desktop; without it the
# display has none, as a bare X server.
start_display() {
  exec 3>"$scratch/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
  XVFB_PID=$!
  PIDS="$PIDS $XVFB_PID"
  exec 3>&-
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  [ -s "$scratch/display" ] || fail "Xvfb did not start (see $OUT/xvfb.log)"
  export DISPLAY=":$(tr -d '\n' <"$scratch/display")"
  # The program starts only once a client is served on the display: the
  # servers of tests running beside this one pick their numbers at the same
  # time, and a display that no client can open yet would be taken for the
  # program's fault.
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getdisplaygeometry >/dev/null 2>&1 || {
    kill -0 "$XVFB_PID" 2>/dev/null && state="still runs" || state="has ended"
    fail "no client can open the display $DISPLAY (its Xvfb $state; see $OUT/xvfb.log)"
  }
  SCREEN_W="${1%%x*}"
  SCREEN_H="${1#*x}"
  SCREEN_H="${SCREEN_H%%x*}"
  if [ -n "${MIRELUNE_TEST_WM:-}" ]; then
    command -v "$MIRELUNE_TEST_WM" >/dev/null || fail "$MIRELUNE_TEST_WM is missing (scripts/deps.sh installs it)"
    "$MIRELUNE_TEST_WM" --sm-disable >"$OUT/wm.log" 2>&1 &
    PIDS="$PIDS $!"
    # It announces itself before it manages the windows mapped, and a window
    # mapped in between stays unmanaged for good: x_window.py maps a window
    # of its own until one is taken (at most 60 s).
    $XWIN managed || fail "$MIRELUNE_TEST_WM does not manage the display's windows (see $OUT/wm.log)"
  fi
}

# The window that has the keyboard focus (its id in decimal), or nothing.
focused_window() { $XWIN focus; }

# Waits (at most 10 s) for a window to have the keyboard focus, which the
# program gives it with or without a window manager; fails naming it (WHAT)
# otherwise.
expect_focus() {
  for _ in $(seq 100); do [ "$(focused_window)" = "$1" ] && return; sleep 0.1; done
  local on w
  on="$(focused_window)"
  {
    echo "$NAME: the windows shown on the screen:"
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      echo "  $w \"$(xdotool getwindowname "$w" 2>/dev/null)\" $(xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')"
    done
  } >&2
  fail "$2 does not have the keyboard focus (it is on '$on', \"$(xdotool getwindowname "$on" 2>/dev/null)\")"
}

# Reads a window's place on the screen into X, Y, WIDTH and HEIGHT (its
# client area, without a window manager's frame; xdotool counts the frame's
# offset twice).
window_place() {
  local place
  place="$($XWIN place "$1" 2>/dev/null)" || return 1
  read -r X Y WIDTH HEIGHT <<<"$place"
  [ -n "$X" ] && [ -n "$HEIGHT" ]
}

# Whether the place window_place read lies wholly on the screen.
place_on_screen() {
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$SCREEN_W" ] && [ $((Y + HEIGHT)) -le "$SCREEN_H" ]
}

# The files of the checkout that git does not know: the commands add
# nothing there but their build folder (which git ignores).
checkout_state() { git -C "$SOURCE" status --porcelain --untracked-files=all 2>/dev/null | grep '^??' || true; }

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
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data"
mkdir -p "$HOME" "$XDG_DATA_HOME"
unset WAYLAND_DISPLAY MIRELUNE_HOST
project="$XDG_DATA_HOME/Mirelune/Sample"

# A display of its own of the size given (WIDTHxHEIGHTxDEPTH): Xvfb picks a
# free number and tells it on fd 3.
start_display() {
  exec 3>"$scratch/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
  PIDS="$PIDS $!"
  exec 3>&-
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  [ -s "$scratch/display" ] || fail "Xvfb did not start (see $OUT/xvfb.log)"
  export DISPLAY=":$(tr -d '\n' <"$scratch/display")"
}

# The files of the checkout that git does not know: the commands add
# nothing there but their build folder (which git ignores).
checkout_state() { git -C "$SOURCE" status --porcelain --untracked-files=all 2>/dev/null | grep '^??' || true; }

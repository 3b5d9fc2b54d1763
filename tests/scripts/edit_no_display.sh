#!/usr/bin/env bash
# The README's edit command with no display at all: it must say so, tell how
# to run on a virtual display, and end with a failure status.
set -euo pipefail
SOURCE="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")}"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u MIRELUNE_HOST HOME="$scratch" XDG_DATA_HOME="$scratch/data" \
  bash "$SOURCE/scripts/edit.sh" >"$scratch/out" 2>&1 </dev/null || status=$?
cat "$scratch/out"
fail() { echo "edit without a display: $*" >&2; exit 1; }
[ "$status" != 0 ] || fail "ended with status 0"
for said in "There is no display" "xvfb-run -a"; do
  grep -qF "$said" "$scratch/out" || fail "did not say \"$said\""
done
grep -q "^Starting Mirelune" "$scratch/out" && fail "started the editor anyway"
echo "edit without a display: said so and ended with status $status"

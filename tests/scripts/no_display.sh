#!/usr/bin/env bash
# One of the README's commands with no display at all: it must say so, tell
# how to run it otherwise, and end with a failure status without starting
# the program.
#
#   no_display.sh SCRIPT PROGRAM SAID...   e.g. no_display.sh play.sh
#                                          Mirelune_Game "There is no display"
set -euo pipefail
SOURCE="$(cd "$(dirname "$0")/../.." && pwd)"
script="${1:?usage: no_display.sh SCRIPT PROGRAM SAID...}"
program="${2:?usage: no_display.sh SCRIPT PROGRAM SAID...}"
shift 2
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The sample copy goes to a scratch data folder; the compiler cache stays.
export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")}"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u MIRELUNE_HOST HOME="$scratch" XDG_DATA_HOME="$scratch/data" \
  XDG_CACHE_HOME="$scratch/cache" bash "$SOURCE/scripts/$script" >"$scratch/out" 2>&1 </dev/null || status=$?
cat "$scratch/out"
fail() { echo "$script without a display: $*" >&2; exit 1; }
[ "$status" != 0 ] || fail "ended with status 0"
for said in "$@"; do
  grep -qF "$said" "$scratch/out" || fail "did not say \"$said\""
done
grep -q "^Starting $program " "$scratch/out" && fail "started the program anyway"
echo "$script without a display: said so and ended with status $status"

#!/usr/bin/env bash
# One command to play: installs what is missing, builds the game (release
# build, in build-release/), prepares a working copy of the sample game in the
# user's data folder and starts Mirelune_Game in it.
#
#   bash scripts/play.sh                 the sample game
#   bash scripts/play.sh --fresh         a new copy of the sample (the old one,
#                                        with its saves, is kept beside it)
#   bash scripts/play.sh PROJECT_FOLDER  any project folder
#
# The checkout is never written to except build-release/.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE="$PWD"

fresh=0
project=""
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=1 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) project="$arg" ;;
  esac
done

bash scripts/deps.sh

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
# MIRELUNE_RELEASE_DIR, relative to the checkout or absolute, builds elsewhere.
BUILD_DIR="${MIRELUNE_RELEASE_DIR:-build-release}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$SOURCE/$BUILD_DIR" ;; esac
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELUNE_TESTS=OFF >/dev/null
echo "Building the game (first time: a few minutes)..."
cmake --build "$BUILD_DIR" -j "$(nproc)" --target Mirelune_Game make_sample_game

if [ -z "$project" ]; then
  data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
  project="$data_home/Mirelune/Sample"
  if [ "$fresh" = 1 ] && [ -d "$project" ]; then
    kept="$project.$(date +%Y%m%d-%H%M%S)"
    mv "$project" "$kept"
    echo "The earlier copy of the sample, with its saves, is kept in $kept"
  fi
  if [ ! -f "$project/data/System.dat" ]; then
    "$BUILD_DIR/tools/make_sample_game" "$SOURCE/assets/content" "$project"
  fi
fi

if [ ! -d "$project" ]; then
  echo "No such project folder: $project" >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${MIRELUNE_HOST:-}" ]; then
  cat >&2 <<EOF
There is no display to open the game's window on (DISPLAY is not set).
Run this command from a desktop session, or give it a virtual one:
  xvfb-run -a bash scripts/play.sh
or run the game without a window (for tests and scripted play):
  MIRELUNE_HOST=headless $BUILD_DIR/game/Mirelune_Game "$project"
EOF
  exit 1
fi

echo "Starting Mirelune_Game in $project"
exec "$BUILD_DIR/game/Mirelune_Game" "$project"

#!/usr/bin/env bash
# One command to edit: installs what is missing, builds the editor (release
# build, in build-release/), prepares the working copy of the sample game in
# the user's data folder (the one scripts/play.sh plays) and starts Mirelune
# in it.
#
#   bash scripts/edit.sh                 the sample game
#   bash scripts/edit.sh --fresh         a new copy of the sample (the old one,
#                                        with its saves and edits, is kept beside it)
#   bash scripts/edit.sh PROJECT_FOLDER  any project folder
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
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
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
echo "Building the editor (first time: a few minutes)..."
cmake --build "$BUILD_DIR" -j "$(nproc)" --target Mirelune make_sample_game

if [ -z "$project" ]; then
  data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
  project="$data_home/Mirelune/Sample"
  if [ "$fresh" = 1 ] && [ -d "$project" ]; then
    kept="$project.$(date +%Y%m%d-%H%M%S)"
    mv "$project" "$kept"
    echo "The earlier copy of the sample, with its saves and edits, is kept in $kept"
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
  cat >&2 <<MSG
There is no display to open the editor's windows on (DISPLAY is not set).
Run this command from a desktop session, or give it a virtual one:
  xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/edit.sh
MSG
  exit 1
fi

echo "Starting Mirelune in $project"
exec "$BUILD_DIR/editor/Mirelune" "$project"

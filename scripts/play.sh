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
source scripts/program_common.sh

program_args 11 "$@"
program_build "the game" Mirelune_Game
program_project "saves"

if ! program_has_display; then
  cat >&2 <<EOM
There is no display to open the game's window on (DISPLAY is not set).
Run this command from a desktop session, or give it a virtual one:
  xvfb-run -a bash scripts/play.sh
or run the game without a window (for tests and scripted play):
  MIRELUNE_HOST=headless $BUILD_DIR/game/Mirelune_Game "$project"
EOM
  exit 1
fi

echo "Starting Mirelune_Game in $project"
exec "$BUILD_DIR/game/Mirelune_Game" "$project"

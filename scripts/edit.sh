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
source scripts/program_common.sh

program_args 12 "$@"
program_build "the editor and the game it test-plays" Mirelune mirelune_game_beside_editor
program_project "saves and edits"

if ! program_has_display; then
  cat >&2 <<EOM
There is no display to open the editor's windows on (DISPLAY is not set).
Run this command from a desktop session, or give it a virtual one:
  xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/edit.sh
EOM
  exit 1
fi

echo "Starting Mirelune in $project"
exec "$BUILD_DIR/editor/Mirelune" "$project"

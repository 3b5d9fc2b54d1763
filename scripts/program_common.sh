# Shared by scripts/play.sh and scripts/edit.sh (sourced, not run): the
# arguments, the release build and the working copy of the sample game.
# The checkout is never written to except build-release/.

# Sets `fresh` and `project` from the arguments; -h prints lines 2..$1 of
# the calling script and exits.
program_args() {
  local help_lines="$1"
  shift
  fresh=0
  project=""
  for arg in "$@"; do
    case "$arg" in
      --fresh) fresh=1 ;;
      -h|--help) sed -n "2,${help_lines}p" "$0"; exit 0 ;;
      *) project="$arg" ;;
    esac
  done
}

# Installs what is missing and builds the targets in the release folder
# (BUILD_DIR, set here; MIRELUNE_RELEASE_DIR, relative to the checkout or
# absolute, builds elsewhere).  $1 names the program for the message.
# MIRELUNE_PROGRAM_DIR names a build folder whose programs are built already
# (the test build, when the tests run these commands): it is used as it is,
# nothing is configured or built.
program_build() {
  local what="$1"
  shift
  bash scripts/deps.sh
  if [ -n "${MIRELUNE_PROGRAM_DIR:-}" ]; then
    BUILD_DIR="$MIRELUNE_PROGRAM_DIR"
    case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$SOURCE/$BUILD_DIR" ;; esac
    local program
    for program in game/Mirelune_Game editor/Mirelune tools/make_sample_game; do
      if [ ! -x "$BUILD_DIR/$program" ]; then
        echo "$BUILD_DIR/$program is not built (MIRELUNE_PROGRAM_DIR=$MIRELUNE_PROGRAM_DIR)" >&2
        exit 1
      fi
    done
    echo "Using $what built in $BUILD_DIR"
    return
  fi
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  BUILD_DIR="${MIRELUNE_RELEASE_DIR:-build-release}"
  case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$SOURCE/$BUILD_DIR" ;; esac
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELUNE_TESTS=OFF >/dev/null
  echo "Building $what (first time: a few minutes)..."
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target "$@" make_sample_game
}

# Without a project folder given: the working copy of the sample in the
# user's data folder, made when missing (with --fresh the old copy is kept
# beside a new one; $1 says what the old copy keeps).  Fails when the
# project folder does not exist.
program_project() {
  local kept_what="$1"
  if [ -z "$project" ]; then
    local data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
    project="$data_home/Mirelune/Sample"
    if [ "$fresh" = 1 ] && [ -d "$project" ]; then
      local kept
      kept="$project.$(date +%Y%m%d-%H%M%S)"
      mv "$project" "$kept"
      echo "The earlier copy of the sample, with its $kept_what, is kept in $kept"
    fi
    if [ ! -f "$project/data/System.dat" ]; then
      "$BUILD_DIR/tools/make_sample_game" "$SOURCE/assets/content" "$project"
    fi
  fi
  if [ ! -d "$project" ]; then
    echo "No such project folder: $project" >&2
    exit 1
  fi
}

# True when there is a display to open windows on (or a host is forced).
program_has_display() {
  [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${MIRELUNE_HOST:-}" ]
}

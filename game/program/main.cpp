// Mirelune_Game: the game program.  Runs in the project folder given as the
// first argument, or in the current folder.  A second argument is the stage
// to start directly (test play).
#include <cstdio>

#include "game/game_main.h"
#include "platform/fs/files.h"
#include "platform/host/host.h"
#include "platform/win/geometry.h"

int main(int argc, char** argv) {
  if (argc > 1 && !SetCurrentDirectoryA(argv[1])) {
    std::fprintf(stderr, "Mirelune_Game: cannot open the project folder %s\n", argv[1]);
    return 1;
  }
  InitHost();
  const char* stage = argc > 2 ? argv[2] : "";
  int code = GameWinMain(stage, *stage ? SW_SHOW : 1);
  ShutdownHost();
  return code;
}

// Under the leak checker: what the desktop's own libraries keep until the
// process ends is not the program's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\nleak:libfontconfig.so\n";
}

// Mirelune_Game: the game program.
//
//   Mirelune_Game [project-folder] [stage] [--test-play=SOCKET]
//
// Runs in the project folder given, or in the current folder.  A stage is
// started directly.  --test-play marks a test play started by the editor:
// the game reports its start and end on the editor's local socket SOCKET
// (an abstract name when it begins with '@'), and a stage given is the test
// play's stage.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/game_main.h"
#include "platform/fs/files.h"
#include "platform/host/host.h"
#include "platform/win/geometry.h"
#include "ui/app/test_play_channel.h"

int main(int argc, char** argv) {
  const char* folder = nullptr;
  const char* stage = "";
  bool testPlay = false;
  std::string socketName;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--test-play", 11) == 0 && (arg[11] == '\0' || arg[11] == '=')) {
      testPlay = true;
      if (arg[11] == '=') socketName = arg + 12;
    } else if (!folder) {
      folder = arg;
    } else {
      stage = arg;
    }
  }
  if (folder && !SetCurrentDirectoryA(folder)) {
    std::fprintf(stderr, "Mirelune_Game: cannot open the project folder %s\n", folder);
    return 1;
  }
  if (testPlay && !socketName.empty()) ConnectTestPlayChannel(socketName.c_str());
  InitHost();
  // The editor's test play shows the window with SW_SHOW; an ordinary start
  // with SW_SHOWNORMAL.
  int code = GameWinMain(stage, testPlay ? SW_SHOW : SW_SHOWNORMAL);
  ShutdownHost();
  CloseTestPlayChannel();
  return code;
}

// Under the leak checker: what the desktop's own libraries keep until the
// process ends is not the program's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\nleak:libfontconfig.so\n";
}

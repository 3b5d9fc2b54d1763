// Mirelune: the editor program.
//
//   Mirelune [PROJECT_FOLDER]
//
// Runs in the project folder given, or in the current folder.
#include <cstdio>

#include "editor/app.h"
#include "platform/fs/files.h"
#include "platform/host/host.h"
#include "platform/win/geometry.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: Mirelune [PROJECT_FOLDER]\n");
    return 2;
  }
  if (argc > 1 && !SetCurrentDirectoryA(argv[1])) {
    std::fprintf(stderr, "Mirelune: cannot open the project folder %s\n", argv[1]);
    return 1;
  }
  InitHost();
  const int code = AppWinMain("", SW_SHOWNORMAL);
  ShutdownHost();
  return code;
}

// Under the leak checker: what the desktop's own libraries keep until the
// process ends is not the program's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\nleak:libfontconfig.so\n";
}

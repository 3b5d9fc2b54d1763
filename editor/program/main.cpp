// Mirelune: the editor program.
//
//   Mirelune [project-folder]
//
// Runs in the project folder given, or in the current folder.
#include <cstdio>

#include "platform/fs/files.h"

int main(int argc, char** argv) {
  if (argc > 1 && !SetCurrentDirectoryA(argv[1])) {
    std::fprintf(stderr, "Mirelune: cannot open the project folder %s\n", argv[1]);
    return 1;
  }
  return 0;
}

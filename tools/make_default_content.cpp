// Writes the default content of a new project (pictures, sounds, music and
// System.ini) into the folder given on the command line.  The files in
// assets/content/ are this program's output.
#include <cstdio>
#include <string>

#include "tools/default_content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!content::WriteDefaultContent(argv[1], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

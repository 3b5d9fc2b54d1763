// Writes the sample game into a project folder: make_sample_game <content
// folder> <project folder>.  The content folder is assets/content of the
// source tree; the project folder is created when missing.
#include <cstdio>
#include <string>

#include "tools/sample_game.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <content folder> <project folder>\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!sample::WriteSampleGame(argv[1], argv[2], error)) {
    std::fprintf(stderr, "make_sample_game: %s\n", error.c_str());
    return 1;
  }
  std::printf("The sample game is in %s\n", argv[2]);
  return 0;
}

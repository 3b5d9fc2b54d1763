// Shared set-up of the fuzz targets of the game's user files: the project
// set-up of the data targets, the game program, and the user folders.
#pragma once

#include "fuzz/data_fuzz_common.h"

namespace gamefuzz {

inline void Init() {
  static bool done = false;
  datafuzz::Init();
  datafuzz::SelectProgram(1);
  if (done) return;
  done = true;
  for (const char* sub : {"user_data", "user_data\\story", "user_data\\challenge", "user_data\\free",
                          "user_data\\rpl4"})
    CreateDirectoryA(sub, nullptr);
}

}  // namespace gamefuzz

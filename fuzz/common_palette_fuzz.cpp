// Fuzz target: data\CommonPalette.cplt4 read by both programs, then written again.
#include <cstddef>
#include <cstdint>

#include "data/palette.h"
#include "data/prjoption.h"
#include "fuzz/data_fuzz_common.h"

// Loads the input as the common palette once as the editor and once as the game, resetting the
// global palette before each pass, and writes to memory whatever loads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  datafuzz::PutFile("data\\CommonPalette.cplt4", data, size);
  for (uint8_t game : {0, 1}) {
    datafuzz::SelectProgram(game);
    g_CommonPalette = cEdCommonPalette();
    if (g_CommonPalette.Load("data\\CommonPalette.cplt4")) datafuzz::WriteToMemory(g_CommonPalette);
  }
  return 0;
}

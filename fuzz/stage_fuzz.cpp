// Fuzz target: a stage file as the editor reads it into grids and the game into plain lists, then written again.
#include <cstddef>
#include <cstdint>

#include "data/stage.h"
#include "data/stage_load.h"
#include "fuzz/data_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  const char* path = "data\\stg4\\fuzz.stg4_981";
  datafuzz::PutFile(path, data, size);
  for (uint8_t game : {0, 1}) {
    datafuzz::SelectProgram(game);
    if (game && !CheckStageFile(path)) continue;
    g_Stage = cEdStage();
    if (g_Stage.Load(path)) datafuzz::WriteToMemory(g_Stage);
  }
  g_bErrorStop = false;
  return 0;
}

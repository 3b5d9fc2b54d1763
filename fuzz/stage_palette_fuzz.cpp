// Fuzz target: a stage palette file (*.plt4) read into the lists and into the stage.
#include <cstddef>
#include <cstdint>

#include "data/palette.h"
#include "data/stage.h"
#include "fuzz/data_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  datafuzz::PutFile("data\\plt4\\fuzz.plt4", data, size);
  datafuzz::SelectProgram(0);
  cVector<cEdBlock> blocks;
  cVector<cEdChara> charas;
  cVector<cEdItem> items;
  LoadPaletteFile("data\\plt4\\fuzz.plt4", blocks, charas, items);
  g_Stage = cEdStage();
  if (g_Stage.LoadPalette("data\\plt4\\fuzz.plt4")) datafuzz::WriteToMemory(g_Stage);
  return 0;
}

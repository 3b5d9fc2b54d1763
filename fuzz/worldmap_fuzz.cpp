// Fuzz target: data\WorldMap.dat as both programs read it, then written again.
#include <cstddef>
#include <cstdint>

#include "data/worldmap.h"
#include "fuzz/data_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  datafuzz::PutFile("data\\WorldMap.dat", data, size);
  for (uint8_t game : {0, 1}) {
    datafuzz::SelectProgram(game);
    g_WorldMap = cEdWorldMap();
    if (g_WorldMap.LoadFile()) datafuzz::WriteToMemory(g_WorldMap);
  }
  return 0;
}

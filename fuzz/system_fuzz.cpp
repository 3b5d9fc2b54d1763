// Fuzz target: data\System.dat as both programs read it, then written again.
#include <cstddef>
#include <cstdint>

#include "data/system.h"
#include "fuzz/data_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  datafuzz::PutFile("data\\System.dat", data, size);
  for (uint8_t game : {0, 1}) {
    datafuzz::SelectProgram(game);
    g_System = cEdSystem();
    if (g_System.LoadFile()) datafuzz::WriteToMemory(g_System);
  }
  return 0;
}

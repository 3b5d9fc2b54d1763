// Fuzz target: data\GValInfo.dat, the common variable names.
#include <cstddef>
#include <cstdint>

#include "data/valinfo.h"
#include "fuzz/data_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  datafuzz::PutFile("data\\GValInfo.dat", data, size);
  datafuzz::SelectProgram(0);
  g_vGValInfo.clear();
  LoadGValInfo();
  return 0;
}

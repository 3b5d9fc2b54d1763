// Fuzz target: e_data\EditConfig.dat, the editor configuration, then written again.
#include <cstddef>
#include <cstdint>

#include "data/editconfig.h"
#include "fuzz/data_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  datafuzz::PutFile("e_data\\EditConfig.dat", data, size);
  datafuzz::SelectProgram(0);
  cEditConfig config;
  if (config.Load("e_data\\EditConfig.dat")) datafuzz::WriteToMemory(config);
  return 0;
}

// Fuzz target: data\PrjOption.dat, the project options, then written again.
#include <cstddef>
#include <cstdint>

#include "data/prjoption.h"
#include "fuzz/data_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  datafuzz::PutFile("data\\PrjOption.dat", data, size);
  datafuzz::SelectProgram(0);
  cEdPrjOption option;
  if (option.Load("data\\PrjOption.dat")) datafuzz::WriteToMemory(option);
  return 0;
}

// Fuzz target: e_data\SheetSize.dat, the property-sheet calibration, then written again.
#include <cstddef>
#include <cstdint>

#include "data/editconfig.h"
#include "fuzz/data_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  datafuzz::PutFile("e_data\\SheetSize.dat", data, size);
  datafuzz::SelectProgram(0);
  cEdSheetSize sheet;
  if (sheet.Load("e_data\\SheetSize.dat")) datafuzz::WriteToMemory(sheet);
  return 0;
}

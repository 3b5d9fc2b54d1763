// Fuzz target: System.ini, read over the defaults of a new project's key table.
// fuzz-libs: mirelune_game
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/system.h"
#include "fuzz/data_fuzz_common.h"
#include "game/systemini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  static cEdSystem system;
  SYSTEMINIDATA ini;
  SetSystemIniDefaults(ini, system.m_vIniKeys);
  ParseSystemIni(data, size, ini, system.m_vIniKeys);
  // What was read stays inside its fields.
  if (std::strlen(ini.FreeStage) >= sizeof(ini.FreeStage)) __builtin_trap();
  if (ini.Replay_On.bGiven && (ini.Replay_On.nValue < 0 || ini.Replay_On.nValue > 2)) __builtin_trap();
  if (ini.Replay_AutomaticMessageProgress.bGiven &&
      (ini.Replay_AutomaticMessageProgress.nValue < 0 || ini.Replay_AutomaticMessageProgress.nValue > 21))
    __builtin_trap();
  return 0;
}

// Fuzz target: the game's own records (Option.dat, Replay.dat, Free.dat,
// Boot.dat), chosen by the first byte, then written again.
// fuzz-libs: mirelune_game
#include <cstddef>
#include <cstdint>

#include "fuzz/data_fuzz_common.h"
#include "game/boot_setting.h"
#include "game/user_records.h"

namespace {
template <class R>
void Run(const uint8_t* data, size_t size) {
  datafuzz::PutFile("rec.dat", data, size);
  R record;
  if (record.Load("rec.dat")) datafuzz::WriteToMemory(record);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::Init();
  if (size == 0) return 0;
  datafuzz::SelectProgram(1);  // the game's reading: carriage returns removed
  switch (data[0] & 3) {
    case 0: {
      datafuzz::PutFile("rec.dat", data + 1, size - 1);
      cUserOption option;
      if (option.Load("rec.dat")) {
        // Every option indexes its table safely.
        if (option.m_nReplayMessageWait < 0 || option.m_nReplayMessageWait >= kReplayWaitTextCount - 1)
          __builtin_trap();
        if (option.m_nSoundVolume < 0 || option.m_nSoundVolume >= kSoundVolumeSteps) __builtin_trap();
        datafuzz::WriteToMemory(option);
      }
      break;
    }
    case 1: Run<cReplaySetting>(data + 1, size - 1); break;
    case 2: Run<cFreePlay>(data + 1, size - 1); break;
    default: Run<cSettingPair>(data + 1, size - 1); break;
  }
  return 0;
}

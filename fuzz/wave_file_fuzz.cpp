// Fuzz target: a wave file read from disk, as sound effects are loaded: the
// multimedia file layer's buffered reads under the wave reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/data_fuzz_common.h"
#include "media/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafuzz::EnterTempFolder();
  datafuzz::PutFile("se.wav", data, size);
  WAVEDATA wave;
  if (LoadWaveFile("se.wav", &wave)) {
    // Whatever was read lies inside the file.
    if (wave.dwSize > size) __builtin_trap();
    volatile BYTE sum = 0;
    for (DWORD i = 0; i < wave.dwSize; ++i) sum = static_cast<BYTE>(sum + wave.lpData[i]);
    FreeWaveData(&wave);
  }
  return 0;
}

// Fuzz target: the wave file reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "media/sound.h"
#include "platform/audio/mmfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = reinterpret_cast<char*>(const_cast<uint8_t*>(data));
  info.cchBuffer = static_cast<LONG>(size);
  HMMIO file = mmioOpenA(nullptr, &info, MMIO_READ);
  if (!file) return 0;
  WAVEDATA wave;
  if (ReadWaveFile(file, "fuzz.wav", &wave)) {
    // Whatever was read lies inside the input.
    if (wave.dwSize > size) __builtin_trap();
    volatile BYTE sum = 0;
    for (DWORD i = 0; i < wave.dwSize; ++i) sum = static_cast<BYTE>(sum + wave.lpData[i]);
    FreeWaveData(&wave);
  }
  return 0;
}

// Fuzz target: the standard MIDI file converter and the stream buffer filler
// over arbitrary bytes, and the reader of the built-in MIDI file player.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/midi.h"
#include "platform/audio/smf_song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SmfSong song;
  ParseSmfSong(data, size, &song);

  const std::vector<BYTE> image = ParseSmfHeader(data, size, "fuzz.mid");
  if (image.empty()) return 0;
  // Fill small buffers until the image is used up, as the player does.
  std::vector<BYTE> buffer(512);
  size_t pos = kSmfImageHeader;
  DWORD carry = 0;
  for (int rounds = 0; pos < image.size() && rounds < 100000; ++rounds) {
    const size_t before = pos;
    const DWORD written = FillStreamEvents(image, pos, buffer.data(), static_cast<DWORD>(buffer.size()), carry);
    if (written > buffer.size() || pos > image.size()) __builtin_trap();
    if (pos == before && written == 0) __builtin_trap();  // no progress: a buffer that would wait for ever
  }
  return 0;
}

// Sound files written from values: wave files (RIFF), standard MIDI files and
// Ogg Vorbis files.  The default content's sounds and songs, the fuzz
// targets' seeds and the tests' audio files are made with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundfiles {

struct WaveDesc {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 8;
  uint32_t fmtSize = 16;   // 14, 16, 18 or more
  uint16_t extraSize = 0;  // the 17th and 18th byte of an 18-byte chunk
  std::vector<uint8_t> data;
  bool withData = true;
  int64_t dataSizeExtra = 0;  // added to the data chunk's stored size
  bool listBeforeData = false;  // a LIST chunk (odd size, padded) between fmt and data
};
std::vector<uint8_t> MakeWave(const WaveDesc& waveDesc);

// A variable-length quantity.
std::vector<uint8_t> Vlq(uint32_t value);
// A standard MIDI file from track bodies (each gets its MTrk chunk header).
std::vector<uint8_t> MakeSmf(uint16_t format, uint16_t division, const std::vector<std::vector<uint8_t>>& tracks);

// A sine tone as an Ogg Vorbis file; false when it cannot be written.
bool WriteOggTone(const std::string& hostPath, double seconds, double frequency, int rate, int channels,
                  double amplitude = 0.5);

// Mono samples (-1..1) as an Ogg Vorbis file, the same samples on every
// channel; false when it cannot be written.  The stream's serial number is
// fixed, so the same samples make the same file with the same encoder.
bool WriteOggSamples(const std::string& hostPath, const std::vector<float>& samples, int rate, int channels,
                     float quality = 0.4f);

}  // namespace soundfiles

// Audio test fixtures: wave, standard MIDI and Ogg Vorbis files made by the
// tests, a mixer rendered by hand, and a synthesiser that records the MIDI
// messages it gets with the frame at which each came.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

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

double Rms(const std::vector<int16_t>& samples, size_t from = 0, size_t count = SIZE_MAX);

// While alive, the mixer opens a silent output without a thread at `rate`
// (frames rendered only by Render), and the play records start empty.
class ManualAudio {
 public:
  explicit ManualAudio(int rate = 22050);
  ~ManualAudio();
  // Renders `frames` stereo frames (interleaved).
  std::vector<int16_t> Render(int frames);
  int rate() const { return rate_; }

 private:
  int rate_;
};

// While alive, every synthesiser made records the messages it gets.
class SynthRecorder {
 public:
  struct Event {
    uint64_t frame;  // frames the synthesiser had rendered when it came
    uint32_t message;
    bool sysex;
    bool allNotesOff;
  };
  SynthRecorder();
  ~SynthRecorder();
  std::vector<Event> Events();
  // Only the channel messages, without the frames.
  std::vector<uint32_t> Messages();
  void Clear();

  struct Log {
    std::mutex mutex;
    std::vector<Event> events;
  };

 private:
  std::shared_ptr<Log> log_;
};

}  // namespace testsupport

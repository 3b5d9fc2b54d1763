// Audio test fixtures: wave, standard MIDI and Ogg Vorbis files made by the
// tests (with the tools' writers), a mixer rendered by hand, and a
// synthesiser that records the MIDI messages it gets with the frame at which
// each came.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/sound_files.h"

namespace testsupport {

// The file writers are the tools' own (tools/sound_files.h).
using soundfiles::MakeSmf;
using soundfiles::MakeWave;
using soundfiles::Vlq;
using soundfiles::WaveDesc;
using soundfiles::WriteOggSamples;
using soundfiles::WriteOggTone;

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

// The program's software mixer and its audio output.
//
// Everything that sounds (sound buffers, the Ogg player, the MIDI synthesiser)
// is an AudioSource added to the one mixer.  The output (the host backend's
// sound device, or a silent output that only consumes time) pulls mixed
// stereo 16-bit frames from the mixer at its own rate.  The output is opened
// when the first user acquires the mixer and closed when the last one lets it
// go.  When no output can be opened, Acquire fails and the caller stays
// silent.
//
// One lock guards the mixer and every source's state: sources are called
// with it held, and the platform's audio objects take it for each call.  It
// is recursive, so a callback made while mixing may call the audio objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Adds `frames` stereo frames (interleaved left, right) at `rate` frames a
  // second to `out`.  Called with the mixer lock held.
  virtual void MixInto(float* out, int frames, int rate) = 0;
};

class AudioOutput;

// What was started on the mixer, in order: the headless output keeps the
// program silent, so this is how a run tells what it played.
struct AudioPlayRecord {
  std::uint64_t frame;  // the mixer's frame count when it was started
  std::string kind;     // "sound", "ogg", "midi"
  std::string detail;   // format and size of a sound, the path of a file
};

class AudioMixer {
 public:
  static AudioMixer& Get();

  // Opens the output for the first user; false (nothing opened) when there
  // is no output to open.  Every successful Acquire needs one Release.
  bool Acquire();
  void Release();
  bool IsOpen();
  // The output's rate in frames a second (44100 before the output is open).
  int Rate();
  AudioOutput* Output();

  std::recursive_mutex& Mutex() { return m_mix; }
  void AddSource(AudioSource* source);
  void RemoveSource(AudioSource* source);

  // Mixes `frames` stereo frames into `out` (interleaved 16-bit).  Outputs
  // call it; tests call it to render by hand.
  void Render(std::int16_t* out, int frames);
  // Frames rendered since the mixer was made.
  std::uint64_t FramesRendered();

  void RecordPlay(const char* kind, const std::string& detail);
  std::vector<AudioPlayRecord> PlayRecords();
  void ClearPlayRecords();

 private:
  AudioMixer() = default;

  std::mutex m_users;  // Acquire and Release; never held while mixing
  int m_userCount = 0;
  std::unique_ptr<AudioOutput> m_output;

  std::recursive_mutex m_mix;
  int m_rate = 44100;
  std::vector<AudioSource*> m_sources;
  std::vector<float> m_scratch;
  std::uint64_t m_frames = 0;
  std::vector<AudioPlayRecord> m_records;
};

// Attenuation in hundredths of a decibel (-10000 .. 0) as a linear gain:
// 10^(v / 2000), from a table; -10000 is silence (gain 0).  Values outside
// the range are clamped.
float DbToGain(LONG hundredths);

// ---- outputs ------------------------------------------------------------------

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual const char* Name() const = 0;
  virtual int Rate() const = 0;
  // Starts pulling frames from the mixer.
  virtual bool Start(AudioMixer* mixer) = 0;
  // Stops pulling; no Render call runs after it returns.
  virtual void Stop() = 0;
};

// The silent output of the headless host.  Threaded, it consumes time: a
// thread pulls and discards mixed frames at the real rate, so sounds end and
// music moves on as they would be heard.  Without the thread nothing is
// pulled and whoever holds the mixer renders by hand (tests).
class NullAudioOutput : public AudioOutput {
 public:
  NullAudioOutput(int rate, bool threaded);
  ~NullAudioOutput() override;
  const char* Name() const override { return "null"; }
  int Rate() const override { return m_rate; }
  bool Start(AudioMixer* mixer) override;
  void Stop() override;

 private:
  struct Thread;
  int m_rate;
  bool m_threaded;
  std::unique_ptr<Thread> m_thread;
};

// How the mixer makes its output.  The host backend installs its own (the
// SDL2 host: the sound device; headless: the silent threaded output); a test
// may install another.  Without one (or after nullptr) the silent threaded
// output serves.  A factory that returns nullptr means "no sound device".
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;
void SetAudioOutputFactory(AudioOutputFactory factory);

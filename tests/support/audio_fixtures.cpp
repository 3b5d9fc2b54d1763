/*
 * Implements the audio test fixtures: an RMS measure over part of a sample buffer, a mixer
 * rendered only on request, and a recording synthesiser. ManualAudio and SynthRecorder each
 * install a factory when made and remove it when destroyed, so their lifetimes bound the effect.
 */
#include "tests/support/audio_fixtures.h"

#include <cmath>

#include "platform/audio/midi_synth.h"
#include "platform/audio/mixer.h"

namespace testsupport {

double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
  if (from >= s.size()) return 0.0;
  // count == SIZE_MAX is tested apart because from + count would wrap. A range past the end stops
  // at the end, and an empty range gives 0.
  const size_t end = count == SIZE_MAX || from + count > s.size() ? s.size() : from + count;
  if (end == from) return 0.0;
  double sum = 0;
  for (size_t i = from; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(end - from));
}

ManualAudio::ManualAudio(int rate) : rate_(rate) {
  SetAudioOutputFactory([rate] { return std::make_unique<NullAudioOutput>(rate, false); });
  AudioMixer::Get().ClearPlayRecords();
}

ManualAudio::~ManualAudio() { SetAudioOutputFactory(nullptr); }

std::vector<int16_t> ManualAudio::Render(int frames) {
  // Two samples per frame, left and right interleaved.
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  AudioMixer::Get().Render(out.data(), frames);
  return out;
}

namespace {
// Makes no sound: mixing only advances frames_, which stamps each message. Events go into the log
// shared with the recorder, under its mutex.
class RecordingSynth : public MidiSynth {
 public:
  explicit RecordingSynth(std::shared_ptr<SynthRecorder::Log> log) : log_(std::move(log)) {}
  void ShortMessage(DWORD message) override { Add({frames_, message, false, false}); }
  void SystemExclusive(const BYTE* data, size_t size) override {
    // A system exclusive message keeps only its first byte, or 0 when it is empty.
    Add({frames_, size ? data[0] : 0u, true, false});
  }
  void AllNotesOff() override { Add({frames_, 0, false, true}); }
  void Reset() override {}
  void MixInto(float*, int frames, float) override { frames_ += static_cast<uint64_t>(frames); }

 private:
  void Add(const SynthRecorder::Event& e) {
    std::lock_guard<std::mutex> lock(log_->mutex);
    log_->events.push_back(e);
  }
  std::shared_ptr<SynthRecorder::Log> log_;
  uint64_t frames_ = 0;
};
}  // namespace

SynthRecorder::SynthRecorder() : log_(std::make_shared<Log>()) {
  auto log = log_;
  SetMidiSynthFactory([log](int) { return std::make_unique<RecordingSynth>(log); });
}

SynthRecorder::~SynthRecorder() { SetMidiSynthFactory(nullptr); }

std::vector<SynthRecorder::Event> SynthRecorder::Events() {
  std::lock_guard<std::mutex> lock(log_->mutex);
  return log_->events;
}

std::vector<uint32_t> SynthRecorder::Messages() {
  std::vector<uint32_t> out;
  for (const Event& e : Events())
    if (!e.sysex && !e.allNotesOff) out.push_back(e.message);
  return out;
}

void SynthRecorder::Clear() {
  std::lock_guard<std::mutex> lock(log_->mutex);
  log_->events.clear();
}

}  // namespace testsupport

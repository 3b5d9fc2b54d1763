/*
 * Runs one process-wide mixer: Acquire and Release count users under m_users and open or stop the
 * output, while m_mix guards the rate, the source list, scratch buffer, frame count and play
 * records. Render sums every source into a float buffer, clamps it and writes 16-bit samples; the
 * output's thread calls it. NullAudioOutput's thread calls Render at wall-clock pace so time
 * passes without a device. DbToGain turns hundredths of a decibel into linear gain through a table
 * built on first use.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::mutex g_factoryMutex;
AudioOutputFactory g_factory;

// Until a host backend installs its output, sound goes to the silent
// output that consumes time.
std::unique_ptr<AudioOutput> DefaultOutput() { return std::make_unique<NullAudioOutput>(44100, true); }

// Index i stands for i - 10000 hundredths: -2000 is index 8000, giving 10^-1 = 0.1; index 0 is set
// to 0 rather than 10^-5, so the bottom of the range is silence.
const std::array<float, 10001>& GainTable() {
  static const std::array<float, 10001> table = [] {
    std::array<float, 10001> t{};
    t[0] = 0.0f;
    for (int i = 1; i <= 10000; ++i)
      t[static_cast<size_t>(i)] = static_cast<float>(std::pow(10.0, (i - 10000) / 2000.0));
    return t;
  }();
  return table;
}

}  // namespace

float DbToGain(LONG hundredths) {
  // Out-of-range values clamp: +300 becomes 0, gain 1.
  const LONG v = std::clamp<LONG>(hundredths, -10000, 0);
  return GainTable()[static_cast<size_t>(v + 10000)];
}

void SetAudioOutputFactory(AudioOutputFactory factory) {
  std::lock_guard<std::mutex> lock(g_factoryMutex);
  g_factory = std::move(factory);
}

AudioMixer& AudioMixer::Get() {
  // Never destroyed: sources and outputs may still reach it while other
  // globals are torn down at exit.
  static AudioMixer* mixer = new AudioMixer();
  return *mixer;
}

// Later users only bump the count; m_users is held throughout, so concurrent first callers open
// one output between them.
bool AudioMixer::Acquire() {
  std::lock_guard<std::mutex> lock(m_users);
  if (m_userCount > 0) {
    ++m_userCount;
    return true;
  }
  std::unique_ptr<AudioOutput> output;
  {
    std::lock_guard<std::mutex> f(g_factoryMutex);
    output = g_factory ? g_factory() : DefaultOutput();
  }
  if (!output) return false;
  {
    std::lock_guard<std::recursive_mutex> mix(m_mix);
    // The rate is stored before Start, under m_mix because Render reads it, so the first Render
    // already mixes at the output's rate.
    m_rate = output->Rate();
  }
  // A failed Start drops the output and leaves the count at 0, so the next Acquire tries again.
  if (!output->Start(this)) return false;
  m_output = std::move(output);
  m_userCount = 1;
  return true;
}

void AudioMixer::Release() {
  std::unique_ptr<AudioOutput> closing;
  {
    std::lock_guard<std::mutex> lock(m_users);
    // An unmatched Release at count 0 changes nothing.
    if (m_userCount == 0) return;
    if (--m_userCount > 0) return;
    closing = std::move(m_output);
  }
  // Stopped outside the mixing lock: the output's thread may be waiting for it.
  if (closing) closing->Stop();
}

bool AudioMixer::IsOpen() {
  std::lock_guard<std::mutex> lock(m_users);
  return m_userCount > 0;
}

int AudioMixer::Rate() {
  std::lock_guard<std::recursive_mutex> lock(m_mix);
  return m_rate;
}

AudioOutput* AudioMixer::Output() {
  std::lock_guard<std::mutex> lock(m_users);
  return m_output.get();
}

void AudioMixer::AddSource(AudioSource* source) {
  std::lock_guard<std::recursive_mutex> lock(m_mix);
  // A repeated add is ignored, so a source mixes at most once per Render.
  if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
    m_sources.push_back(source);
}

void AudioMixer::RemoveSource(AudioSource* source) {
  std::lock_guard<std::recursive_mutex> lock(m_mix);
  m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

// Each sample is clamped to [-1, 1], scaled by 32767 and rounded: 0.5 gives 16384, 1.3 gives
// 32767.
void AudioMixer::Render(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard<std::recursive_mutex> lock(m_mix);
  m_scratch.assign(static_cast<size_t>(frames) * 2, 0.0f);
  // A source may remove itself (or another) while mixing; walk a copy.
  const std::vector<AudioSource*> sources = m_sources;
  for (AudioSource* s : sources) {
    // The copy is checked against the live list, so a source removed by an earlier source in this
    // pass is skipped.
    if (std::find(m_sources.begin(), m_sources.end(), s) != m_sources.end())
      s->MixInto(m_scratch.data(), frames, m_rate);
  }
  for (size_t i = 0; i < m_scratch.size(); ++i) {
    const float v = std::clamp(m_scratch[i], -1.0f, 1.0f);
    out[i] = static_cast<std::int16_t>(std::lrint(v * 32767.0f));
  }
  // This count is the timestamp RecordPlay stores.
  m_frames += static_cast<std::uint64_t>(frames);
}

std::uint64_t AudioMixer::FramesRendered() {
  std::lock_guard<std::recursive_mutex> lock(m_mix);
  return m_frames;
}

void AudioMixer::RecordPlay(const char* kind, const std::string& detail) {
  std::lock_guard<std::recursive_mutex> lock(m_mix);
  m_records.push_back({m_frames, kind, detail});
}

std::vector<AudioPlayRecord> AudioMixer::PlayRecords() {
  std::lock_guard<std::recursive_mutex> lock(m_mix);
  return m_records;
}

void AudioMixer::ClearPlayRecords() {
  std::lock_guard<std::recursive_mutex> lock(m_mix);
  m_records.clear();
}

// ---- the silent output ----------------------------------------------------------

struct NullAudioOutput::Thread {
  std::thread worker;
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
};

NullAudioOutput::NullAudioOutput(int rate, bool threaded) : m_rate(rate), m_threaded(threaded) {}

NullAudioOutput::~NullAudioOutput() { Stop(); }

// Returns true without a thread when unthreaded or already started. The thread wakes every 10 ms
// or on notify, works out the frames due since it began (0.5 s at 44100 is 22050) and renders the
// shortfall in chunks of at most 1024.
bool NullAudioOutput::Start(AudioMixer* mixer) {
  if (!m_threaded || m_thread) return true;
  m_thread = std::make_unique<Thread>();
  Thread* t = m_thread.get();
  const int rate = m_rate;
  t->worker = std::thread([t, mixer, rate] {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::uint64_t done = 0;
    std::vector<std::int16_t> sink;
    std::unique_lock<std::mutex> lock(t->mutex);
    while (!t->stop) {
      t->wake.wait_for(lock, std::chrono::milliseconds(10));
      if (t->stop) break;
      const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
      const std::uint64_t due = static_cast<std::uint64_t>(elapsed.count()) * static_cast<std::uint64_t>(rate) / 1000000u;
      while (done < due) {
        const int n = static_cast<int>(std::min<std::uint64_t>(due - done, 1024));
        sink.resize(static_cast<size_t>(n) * 2);
        // The thread mutex is dropped around Render so Stop can set `stop` and notify while a
        // chunk mixes.
        lock.unlock();
        mixer->Render(sink.data(), n);
        lock.lock();
        done += static_cast<std::uint64_t>(n);
        // Checking between chunks lets Stop return after one chunk instead of the whole backlog.
        if (t->stop) break;
      }
    }
  });
  return true;
}

// Sets `stop` under the mutex, wakes and joins the thread, so no Render runs after return; a
// second call, or the destructor's call, finds no thread and returns.
void NullAudioOutput::Stop() {
  if (!m_thread) return;
  {
    std::lock_guard<std::mutex> lock(m_thread->mutex);
    m_thread->stop = true;
  }
  m_thread->wake.notify_all();
  if (m_thread->worker.joinable()) m_thread->worker.join();
  m_thread.reset();
}

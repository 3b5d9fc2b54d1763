#include "platform/audio/midi_synth.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace {

std::mutex g_factoryMutex;
MidiSynthFactory g_factory;

// Candidates, largest first.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/soundfonts/default.sf2",
};

bool IsFile(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

void QuietLog(int, const char*, void*) {}

class FluidSynth final : public MidiSynth {
 public:
  ~FluidSynth() override {
    if (m_synth) delete_fluid_synth(m_synth);
    if (m_settings) delete_fluid_settings(m_settings);
  }

  bool Open(int rate, const std::string& soundFont) {
    // The library's own messages would go to the terminal; failures are
    // reported by the callers instead.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
      fluid_set_log_function(level, &QuietLog, nullptr);
    m_settings = new_fluid_settings();
    if (!m_settings) return false;
    fluid_settings_setnum(m_settings, "synth.sample-rate", static_cast<double>(rate));
    fluid_settings_setnum(m_settings, "synth.gain", 0.4);
    fluid_settings_setint(m_settings, "synth.lock-memory", 0);
    fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth) return false;
    return fluid_synth_sfload(m_synth, soundFont.c_str(), 1) != FLUID_FAILED;
  }

  void ShortMessage(DWORD message) override {
    const int status = static_cast<int>(message & 0xFF);
    const int d1 = static_cast<int>((message >> 8) & 0x7F);
    const int d2 = static_cast<int>((message >> 16) & 0x7F);
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80: fluid_synth_noteoff(m_synth, channel, d1); break;
      case 0x90:
        if (d2 == 0) fluid_synth_noteoff(m_synth, channel, d1);
        else fluid_synth_noteon(m_synth, channel, d1, d2);
        break;
      case 0xA0: fluid_synth_key_pressure(m_synth, channel, d1, d2); break;
      case 0xB0: fluid_synth_cc(m_synth, channel, d1, d2); break;
      case 0xC0: fluid_synth_program_change(m_synth, channel, d1); break;
      case 0xD0: fluid_synth_channel_pressure(m_synth, channel, d1); break;
      case 0xE0: fluid_synth_pitch_bend(m_synth, channel, d1 | (d2 << 7)); break;
      default: break;  // system messages have no meaning for the synthesiser
    }
  }

  void SystemExclusive(const BYTE* data, size_t size) override {
    // The library takes the bytes between 0xF0 and 0xF7.
    if (size < 2 || data[0] != 0xF0) return;
    size_t n = size - 1;
    if (data[size - 1] == 0xF7) --n;
    if (n == 0) return;
    fluid_synth_sysex(m_synth, reinterpret_cast<const char*>(data + 1), static_cast<int>(n), nullptr,
                      nullptr, nullptr, 0);
  }

  void AllNotesOff() override {
    for (int ch = 0; ch < 16; ++ch) fluid_synth_all_sounds_off(m_synth, ch);
  }

  void Reset() override { fluid_synth_system_reset(m_synth); }

  void MixInto(float* out, int frames, float gain) override {
    m_buffer.assign(static_cast<size_t>(frames) * 2, 0.0f);
    fluid_synth_write_float(m_synth, frames, m_buffer.data(), 0, 2, m_buffer.data(), 1, 2);
    for (size_t i = 0; i < m_buffer.size(); ++i) out[i] += m_buffer[i] * gain;
  }

 private:
  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
  std::vector<float> m_buffer;
};

}  // namespace

double MidiFramesPerTick(DWORD division, DWORD tempo, int rate) {
  if (division & 0x8000) {
    const int fps = -static_cast<int>(static_cast<std::int8_t>((division >> 8) & 0xFF));
    const double framesPerSecond = fps == 29 ? 29.97 : fps;
    const double ticksPerSecond = framesPerSecond * static_cast<double>(division & 0xFF);
    return ticksPerSecond > 0 ? rate / ticksPerSecond : 0.0;
  }
  if ((division & 0xFFFF) == 0) return 0.0;
  return static_cast<double>(tempo) * rate / (1e6 * static_cast<double>(division & 0xFFFF));
}

std::string FindGmSoundFont() {
  for (const char* path : kSoundFonts)
    if (IsFile(path)) return path;
  return "";
}

std::unique_ptr<MidiSynth> CreateMidiSynth(int rate) {
  {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    if (g_factory) return g_factory(rate);
  }
  const std::string soundFont = FindGmSoundFont();
  if (soundFont.empty()) return nullptr;
  auto synth = std::make_unique<FluidSynth>();
  if (!synth->Open(rate, soundFont)) return nullptr;
  return synth;
}

void SetMidiSynthFactory(MidiSynthFactory factory) {
  std::lock_guard<std::mutex> lock(g_factoryMutex);
  g_factory = std::move(factory);
}

/*
 * Loads libfluidsynth on first use through dlopen, fills a table of function pointers (FluidApi),
 * and wraps one fluid synth in FluidSynth, which turns MIDI channel and system-exclusive messages
 * into library calls and renders float stereo. CreateMidiSynth first asks an installed factory,
 * under its mutex; without one it picks a SoundFont, gets the function table, and opens a
 * FluidSynth at the mixer's rate. Every FluidSynth refers to the one table, which is never freed.
 * MidiFramesPerTick is the timing helper the stream player uses to turn ticks into output frames.
 */
#include "platform/audio/midi_synth.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// libfluidsynth is opened when the first synthesiser is made, not when the
// program starts: it brings some sixty libraries of its own, which nothing
// before the first MIDI music needs.  The functions are taken by name, with
// the types the library's header gives them.
#define MIRELUNE_FLUID_FUNCTIONS(X)                                                                          \
  X(fluid_set_log_function) X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum)          \
  X(fluid_settings_setint) X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload)                    \
  X(fluid_synth_noteon) X(fluid_synth_noteoff) X(fluid_synth_key_pressure) X(fluid_synth_cc)                 \
  X(fluid_synth_program_change) X(fluid_synth_channel_pressure) X(fluid_synth_pitch_bend)                    \
  X(fluid_synth_sysex) X(fluid_synth_all_sounds_off) X(fluid_synth_system_reset) X(fluid_synth_write_float)

// One pointer member per listed name, typed by decltype of the header's own declaration, so calls
// through it are type-checked as direct calls would be.
struct FluidApi {
#define MIRELUNE_FLUID_POINTER(name) decltype(&::name) name = nullptr;
  MIRELUNE_FLUID_FUNCTIONS(MIRELUNE_FLUID_POINTER)
#undef MIRELUNE_FLUID_POINTER
};

// The library's functions, or nullptr when it cannot be opened or lacks one.
const FluidApi* Fluid() {
  // The lambda runs once, on the first call, and C++ makes concurrent first calls wait for it; a
  // failed load is kept as nullptr, so later calls do not try again.
  static const FluidApi* api = []() -> const FluidApi* {
    // The versioned soname is tried first, then the unversioned name.
    void* lib = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!lib) lib = dlopen("libfluidsynth.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    auto* a = new FluidApi();  // kept, like the library, for the program's life
    bool complete = true;
#define MIRELUNE_FLUID_LOOKUP(name)                                   \
  a->name = reinterpret_cast<decltype(a->name)>(dlsym(lib, #name)); \
  complete = complete && a->name;
    // Each lookup ANDs into `complete`, so a single missing symbol makes the whole result nullptr.
    MIRELUNE_FLUID_FUNCTIONS(MIRELUNE_FLUID_LOOKUP)
#undef MIRELUNE_FLUID_LOOKUP
    return complete ? a : nullptr;
  }();
  return api;
}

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

// True only for a regular, non-empty file: a failed stat, a directory or a zero-length file is
// passed over.
bool IsFile(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

void QuietLog(int, const char*, void*) {}

// Only CreateMidiSynth makes one, and keeps it only when Open succeeds; the message methods pass
// m_synth to the library unchecked.
class FluidSynth final : public MidiSynth {
 public:
  explicit FluidSynth(const FluidApi& api) : m_api(api) {}
  // Either pointer may still be null after a partial Open; the synth, made from the settings, is
  // deleted first.
  ~FluidSynth() override {
    if (m_synth) m_api.delete_fluid_synth(m_synth);
    if (m_settings) m_api.delete_fluid_settings(m_settings);
  }

  // Stops at the first failure and returns false; the caller then drops the object, and the
  // destructor frees what was made.
  bool Open(int rate, const std::string& soundFont) {
    // The library's own messages would go to the terminal; failures are
    // reported by the callers instead.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
      m_api.fluid_set_log_function(level, &QuietLog, nullptr);
    m_settings = m_api.new_fluid_settings();
    if (!m_settings) return false;
    // These settings go in before new_fluid_synth, which reads them when it makes the synth.
    m_api.fluid_settings_setnum(m_settings, "synth.sample-rate", static_cast<double>(rate));
    m_api.fluid_settings_setnum(m_settings, "synth.gain", 0.4);
    m_api.fluid_settings_setint(m_settings, "synth.lock-memory", 0);
    m_api.fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    m_synth = m_api.new_fluid_synth(m_settings);
    if (!m_synth) return false;
    return m_api.fluid_synth_sfload(m_synth, soundFont.c_str(), 1) != FLUID_FAILED;
  }

  // Example: 0x00403C90 gives status 0x90, d1 0x3C, d2 0x40, channel 0, so a note-on for key 60 at
  // velocity 64; data bytes are masked to 7 bits.
  void ShortMessage(DWORD message) override {
    const int status = static_cast<int>(message & 0xFF);
    const int d1 = static_cast<int>((message >> 8) & 0x7F);
    const int d2 = static_cast<int>((message >> 16) & 0x7F);
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80: m_api.fluid_synth_noteoff(m_synth, channel, d1); break;
      case 0x90:
        // A note-on with velocity 0 is a note-off under the MIDI convention.
        if (d2 == 0) m_api.fluid_synth_noteoff(m_synth, channel, d1);
        else m_api.fluid_synth_noteon(m_synth, channel, d1, d2);
        break;
      case 0xA0: m_api.fluid_synth_key_pressure(m_synth, channel, d1, d2); break;
      case 0xB0: m_api.fluid_synth_cc(m_synth, channel, d1, d2); break;
      case 0xC0: m_api.fluid_synth_program_change(m_synth, channel, d1); break;
      case 0xD0: m_api.fluid_synth_channel_pressure(m_synth, channel, d1); break;
      // Pitch bend is 14 bits, d1 the low seven and d2 the high: d1 0x00 with d2 0x40 gives 8192,
      // the centre.
      case 0xE0: m_api.fluid_synth_pitch_bend(m_synth, channel, d1 | (d2 << 7)); break;
      default: break;  // system messages have no meaning for the synthesiser
    }
  }

  // Example: F0 7E 7F 09 01 F7 (size 6) passes the 4 bytes from 7E; without a closing F7, n is
  // size - 1; a bare F0 F7 gives n 0 and nothing is sent.
  void SystemExclusive(const BYTE* data, size_t size) override {
    // The library takes the bytes between 0xF0 and 0xF7.
    if (size < 2 || data[0] != 0xF0) return;
    size_t n = size - 1;
    if (data[size - 1] == 0xF7) --n;
    if (n == 0) return;
    m_api.fluid_synth_sysex(m_synth, reinterpret_cast<const char*>(data + 1), static_cast<int>(n), nullptr,
                      nullptr, nullptr, 0);
  }

  void AllNotesOff() override {
    for (int ch = 0; ch < 16; ++ch) m_api.fluid_synth_all_sounds_off(m_synth, ch);
  }

  void Reset() override { m_api.fluid_synth_system_reset(m_synth); }

  // The library writes left at even and right at odd indices (offsets 0 and 1, step 2) into a
  // zeroed scratch buffer, which is then scaled and added, so what is already in `out` stays.
  void MixInto(float* out, int frames, float gain) override {
    m_buffer.assign(static_cast<size_t>(frames) * 2, 0.0f);
    m_api.fluid_synth_write_float(m_synth, frames, m_buffer.data(), 0, 2, m_buffer.data(), 1, 2);
    for (size_t i = 0; i < m_buffer.size(); ++i) out[i] += m_buffer[i] * gain;
  }

 private:
  const FluidApi& m_api;
  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
  std::vector<float> m_buffer;
};

}  // namespace

// SMPTE example: division 0xE728 has high byte 0xE7, -25 as a signed byte, so 25 fps; 0x28 is 40
// ticks a frame, 1000 ticks a second, 44.1 frames a tick at 44100. Quarter-note example: tempo
// 500000, division 96, rate 44100 gives 500000*44100/(1e6*96) = 229.6875.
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

// An installed factory decides alone and its result, nullptr included, is returned as it is; it is
// called with the factory mutex held.
std::unique_ptr<MidiSynth> CreateMidiSynth(int rate) {
  {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    if (g_factory) return g_factory(rate);
  }
  const std::string soundFont = FindGmSoundFont();
  if (soundFont.empty()) return nullptr;
  const FluidApi* api = Fluid();
  if (!api) return nullptr;
  auto synth = std::make_unique<FluidSynth>(*api);
  if (!synth->Open(rate, soundFont)) return nullptr;
  return synth;
}

// An empty function (nullptr) makes CreateMidiSynth's test fail, so libfluidsynth is used again.
void SetMidiSynthFactory(MidiSynthFactory factory) {
  std::lock_guard<std::mutex> lock(g_factoryMutex);
  g_factory = std::move(factory);
}

// The sound device through SDL2.  SDL's audio subsystem is opened here on its
// own (the backend opens only video and input), on the thread that asks
// for the device, and closed again with the device.
#include <SDL.h>

#include "platform/host/sdl/sdl_audio_output.h"

namespace {

class SdlAudioOutput : public AudioOutput {
 public:
  ~SdlAudioOutput() override { Stop(); }
  const char* Name() const override { return "sdl2"; }
  int Rate() const override { return m_rate; }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    m_rate = have.freq;
    return true;
  }

  bool Start(AudioMixer* mixer) override {
    SDL_LockAudioDevice(m_device);
    m_mixer = mixer;
    SDL_UnlockAudioDevice(m_device);
    SDL_PauseAudioDevice(m_device, 0);
    return true;
  }

  void Stop() override {
    if (m_device == 0) return;
    SDL_CloseAudioDevice(m_device);  // waits for a running callback
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  static void Callback(void* self, Uint8* stream, int len) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    const int frames = len / 4;
    if (out->m_mixer) {
      out->m_mixer->Render(reinterpret_cast<std::int16_t*>(stream), frames);
    } else {
      SDL_memset(stream, 0, static_cast<size_t>(len));
    }
  }

  SDL_AudioDeviceID m_device = 0;
  int m_rate = 44100;
  AudioMixer* m_mixer = nullptr;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlAudioOutput() {
  auto out = std::make_unique<SdlAudioOutput>();
  if (!out->Open()) return nullptr;
  return out;
}

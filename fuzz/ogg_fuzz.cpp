// Fuzz target: the Ogg Vorbis music player over arbitrary bytes: the file
// opened through the library's read callbacks, played with a repeat and
// mixed into a silent output for a bounded number of frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/data_fuzz_common.h"
#include "platform/audio/mixer.h"
#include "platform/audio/vox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    datafuzz::EnterTempFolder();
    // A silent output without a thread: frames are mixed only when asked.
    SetAudioOutputFactory([] { return std::make_unique<NullAudioOutput>(22050, false); });
    return true;
  }();
  (void)ready;
  datafuzz::PutFile("fuzz.ogg", data, size);
  IVox* vox = CreateVox();
  if (!vox) return 0;
  if (vox->Load("fuzz.ogg")) {
    vox->SetLoop(1);
    vox->SetVolume(0.5f);
    vox->Play();
    std::vector<std::int16_t> out(2 * 4096);
    for (int i = 0; i < 8; ++i) AudioMixer::Get().Render(out.data(), 4096);
    vox->Stop();
    vox->Play();
    AudioMixer::Get().Render(out.data(), 1024);
  }
  vox->Delete();
  return 0;
}

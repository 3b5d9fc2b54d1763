// The software mixer and the DirectSound-like sound buffers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/audio/directsound.h"
#include "platform/audio/mixer.h"
#include "tests/support/audio_fixtures.h"

namespace {

using testsupport::ManualAudio;

// Builds a PCM format whose derived fields agree: 2 channels of 16 bits give nBlockAlign 4, and at
// 22050 Hz that gives nAvgBytesPerSec 88200.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

class MixerTest : public ::testing::Test {
 protected:
  // Each test gets its own device. TearDown releases every buffer before the device, and after
  // both the mixer must be closed.
  void SetUp() override { ASSERT_EQ(DirectSoundCreate(nullptr, &ds_, nullptr), DS_OK); }
  void TearDown() override {
    for (auto* b : buffers_) b->Release();
    if (ds_) ds_->Release();
    EXPECT_FALSE(AudioMixer::Get().IsOpen());
  }

  // A buffer holding `bytes`, volume control on.
  LPDIRECTSOUNDBUFFER Make(const WAVEFORMATEX& format, const std::vector<uint8_t>& bytes) {
    // The format is copied because DSBUFFERDESC takes a non-const pointer to it.
    WAVEFORMATEX f = format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = static_cast<DWORD>(bytes.size());
    desc.lpwfxFormat = &f;
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    // On failure nothing is added to buffers_, so TearDown releases only buffers that exist.
    if (!b) return nullptr;
    void* p = nullptr;
    DWORD n = 0;
    // DSBLOCK_ENTIREBUFFER ignores offset and size and locks the whole buffer. Its size n equals
    // bytes.size(), since that was dwBufferBytes.
    EXPECT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    std::memcpy(p, bytes.data(), n);
    b->Unlock(p, n, nullptr, 0);
    buffers_.push_back(b);
    return b;
  }

  // Little-endian 16-bit samples, low byte first: 1000 (0x03E8) becomes E8 03.
  static std::vector<uint8_t> Mono16(std::initializer_list<int16_t> values) {
    std::vector<uint8_t> out;
    for (int16_t v : values) {
      out.push_back(static_cast<uint8_t>(v & 0xFF));
      out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return out;
  }

  ManualAudio audio_{22050};
  LPDIRECTSOUND ds_ = nullptr;
  std::vector<LPDIRECTSOUNDBUFFER> buffers_;
};

// Volume is in hundredths of a decibel, with gain 10^(volume/2000). -2000 is -20 dB, a tenth, and
// -600 gives 10^-0.3 = 0.501187. -10000 and below are silence, and positive values are held at 1.
// The tolerance is relative plus 1e-9, so the zero cases must come out almost exactly zero.
TEST(DbToGainTest, TableOfHundredthsOfADecibel) {
  struct Case {
    LONG volume;
    float gain;
  } cases[] = {{0, 1.0f},     {-2000, 0.1f},  {-4000, 0.01f}, {-600, 0.501187f},
               {-10000, 0.0f}, {-12000, 0.0f}, {500, 1.0f},     {-9999, 1.00115e-5f}};
  for (const Case& c : cases) EXPECT_NEAR(DbToGain(c.volume), c.gain, c.gain * 1e-4f + 1e-9f) << c.volume;
}

TEST_F(MixerTest, TwoBuffersAddUpAndFollowTheirVolumes) {
  auto* a = Make(Pcm(1, 22050, 16), Mono16({1000, 1000, 1000, 1000}));
  auto* b = Make(Pcm(1, 22050, 16), Mono16({2000, 2000, 2000, 2000}));
  a->Play(0, 0, 0);
  b->Play(0, 0, 0);
  // Output is interleaved 16-bit stereo: out[0] and out[1] are the left and right samples of frame
  // 0.
  auto out = audio_.Render(2);
  EXPECT_NEAR(out[0], 3000, 2);
  EXPECT_NEAR(out[1], 3000, 2);  // mono goes to both sides
  ASSERT_EQ(b->SetVolume(-2000), DS_OK);  // a tenth
  out = audio_.Render(2);
  // With b at a tenth: 1000 + 2000 × 0.1 = 1200.
  EXPECT_NEAR(out[0], 1200, 2);
}

TEST_F(MixerTest, DuplicateSharesTheSamplesButPlaysOnItsOwn) {
  auto* a = Make(Pcm(1, 22050, 16), Mono16({100, 100, 100, 100}));
  LPDIRECTSOUNDBUFFER dup = nullptr;
  ASSERT_EQ(ds_->DuplicateSoundBuffer(a, &dup), DS_OK);
  // Added to buffers_ so that TearDown releases the duplicate as well.
  buffers_.push_back(dup);
  // New samples written through the original are what the duplicate plays.
  void* p = nullptr;
  DWORD n = 0;
  ASSERT_EQ(a->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
  const auto louder = Mono16({4000, 4000, 4000, 4000});
  std::memcpy(p, louder.data(), n);
  a->Unlock(p, n, nullptr, 0);
  dup->Play(0, 0, 0);
  auto out = audio_.Render(1);
  EXPECT_NEAR(out[0], 4000, 2);
  DWORD status = 0;
  a->GetStatus(&status);
  EXPECT_EQ(status, 0u);  // the original does not play
  // Both at once, the duplicate quieter: its volume is its own.
  a->Stop();
  dup->Stop();
  a->SetCurrentPosition(0);
  dup->SetCurrentPosition(0);
  dup->SetVolume(-2000);
  a->Play(0, 0, 0);
  dup->Play(0, 0, 0);
  out = audio_.Render(1);
  // 4000 from the original plus 4000 × 0.1 from the duplicate gives 4400.
  EXPECT_NEAR(out[0], 4400, 3);
}

TEST_F(MixerTest, OnceStopsAtTheEndLoopingRepeats) {
  auto* once = Make(Pcm(1, 22050, 16), Mono16({1000, 1000, 1000}));
  once->Play(0, 0, 0);
  auto out = audio_.Render(5);
  // Interleaved, so out[4] is the left of frame 2, the buffer's last frame, and out[6] is the left
  // of frame 3.
  EXPECT_NEAR(out[4], 1000, 2);   // frame 2
  EXPECT_EQ(out[6], 0);           // frame 3: over
  DWORD status = 1;
  once->GetStatus(&status);
  EXPECT_EQ(status, 0u);

  auto* loop = Make(Pcm(1, 22050, 16), Mono16({500, 500, 500}));
  loop->Play(0, 0, DSBPLAY_LOOPING);
  out = audio_.Render(10);
  // out[18] is the left of frame 9. The 3-frame buffer has wrapped three times and is back at its
  // first sample.
  EXPECT_NEAR(out[18], 500, 2);
  loop->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(MixerTest, EightBitStereoAndSlowerRatesConvert) {
  // 8-bit samples are unsigned around 128; stereo keeps its sides.
  auto* b = Make(Pcm(2, 11025, 8), {0xC0, 0x40, 0xC0, 0x40, 0xC0, 0x40});
  b->Play(0, 0, 0);
  auto out = audio_.Render(4);  // 11025 Hz at 22050: each frame twice
  // 0xC0 is 192, which is 64 above 128, scaled by 256 to 16384; 0x40 gives -16384. out[6] is the
  // left of output frame 3, which repeats the source's second frame.
  EXPECT_NEAR(out[0], 16384, 2);
  EXPECT_NEAR(out[1], -16384, 2);
  EXPECT_NEAR(out[6], 16384, 2);
}

TEST_F(MixerTest, RefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    WAVEFORMATEX format;
    DWORD bytes;
    HRESULT result;
  };
  WAVEFORMATEX adpcm = Pcm(1, 22050, 16);
  adpcm.wFormatTag = 2;
  WAVEFORMATEX badAlign = Pcm(2, 22050, 16);
  // A 16-bit stereo frame is 4 bytes, so a block alignment of 2 disagrees with the rest of the
  // format.
  badAlign.nBlockAlign = 2;
  // The last two cases fail on size, not format: no bytes at all, and 3 bytes, which is less than
  // one 4-byte frame.
  const Case cases[] = {
      {"not PCM", adpcm, 64, DSERR_BADFORMAT},
      {"three channels", Pcm(3, 22050, 16), 64, DSERR_BADFORMAT},
      {"12 bits", Pcm(1, 22050, 12), 64, DSERR_BADFORMAT},
      {"block alignment", badAlign, 64, DSERR_BADFORMAT},
      {"rate too low", Pcm(1, 50, 8), 64, DSERR_BADFORMAT},
      {"no bytes", Pcm(1, 22050, 8), 0, DSERR_INVALIDPARAM},
      {"less than a frame", Pcm(2, 22050, 16), 3, DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    WAVEFORMATEX f = c.format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = c.bytes;
    desc.lpwfxFormat = &f;
    // b starts non-null, so each case also shows that a refused create writes nullptr back.
    LPDIRECTSOUNDBUFFER b = reinterpret_cast<LPDIRECTSOUNDBUFFER>(1);
    EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), c.result) << c.what;
    EXPECT_EQ(b, nullptr) << c.what;
  }
}

TEST_F(MixerTest, VolumeNeedsItsControlAndARange) {
  auto* b = Make(Pcm(1, 22050, 8), {0x80, 0x80, 0x80, 0x80});
  // Accepted volumes run from -10000 to 0; one step past either end is refused.
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-300), DS_OK);
  LONG v = 0;
  EXPECT_EQ(b->GetVolume(&v), DS_OK);
  EXPECT_EQ(v, -300);

  WAVEFORMATEX f = Pcm(1, 22050, 8);
  // Without DSBCAPS_CTRLVOLUME in the flags, the buffer refuses any volume change.
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC, 4, 0, &f, {}};
  LPDIRECTSOUNDBUFFER plain = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &plain, nullptr), DS_OK);
  buffers_.push_back(plain);
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
}

TEST_F(MixerTest, PlaysAreRecorded) {
  auto* b = Make(Pcm(1, 22050, 8), {0x80, 0x80, 0x80, 0x80});
  b->Play(0, 0, 0);
  const auto records = AudioMixer::Get().PlayRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, "sound");
  // The record's detail gives the rate, sample size, channel count and buffer length.
  EXPECT_EQ(records[0].detail, "22050 Hz 8-bit mono, 4 bytes");
}

TEST(MixerNoDeviceTest, WithoutAnOutputThereIsNoDevice) {
  // An output factory that makes nothing leaves no sound device: nothing is enumerated, and
  // creation fails with the pointer nulled. The factory is cleared at the end so it does not carry
  // into later tests.
  SetAudioOutputFactory([] { return std::unique_ptr<AudioOutput>(); });
  int found = 0;
  DirectSoundEnumerateA([](LPGUID, LPCSTR, LPCSTR, LPVOID c) -> BOOL { ++*static_cast<int*>(c); return TRUE; },
                        &found);
  EXPECT_EQ(found, 0);
  LPDIRECTSOUND ds = reinterpret_cast<LPDIRECTSOUND>(1);
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
  SetAudioOutputFactory(nullptr);
}

TEST(MixerThreadTest, SilentOutputConsumesTimeOnItsOwn) {
  SetAudioOutputFactory([] { return std::make_unique<NullAudioOutput>(8000, true); });
  // Acquire opens the mixer, and the matching Release must close it again.
  ASSERT_TRUE(AudioMixer::Get().Acquire());
  const auto start = AudioMixer::Get().FramesRendered();
  // Frames go by without anyone rendering by hand.
  for (int i = 0; i < 200 && AudioMixer::Get().FramesRendered() == start; ++i) usleep(10000);
  EXPECT_GT(AudioMixer::Get().FramesRendered(), start);
  AudioMixer::Get().Release();
  EXPECT_FALSE(AudioMixer::Get().IsOpen());
  SetAudioOutputFactory(nullptr);
}

}  // namespace

// The built-in music libraries: the Ogg player, the MIDI file player and how
// the program finds them by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/ggs.h"
#include "platform/audio/mixer.h"
#include "platform/audio/modules.h"
#include "platform/audio/smf_song.h"
#include "platform/audio/vox.h"
#include "platform/fs/files.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ManualAudio;
using testsupport::Rms;

class VoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tone is written into dir_, and Load later finds it by its bare name.
    ASSERT_TRUE(testsupport::WriteOggTone(dir_.path() + "/tone.ogg", 0.5, 440, 22050, 1));
    vox_ = CreateVox();
    ASSERT_NE(vox_, nullptr);
  }
  void TearDown() override {
    vox_->Delete();
    EXPECT_FALSE(AudioMixer::Get().IsOpen());
  }
  testsupport::ScopedTempDir dir_;
  ManualAudio audio_{22050};
  IVox* vox_ = nullptr;
};

TEST_F(VoxTest, PlaysOnceThenFallsSilent) {
  ASSERT_TRUE(vox_->Load("tone.ogg"));
  vox_->SetLoop(0);
  ASSERT_TRUE(vox_->Play());
  const auto out = audio_.Render(22050);
  // Rms takes a start and a count in interleaved samples. 2 × 8000 covers the first 8000 frames,
  // and 2 × 12000 starts past the half second of 11025 frames.
  EXPECT_GT(Rms(out, 0, 2 * 8000), 5000.0);      // a sine of amplitude 0.5
  EXPECT_EQ(Rms(out, 2 * 12000), 0.0);            // after half a second
  EXPECT_EQ(AudioMixer::Get().PlayRecords().back().kind, "ogg");
  EXPECT_EQ(AudioMixer::Get().PlayRecords().back().detail, "tone.ogg");
}

TEST_F(VoxTest, LoopsVolumeAndStop) {
  ASSERT_TRUE(vox_->Load("tone.ogg"));
  vox_->SetLoop(VOX_LOOP_FOREVER);
  vox_->Play();
  auto out = audio_.Render(33075);  // one and a half times the file
  // Measured over frames 24000 to 32000, after the file has started over, so looping must keep the
  // level up.
  const double full = Rms(out, 2 * 24000, 2 * 8000);
  EXPECT_GT(full, 5000.0);
  vox_->SetVolume(0.5f);
  out = audio_.Render(8000);
  // From frame 1000 on, after the volume change, the level is half the earlier one, within 5%.
  EXPECT_NEAR(Rms(out, 2000) / full, 0.5, 0.05);
  vox_->Stop();
  EXPECT_EQ(Rms(audio_.Render(1000)), 0.0);
}

// A file at a rate far above the mixer's moves the position several decoded
// frames at a time, past what is decoded; dropping the frames behind it must
// stay within what was decoded, and the whole file still plays.
TEST(VoxRateTest, FileFarAboveTheMixerRatePlaysToItsEnd) {
  // A 192000 Hz file against mixers at 8000, 6000 and 5000 Hz moves the position 24, 32 and 38.4
  // decoded frames per output frame.
  for (int mixerRate : {8000, 6000, 5000}) {
    SCOPED_TRACE(mixerRate);
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(testsupport::WriteOggTone(dir.path() + "/fast.ogg", 1.0, 440, 192000, 2));
    ManualAudio audio{mixerRate};
    IVox* vox = CreateVox();
    ASSERT_NE(vox, nullptr);
    ASSERT_TRUE(vox->Load("fast.ogg"));
    vox->SetLoop(0);
    ASSERT_TRUE(vox->Play());
    const auto out = audio.Render(mixerRate * 3 / 2);  // one and a half seconds
    // At 8000 Hz it must be loud from frame 800 to 6400 (0.1 s to 0.8 s) and silent from frame
    // 8800 (1.1 s) on.
    EXPECT_GT(Rms(out, 2 * (mixerRate / 10), 2 * (mixerRate * 7 / 10)), 5000.0);
    EXPECT_EQ(Rms(out, 2 * (mixerRate * 11 / 10)), 0.0);  // silent after its second
    vox->Delete();
  }
}

TEST_F(VoxTest, RefusesWhatIsNoOggFile) {
  EXPECT_FALSE(vox_->Load("missing.ogg"));
  testsupport::WriteHostFile(dir_.path() + "/bad.ogg", std::vector<uint8_t>(300, 0x4F));
  EXPECT_FALSE(vox_->Load("bad.ogg"));
  // A failed Load leaves nothing to play.
  EXPECT_FALSE(vox_->Play());
  // A file cut short plays what it holds.
  auto bytes = testsupport::ReadHostFile(dir_.path() + "/tone.ogg");
  bytes.resize(bytes.size() / 2);
  testsupport::WriteHostFile(dir_.path() + "/cut.ogg", bytes);
  // Whether a cut file loads is not checked. Where it does, rendering a second of it must simply
  // finish.
  if (vox_->Load("cut.ogg")) {
    vox_->Play();
    audio_.Render(22050);
  }
}

// A format-0 file at 480 ticks a quarter with one track. It holds a note on (key 0x3C, velocity
// 0x64) at tick 0, the same key with velocity 0 at tick 480 through running status, and then the
// end-of-track meta event.
std::vector<uint8_t> TwoNotes() {
  using testsupport::Vlq;
  std::vector<uint8_t> t = {0x00, 0x90, 0x3C, 0x64};
  auto d = Vlq(480);
  t.insert(t.end(), d.begin(), d.end());
  t.insert(t.end(), {0x3C, 0x00});  // running status: note off by velocity 0
  t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
  return testsupport::MakeSmf(0, 480, {t});
}

TEST(SmfSongTest, ReadsAndRefuses) {
  SmfSong song;
  const auto bytes = TwoNotes();
  ASSERT_TRUE(ParseSmfSong(bytes.data(), bytes.size(), &song));
  ASSERT_EQ(song.events.size(), 2u);
  EXPECT_EQ(song.events[1].tick, 480u);
  // Running status keeps the status byte 0x90, so the second event stays a note on with velocity 0
  // and is not turned into 0x80.
  EXPECT_EQ(song.events[1].value, 0x003C90u);
  EXPECT_EQ(song.endTick, 480u);
  // Every prefix that loses more than the last four bytes, the end-of-track event, is refused.
  for (size_t cut = 0; cut < bytes.size() - 4; ++cut)
    EXPECT_FALSE(ParseSmfSong(bytes.data(), cut, &song)) << cut;
}

class GgsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteHostFile(dir_.path() + "/song.mid", TwoNotes());
    ASSERT_EQ(GGS4OpenDevice(GGSDEVICE_MIDIMAPPER, nullptr), GGSERROR_NOERROR);
  }
  void TearDown() override {
    GGS4CloseDevice();
    EXPECT_FALSE(AudioMixer::Get().IsOpen());
  }
  testsupport::ScopedTempDir dir_;
  testsupport::SynthRecorder synth_;
  ManualAudio audio_{48000};
};

TEST_F(GgsTest, PlaysALoadedSongAndLoops) {
  ASSERT_EQ(GGS4AddListFromFileA("song.mid", 0, 3), GGSERROR_NOERROR);
  ASSERT_EQ(GGS4Play(GGSPLAY_LOOP, 3, 0, 0, 0), GGSERROR_NOERROR);
  // The note on comes at frame 0 and its velocity-0 note on at 24000. There the loop restarts and
  // plays the first note again at once, which makes three messages.
  audio_.Render(30000);  // 480 ticks = 24000 frames at 48000 Hz
  EXPECT_EQ(synth_.Messages(), (std::vector<uint32_t>{0x643C90u, 0x003C90u, 0x643C90u}));
  GGS4PLAYERSTATUS status{};
  GGS4GetPlayerStatus(&status, sizeof status);
  EXPECT_EQ(status.State, GGSSTATE_PLAY);
  // The one finished pass is counted in LoopCount.
  EXPECT_EQ(status.LoopCount, 1);
  GGS4Pause();
  GGS4GetPlayerStatus(&status, sizeof status);
  EXPECT_EQ(status.State, GGSSTATE_PAUSE);
  GGS4Stop(0);
  GGS4GetPlayerStatus(&status, sizeof status);
  EXPECT_EQ(status.State, GGSSTATE_STOP);
  // Stop takes the position back to tick 0.
  EXPECT_EQ(status.Tick, 0);
}

TEST_F(GgsTest, ErrorsAreResults) {
  EXPECT_EQ(GGS4AddListFromFileA("missing.mid", 0, 0), GGSERROR_FILE_NOT_READ);
  auto bytes = TwoNotes();
  // Dropping the last 3 bytes cuts into the end-of-track event. The file is then invalid, as
  // opposed to unreadable.
  bytes.resize(bytes.size() - 3);
  testsupport::WriteHostFile(dir_.path() + "/cut.mid", bytes);
  EXPECT_EQ(GGS4AddListFromFileA("cut.mid", 0, 0), GGSERROR_INVALID_SMF);
  // List id 7 was never filled.
  EXPECT_EQ(GGS4Play(0, 7, 0, 0, 0), GGSERROR_NOT_IN_LIST);
}

TEST(LibraryTest, BuiltInLibrariesByName) {
  HMODULE vox = LoadLibraryA("Vox.dll");
  ASSERT_NE(vox, nullptr);
  // The built-in library answers GetProcAddress only for names it exports.
  EXPECT_NE(GetProcAddress(vox, "CreateVox"), nullptr);
  EXPECT_EQ(GetProcAddress(vox, "Nothing"), nullptr);
  EXPECT_TRUE(FreeLibrary(vox));
  EXPECT_EQ(LoadLibraryA("other.dll"), nullptr);

  // The MIDI file player loads from the program's folder only where it lies.
  char self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
  // The MIDI file player's library loads only from a path where a file of that name exists; a
  // one-byte file there is enough.
  EXPECT_EQ(LoadLibraryA("Z:\\nowhere\\GuruGuruSMF4.dll"), nullptr);
  testsupport::ScopedTempDir dir;
  testsupport::WriteHostFile(dir.path() + "/GuruGuruSMF4.dll", {0});
  // The host folder is given as a Windows path through WinPathFromHost.
  HMODULE ggs = LoadLibraryA((WinPathFromHost(dir.path()) + "\\GuruGuruSMF4.dll").c_str());
  ASSERT_NE(ggs, nullptr);
  EXPECT_NE(GetProcAddress(ggs, "GGS4AddListFromFileA"), nullptr);
  EXPECT_EQ(GetProcAddress(ggs, "GGS4AddDlsW"), nullptr);  // not offered
  FreeLibrary(ggs);

  // Marking the library absent makes LoadLibraryA fail. The setting is put back so later tests see
  // it as found.
  SetLibraryPresence("Vox.dll", LibraryPresence::Absent);
  EXPECT_EQ(LoadLibraryA("Vox.dll"), nullptr);
  SetLibraryPresence("Vox.dll", LibraryPresence::AsFound);
}

}  // namespace

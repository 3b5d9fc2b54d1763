// The music front: tracks, plays and their skipping, switching between Ogg
// and MIDI, the missing Ogg library, the outside MIDI player; and a sound
// and a MIDI song rendered to a wave file and measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/log.h"
#include "data/msgbox.h"
#include "media/bgm.h"
#include "media/sound.h"
#include "platform/audio/midi_synth.h"
#include "platform/audio/mixer.h"
#include "platform/audio/modules.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::MakeSmf;
using testsupport::Rms;

// Builds a one-track MIDI file in memory: an event at tick 0, a second event after a delay that
// Vlq writes as a variable-length number, then the track's end. The tests later expect the synth's
// first message to be the first event's three bytes packed lowest byte first, giving 0x643C90.
std::vector<uint8_t> Song() {
  std::vector<uint8_t> t = {0x00, 0x90, 0x3C, 0x64};
  const auto d = testsupport::Vlq(960);
  t.insert(t.end(), d.begin(), d.end());
  t.insert(t.end(), {0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
  return MakeSmf(0, 480, {t});
}

// Counts the message boxes shown; the fixture resets it in each SetUp.
int g_boxes = 0;
// Returning IDOK at once lets code that shows a box go on without waiting for a user.
int CountBox(const char*, const char*, UINT) { return ++g_boxes, IDOK; }

// Each test gets a temporary folder holding an Ogg tone, two copies of the song, a report log, a
// manually rendered 22050 Hz output, a recorder in place of the MIDI synth, and zeroed track
// tables for cBgm to fill.
class BgmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The relative name lands in dir_: the missing-library test reads it back as dir_.path() +
    // "/report.txt", and the tests' relative track names resolve there too.
    ASSERT_TRUE(CreateReportLog("report.txt"));
    ASSERT_TRUE(testsupport::WriteOggTone(dir_.path() + "/tone.ogg", 1.0, 440, 22050, 1));
    testsupport::WriteHostFile(dir_.path() + "/song.mid", Song());
    testsupport::WriteHostFile(dir_.path() + "/both.mid", Song());
    // Every track path and volume starts empty, so no test sees a path left by another.
    std::memset(ogg_, 0, sizeof ogg_);
    std::memset(midi_, 0, sizeof midi_);
    g_boxes = 0;
    SetMessageBoxHandler(&CountBox);
  }
  void TearDown() override {
    // Release comes first; TearDown then checks that the mixer is no longer open.
    bgm_.Release();
    SetMessageBoxHandler(nullptr);
    // Both libraries go back to their real presence so a later test is not run with a forced
    // Absent or Present.
    SetLibraryPresence("Vox.dll", LibraryPresence::AsFound);
    SetLibraryPresence("GuruGuruSMF4.dll", LibraryPresence::AsFound);
    EXPECT_FALSE(AudioMixer::Get().IsOpen());
  }
  // Four tracks backed by ogg_ and midi_; SetTrack writes paths and volumes into these arrays,
  // which the tests read directly.
  void Init() { bgm_.Init(1, ogg_, midi_, 4, 0); }
  // Counts the mixer's play records of one kind; a new record shows that a Play really started a
  // stream.
  size_t Records(const char* kind) {
    size_t n = 0;
    for (const auto& r : AudioMixer::Get().PlayRecords()) n += r.kind == kind;
    return n;
  }
  // Members are destroyed in reverse order, so the temporary folder outlives bgm_, the synth
  // recorder and the audio output that may still use its files.
  testsupport::ScopedTempDir dir_;
  testsupport::ManualAudio audio_{22050};
  testsupport::SynthRecorder synth_;
  OGGTRACKDESC ogg_[4];
  MIDITRACKDESC midi_[4];
  cBgm bgm_;
};

// The extension alone picks the kind: all-lower or all-upper ".mid"/".ogg" give one kind and
// return 1. Anything else returns 0 and fills both tables as kBoth. ".MID" is stored lowercased in
// the MIDI table, while ".OGG" is kept as given.
TEST_F(BgmTest, TrackKindsFromTheExtension) {
  Init();
  struct Case {
    const char* path;
    int result;
    int kind;
    const char* ogg;
    const char* midi;
  } cases[] = {
      {"bgm\\a.MID", 1, cBgm::kMidi, "", "bgm\\a.mid"},
      {"bgm\\a.mid", 1, cBgm::kMidi, "", "bgm\\a.mid"},
      {"bgm\\a.ogg", 1, cBgm::kOgg, "bgm\\a.ogg", ""},
      {"bgm\\a.OGG", 1, cBgm::kOgg, "bgm\\a.OGG", ""},
      {"bgm\\a.Mid", 0, cBgm::kBoth, "bgm\\a.Mid", "bgm\\a.Mid"},  // mixed case is another extension
      {"bgm\\a.wav", 0, cBgm::kBoth, "bgm\\a.wav", "bgm\\a.wav"},
      {"bgm\\noext", 0, cBgm::kBoth, "", ""},
  };
  // Cleared per case, so an empty expected path really means the case wrote none.
  for (const Case& c : cases) {
    std::memset(ogg_, 0, sizeof ogg_);
    std::memset(midi_, 0, sizeof midi_);
    EXPECT_EQ(bgm_.SetTrack(2, c.path, 70), c.result) << c.path;
    EXPECT_EQ(bgm_.m_vecKind[2], c.kind) << c.path;
    EXPECT_STREQ(ogg_[2].szPath, c.ogg) << c.path;
    EXPECT_STREQ(midi_[2].szPath, c.midi) << c.path;
  }
  // Checked after the last case ("noext"), which clears the Ogg volume as well as both paths.
  EXPECT_EQ(ogg_[2].nVolume, 0);  // no extension: both volumes cleared
}

// Before Init, SetTrack and Play still return 1 but start nothing: no current track and no play
// records.
TEST_F(BgmTest, NothingBeforeInit) {
  EXPECT_EQ(bgm_.SetTrack(0, "tone.ogg", 100), 1);
  EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 1);
  EXPECT_EQ(bgm_.m_nCurrent, -1);
  EXPECT_TRUE(AudioMixer::Get().PlayRecords().empty());
}

// The last argument of Play forces a restart; without it, playing the current track again changes
// nothing.
TEST_F(BgmTest, PlaySkipsTheCurrentTrackUnlessForced) {
  Init();
  bgm_.SetTrack(0, "tone.ogg", 100);
  EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 0), 1);
  EXPECT_EQ(bgm_.m_nCurrent, 0);
  EXPECT_EQ(bgm_.m_vecPlaying[0], cBgm::kPlaysOgg);
  EXPECT_EQ(Records("ogg"), 1u);
  EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 0), 1);  // same track: nothing
  EXPECT_EQ(Records("ogg"), 1u);
  EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 1);  // forced: from the start again
  EXPECT_EQ(Records("ogg"), 2u);
  // Stop keeps the current track, so an unforced play stays silent.
  bgm_.Stop();
  // 2205 frames is a tenth of a second at 22050 Hz; an RMS of exactly 0 means the stopped Ogg
  // gives no sound at all.
  EXPECT_EQ(Rms(audio_.Render(2205)), 0.0);
  EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 0), 1);
  EXPECT_EQ(Rms(audio_.Render(2205)), 0.0);
}

TEST_F(BgmTest, SwitchesBetweenOggAndMidi) {
  Init();
  bgm_.SetTrack(0, "tone.ogg", 100);
  bgm_.SetTrack(1, "song.mid", 100);
  ASSERT_EQ(bgm_.Play(0, 0, 1, 0, 1), 1);
  EXPECT_GT(Rms(audio_.Render(4410)), 1000.0);
  // Switching the same channel to a MIDI track silences the Ogg; the recorder only logs messages,
  // so the rendered output is silent.
  ASSERT_EQ(bgm_.Play(0, 1, 1, 0, 1), 1);
  EXPECT_EQ(bgm_.m_vecPlaying[0], cBgm::kPlaysMidi);
  EXPECT_EQ(bgm_.m_Ogg.Sounding(), -1);
  EXPECT_EQ(Rms(audio_.Render(4410)), 0.0);  // the Ogg stopped; the recorder makes no sound
  ASSERT_FALSE(synth_.Messages().empty());
  EXPECT_EQ(synth_.Messages().front(), 0x643C90u);
  // Back to Ogg: the MIDI player object is kept but left stopped.
  ASSERT_EQ(bgm_.Play(0, 0, 1, 1, 1), 1);  // back to Ogg: the MIDI player is stopped
  ASSERT_NE(bgm_.m_Midi.At(0), nullptr);
  EXPECT_EQ(bgm_.m_Midi.At(0)->GetState(), cMidiPlayer::kStopped);
}

// The paths are written directly because SetTrack would file a ".mid" name under MIDI only. With
// unknown kind, the Ogg attempt on this file fails and the same path is played as MIDI.
TEST_F(BgmTest, TrackOfBothKindsFallsBackToMidiOnlyForMid) {
  Init();
  // Not Ogg, so the same path is tried as MIDI.
  std::strcpy(ogg_[0].szPath, "both.mid");
  std::strcpy(midi_[0].szPath, "both.mid");
  EXPECT_EQ(bgm_.Play(0, 0, 0, 0, 1), 1);
  EXPECT_EQ(bgm_.m_vecPlaying[0], cBgm::kPlaysMidi);
  // A track that nothing can play stops the music and forgets the track.
  bgm_.SetTrack(1, "missing.wav", 100);
  EXPECT_EQ(bgm_.Play(0, 1, 0, 0, 1), 0);
  EXPECT_EQ(bgm_.m_nCurrent, -1);
  EXPECT_EQ(bgm_.m_vecPlaying[0], cBgm::kNothing);
  // "noext" leaves both paths empty, so Play has nothing to open and returns 0.
  bgm_.SetTrack(2, "noext", 100);
  EXPECT_EQ(bgm_.Play(0, 2, 0, 0, 1), 0);
}

// Track volume scales the Ogg output: 50 against 100 gives an RMS ratio of 0.5, within 0.05.
TEST_F(BgmTest, TrackVolumeSetsTheOggLevel) {
  Init();
  bgm_.SetTrack(0, "tone.ogg", 100);
  bgm_.SetTrack(1, "tone.ogg", 50);
  bgm_.Play(0, 0, 1, 0, 1);
  const double full = Rms(audio_.Render(4410));
  bgm_.Play(0, 1, 1, 0, 1);
  EXPECT_NEAR(Rms(audio_.Render(4410)) / full, 0.5, 0.05);
  // A track at 100 % after a quieter one plays at full level again.
  bgm_.Play(0, 0, 1, 0, 1);
  EXPECT_NEAR(Rms(audio_.Render(4410)) / full, 1.0, 0.05);
}

// Without the Ogg library, Init returns 0, shows one box and writes the report log. Ogg tracks can
// still be set but not played, while MIDI still plays through the built-in synth.
TEST_F(BgmTest, MissingOggLibraryLeavesMidiMusic) {
  SetLibraryPresence("Vox.dll", LibraryPresence::Absent);
  EXPECT_EQ(bgm_.Init(1, ogg_, midi_, 4, 0), 0);
  EXPECT_EQ(g_boxes, 1);
  EXPECT_NE(testsupport::ReadHostFile(dir_.path() + "/report.txt").size(), 0u);
  EXPECT_EQ(bgm_.SetTrack(0, "tone.ogg", 100), 1);
  EXPECT_EQ(bgm_.Play(0, 0, 1, 0, 1), 0);
  EXPECT_EQ(bgm_.SetTrack(1, "song.mid", 100), 1);
  EXPECT_EQ(bgm_.Play(0, 1, 1, 0, 1), 1);
  // MIDI events reach the synth while audio is rendered, so a short render is needed before the
  // messages are read.
  audio_.Render(100);
  ASSERT_FALSE(synth_.Messages().empty());
  EXPECT_EQ(synth_.Messages().front(), 0x643C90u);
}

// With the outside library present, MIDI goes through it. Volume 50 becomes master -64 by the
// formula checked below: truncate(50 × 1.27) = 63, and 63 − 127 = −64.
TEST_F(BgmTest, OutsideMidiPlayerWhenItsLibraryIsThere) {
  SetLibraryPresence("GuruGuruSMF4.dll", LibraryPresence::Present);
  Init();
  ASSERT_EQ(bgm_.m_bUseGgs, 1);
  bgm_.SetTrack(1, "song.mid", 50);
  ASSERT_EQ(bgm_.Play(0, 1, 1, 0, 1), 1);
  EXPECT_EQ(bgm_.m_Ggs.m_nMasterVolume, -64);
  audio_.Render(100);
  ASSERT_FALSE(synth_.Messages().empty());
  EXPECT_EQ(synth_.Messages().front(), 0x643C90u);
  EXPECT_EQ(AudioMixer::Get().PlayRecords().back().detail, "song.mid");
  std::strcpy(midi_[2].szPath, "song.wav");
  // The outside player refuses a path whose extension is not "mid".
  EXPECT_EQ(bgm_.m_Ggs.Play(0, &midi_[2], 0, 100), 0);  // only "mid"
  bgm_.Release();
  EXPECT_FALSE(IsGuruGuruSMF4Loaded());
}

// Worked cases of truncate(percent × 1.27) − 127: 99 × 1.27 = 125.73 → 125 → −2; 1 × 1.27 = 1.27 →
// 1 → −126; 0 → −127.
TEST(GgsVolumeTest, PercentToMasterVolume) {
  struct Case {
    int percent, master;
  } cases[] = {{100, 0}, {50, -64}, {0, -127}, {1, -126}, {99, -2}};
  for (const Case& c : cases) EXPECT_EQ(static_cast<int>(c.percent * 1.27) - 127, c.master) << c.percent;
}

// A sound effect and a MIDI song, rendered by the silent output into a wave
// file (kept in the test's temporary folder of GoogleTest) and measured.
TEST(AudioRenderTest, SoundAndMidiRenderedToAWaveFile) {
  // The MIDI render needs a General MIDI SoundFont; without one the test is skipped rather than
  // failed.
  if (FindGmSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  testsupport::ScopedTempDir dir;
  ASSERT_TRUE(CreateReportLog("report.txt"));
  testsupport::ManualAudio audio(22050);
  testsupport::WaveDesc waveDesc;
  waveDesc.bits = 16;
  // Samples are written as 16-bit little-endian, low byte first; amplitude 8000 leaves room below
  // the 16-bit limit.
  for (int i = 0; i < 11025; ++i) {  // half a second of a 660 Hz tone
    const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 660 * i / 22050.0));
    waveDesc.data.push_back(static_cast<uint8_t>(v & 0xFF));
    waveDesc.data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  testsupport::WriteHostFile(dir.path() + "/effect.wav", testsupport::MakeWave(waveDesc));
  testsupport::WriteHostFile(dir.path() + "/song.mid", Song());

  ASSERT_TRUE(DSInit(nullptr, 22050, 8, 1));
  cVector<DSSOUNDDATA> table(1);
  cVector<SOUNDDESC> descs(1);
  std::strcpy(descs[0].szPath, "effect.wav");
  DSLoadSoundTable(table, descs, 0);
  DSPlay(table[0], 0);
  // Render returns two values per frame (the file written below has two channels), so these 11025
  // frames fill the first 2 × 11025 values.
  std::vector<int16_t> all = audio.Render(11025);  // the effect alone
  OGGTRACKDESC ogg[1] = {};
  MIDITRACKDESC midi[1] = {};
  cBgm bgm;
  bgm.Init(1, ogg, midi, 1, 0);
  bgm.SetTrack(0, "song.mid", 100);
  ASSERT_EQ(bgm.Play(0, 0, 0, 0, 1), 1);
  // Ten renders of 2205 frames make 22050 frames, one second. WaitIdle after each render lets the
  // MIDI player finish its work before the next block.
  for (int i = 0; i < 10; ++i) {  // one second of the song
    const auto part = audio.Render(2205);
    all.insert(all.end(), part.begin(), part.end());
    bgm.m_Midi.At(0)->WaitIdle();
  }
  bgm.Release();
  DSReleaseSound(table[0]);
  DSRelease();

  // A sine of amplitude 8000 has an RMS of 8000/√2 ≈ 5657; the tolerance of 300 allows for mixing
  // and resampling.
  const double effect = Rms(all, 0, 2 * 11025);
  const double song = Rms(all, 2 * 11025);
  EXPECT_NEAR(effect, 8000 / std::sqrt(2.0), 300);
  // The song is only required to be clearly audible, since its level depends on the SoundFont.
  EXPECT_GT(song, 200.0);
  // The wave file, for listening and for outside measuring.
  std::vector<uint8_t> bytes;
  // Converted back to little-endian bytes for the wave writer.
  for (int16_t s : all) {
    bytes.push_back(static_cast<uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  testsupport::WaveDesc out;
  out.channels = 2;
  out.bits = 16;
  out.data = bytes;
  // Written to GoogleTest's temporary folder rather than dir, so it is still there after the test
  // for listening.
  testsupport::WriteHostFile(::testing::TempDir() + "mirelune_audio_render.wav", testsupport::MakeWave(out));
}

}  // namespace

// The "再生" previews of the sound-effect and music pages: what plays, what
// is refused with "読み込み失敗！", the volume taken at the next play, and
// the music stopped when the database window closes.
#include <cstring>
#include <string>
#include <vector>

#include "media/bgm.h"
#include "platform/audio/mixer.h"
#include "tests/editor/database/database_sheet_fixture.h"
#include "tests/support/audio_fixtures.h"
#include "ui/files/mci_player.h"

namespace dbtest {
namespace {

constexpr WORD kIdPlay = 1309;

std::vector<uint8_t> Tune() {
  std::vector<uint8_t> track = {0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  return testsupport::MakeSmf(0, 480, {track});
}

class DatabasePreviewTest : public DatabaseSheetTest {
 public:
  void SetUp() override {
    DatabaseSheetTest::SetUp();
    testsupport::WaveDesc wave;
    wave.data.assign(2205, 0x90);
    testsupport::WriteHostFile(dir_.path() + "/wave/hit.wav", testsupport::MakeWave(wave));
    testsupport::WriteHostFile(dir_.path() + "/wave/tune.mid", Tune());
    CreateDirectoryA("bgm", nullptr);
    ASSERT_TRUE(testsupport::WriteOggTone(dir_.path() + "/bgm/field.ogg", 1.0, 440, 22050, 1));
    g_MciPlayer.Init();
    const char* names[] = {"wave\\hit.wav", nullptr};
    ASSERT_TRUE(g_MciPlayer.Open("waveaudio", names));
    std::memset(ogg_, 0, sizeof ogg_);
    std::memset(midi_, 0, sizeof midi_);
    g_Bgm.Init(1, ogg_, midi_, 1, 0);
    AudioMixer::Get().ClearPlayRecords();
  }
  void TearDown() override {
    g_Bgm.Release();
    g_MciPlayer.Release();
    DatabaseSheetTest::TearDown();
  }
  static std::vector<std::string> Played() {
    std::vector<std::string> kinds;
    for (const AudioPlayRecord& r : AudioMixer::Get().PlayRecords()) kinds.push_back(r.kind);
    return kinds;
  }

  testsupport::ManualAudio audio_{22050};
  testsupport::SynthRecorder synth_;
  OGGTRACKDESC ogg_[1];
  MIDITRACKDESC midi_[1];
};

TEST_F(DatabasePreviewTest, SoundPreviewPlaysByTheExtensionAndReportsWhatItCannotPlay) {
  struct Case {
    const char* path;
    const char* played;  // the mixer's record, "" nothing
    bool refused;        // "読み込み失敗！" shown
  };
  const Case cases[] = {
      {"wave\\hit.wav", "sound", false},
      {"wave\\tune.mid", "midi", false},  // typed by hand: played as MIDI
      {"", "", false},                    // no path: the button does nothing
      {"wave\\missing.wav", "", true},
      {"wave\\hit.ogg", "", true},
  };
  g_Database.m_vecSound.resize(1 + std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) g_Database.m_vecSound.At(static_cast<int>(i) + 1).m_sPath = cases[i].path;
  Open();
  Show(kTabSound);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.path);
    ClickRow(kTabSound, 1057, static_cast<int>(i));
    AudioMixer::Get().ClearPlayRecords();
    host_->ClearRecords();
    Click(kTabSound, kIdPlay);
    const auto played = Played();
    if (c.played[0]) {
      ASSERT_EQ(played.size(), 1u);
      EXPECT_EQ(played[0], c.played);
    } else {
      EXPECT_TRUE(played.empty());
    }
    const auto boxes = host_->Boxes();
    ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(boxes[0].text, "読み込み失敗！");
      EXPECT_EQ(boxes[0].caption, "エラー");
    }
  }
  // The record is never touched by a preview.
  EXPECT_EQ(static_cast<cSoundPage*>(Page(kTabSound))->m_vecWork.At(4).m_sPath.std(), "wave\\missing.wav");
  Close(PSBTN_CANCEL);
}

TEST_F(DatabasePreviewTest, MusicPreviewTakesTheVolumeAtPlayAndStopsWhenTheWindowCloses) {
  g_Database.m_vecBgm.resize(3);
  g_Database.m_vecBgm.At(1).m_sPath = "bgm\\field.ogg";
  g_Database.m_vecBgm.At(1).m_nVolume = 80;
  g_Database.m_vecBgm.At(2).m_sPath = "bgm\\missing.ogg";
  Open();
  Show(kTabBgm);
  Click(kTabBgm, kIdPlay);
  EXPECT_EQ(Played(), (std::vector<std::string>{"ogg"}));
  EXPECT_EQ(ogg_[0].nVolume, 80);
  EXPECT_EQ(g_Bgm.m_nCurrent, 0);
  EXPECT_GT(testsupport::Rms(audio_.Render(2205)), 0.0);
  // The slider's volume is taken by the next play.
  Slide(kTabBgm, 1491, 30);
  EXPECT_EQ(ogg_[0].nVolume, 80);
  Click(kTabBgm, kIdPlay);
  EXPECT_EQ(ogg_[0].nVolume, 30);
  EXPECT_EQ(Played().size(), 2u);  // played again from the start
  // A piece that cannot be played: the message, and Apply stays as it was.
  Press(PSBTN_APPLYNOW);
  ASSERT_FALSE(ApplyEnabled());
  ClickRow(kTabBgm, 1198, 1);
  Press(PSBTN_APPLYNOW);
  host_->ClearRecords();
  Click(kTabBgm, kIdPlay);
  const auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "読み込み失敗！");
  EXPECT_FALSE(ApplyEnabled());
  // Closing the window stops what plays.
  ClickRow(kTabBgm, 1198, 0);
  Click(kTabBgm, kIdPlay);
  EXPECT_GT(testsupport::Rms(audio_.Render(2205)), 0.0);
  Close(PSBTN_CANCEL);
  audio_.Render(2205);
  EXPECT_EQ(testsupport::Rms(audio_.Render(2205)), 0.0);
}

}  // namespace
}  // namespace dbtest

// The preview player over the media control interface: waves as sound
// buffers and MIDI files through the stream, recorded by the mixer and the
// synthesiser; refused kinds; stop, rewind and release.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/fs/files.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/temp_dir.h"
#include "ui/controls/combo.h"
#include "ui/files/mci_player.h"

namespace {

using testsupport::MakeSmf;
using testsupport::MakeWave;
using testsupport::WaveDesc;


std::vector<uint8_t> Tune() {
  // One note of a quarter at 480 ticks, then the end.
  std::vector<uint8_t> track = {0x00, 0xC0, 0x05,         // program change
                                0x00, 0x90, 0x3C, 0x64,   // note on
                                0x83, 0x60, 0x80, 0x3C, 0x00,  // note off after 480 ticks
                                0x00, 0xFF, 0x2F, 0x00};
  return MakeSmf(0, 480, {track});
}

class PreviewPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WaveDesc wave;
    wave.data.assign(2205, 0x90);
    testsupport::WriteHostFile(dir_.path() + "/free.wav", MakeWave(wave));
    testsupport::WriteHostFile(dir_.path() + "/hit.wav", MakeWave(wave));
    testsupport::WriteHostFile(dir_.path() + "/tune.mid", Tune());
    testsupport::WriteHostFile(dir_.path() + "/music.ogg", {'O', 'g', 'g', 'S'});
    player_.Init();
    const char* names[] = {"free.wav", nullptr};
    ASSERT_TRUE(player_.Open("waveaudio", names));
    ASSERT_EQ(player_.m_nSlots, 1);
    EXPECT_NE(player_.m_lpSlots[0].wDeviceID, 0u);
    AudioMixer::Get().ClearPlayRecords();
  }
  void TearDown() override { player_.Release(); }
  static std::vector<std::string> Kinds() {
    std::vector<std::string> kinds;
    for (const AudioPlayRecord& r : AudioMixer::Get().PlayRecords()) kinds.push_back(r.kind);
    return kinds;
  }
  testsupport::ScopedTempDir dir_;
  testsupport::ManualAudio audio_;
  testsupport::SynthRecorder synth_;
  cMciPlayer player_;
};

TEST_F(PreviewPlayerTest, PlaysWavesAndMidiAndRefusesOtherKinds) {
  struct Case {
    const char* path;
    int result;
    const char* kind;  // what the mixer recorded, "" nothing
    const char* pathAfter;
  };
  const Case cases[] = {
      {"hit.wav", 1, "sound", "hit.wav"},
      {"tune.mid", 1, "midi", "tune.mid"},
      {"tune.MID", 1, "midi", "tune.mid"},  // the extension is rewritten in the text
      {"music.ogg", 0, "", "music.ogg"},
      {"tune.Mid", 0, "", "tune.Mid"},      // mixed case is no MIDI file
      {"missing.wav", 0, "", "missing.wav"},
      {"noextension", 0, "", "noextension"},
  };
  for (const Case& c : cases) {
    AudioMixer::Get().ClearPlayRecords();
    char path[260];
    std::snprintf(path, sizeof path, "%s", c.path);
    EXPECT_EQ(player_.PlayFile(nullptr, 0, path, 0), c.result) << c.path;
    EXPECT_STREQ(path, c.pathAfter);
    const auto kinds = Kinds();
    if (c.kind[0]) {
      ASSERT_FALSE(kinds.empty()) << c.path;
      EXPECT_EQ(kinds.back(), c.kind) << c.path;
      EXPECT_EQ(player_.m_nCurrent, 0);
    } else {
      EXPECT_TRUE(kinds.empty()) << c.path;
    }
  }
  // A wave that did not open leaves the slot without a device; the next
  // preview opens it again.
  char missing[] = "missing.wav";
  EXPECT_EQ(player_.PlayFile(nullptr, 0, missing, 0), 0);
  EXPECT_EQ(player_.m_lpSlots[0].wDeviceID, 0u);
  char hit[] = "hit.wav";
  EXPECT_EQ(player_.PlayFile(nullptr, 0, hit, 0), 1);
  EXPECT_NE(player_.m_lpSlots[0].wDeviceID, 0u);
}

TEST_F(PreviewPlayerTest, MidiReachesTheSynthesiserAndStopSilencesIt) {
  char tune[] = "tune.mid";
  ASSERT_EQ(player_.PlayFile(nullptr, 0, tune, 0), 1);
  audio_.Render(2048);
  const auto messages = synth_.Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], 0x05C0u);    // the program change
  EXPECT_EQ(messages[1], 0x643C90u);  // the note
  // A second preview stops and rewinds the first and opens the new file.
  const MCIDEVICEID before = player_.m_lpSlots[0].wDeviceID;
  char hit[] = "hit.wav";
  ASSERT_EQ(player_.PlayFile(nullptr, 0, hit, 0), 1);
  EXPECT_NE(player_.m_lpSlots[0].wDeviceID, before);
  EXPECT_EQ(mciSendCommandA(before, MCI_STOP, 0, 0), MCIERR_INVALID_DEVICE_ID);  // closed
  player_.Stop();
  EXPECT_EQ(player_.m_nCurrent, -1);
}

TEST_F(PreviewPlayerTest, TheSequencerNotifiesItsWindowAtTheEnd) {
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "sequencer";
  open.lpstrElementName = "tune.mid";
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)), 0u);
  HWND window = CreateWindowExA(0, "Static", "n", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(window), 0, 0};
  ASSERT_EQ(mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_FROM | MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)),
            0u);
  audio_.Render(audio_.rate());  // a second: the half-second piece has ended
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, window, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE));
  EXPECT_EQ(m.wParam, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ(static_cast<MCIDEVICEID>(m.lParam), open.wDeviceID);
  // Other kinds and missing parameters are refused.
  MCI_OPEN_PARMSA video{0, 0, "avivideo", "tune.mid", nullptr};
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&video)),
            MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), MCIERR_MISSING_PARAMETER);
  MCI_OPEN_PARMSA bad{0, 0, "sequencer", "music.ogg", nullptr};
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&bad)),
            MCIERR_INVALID_FILE);
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_SEEK, MCI_SEEK_TO_START, 0), 0u);
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0), 0u);
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0), MCIERR_INVALID_DEVICE_ID);
  DestroyWindow(window);
}

TEST_F(PreviewPlayerTest, AReleasedPlayerPlaysNothingAndSaysYes) {
  player_.Release();
  AudioMixer::Get().ClearPlayRecords();
  char hit[] = "hit.wav";
  EXPECT_EQ(player_.PlayFile(nullptr, 0, hit, 0), 1);
  EXPECT_TRUE(Kinds().empty());
  // A missing start-up file leaves slot 0 without a device; previews work.
  player_.Init();
  const char* names[] = {"nothing.wav", nullptr};
  ASSERT_TRUE(player_.Open("waveaudio", names));
  EXPECT_EQ(player_.m_lpSlots[0].wDeviceID, 0u);
  EXPECT_EQ(player_.PlayFile(nullptr, 0, hit, 0), 1);
}

TEST_F(PreviewPlayerTest, ComboBoxPreviewPlaysTheChosenDatabaseSound) {
  g_MciPlayer.Init();
  const char* names[] = {"free.wav", nullptr};
  ASSERT_TRUE(g_MciPlayer.Open("waveaudio", names));
  g_Database.m_vecSound.resize(3);
  g_Database.m_vecSound[1].m_sPath = "hit.wav";
  g_Database.m_vecSound[2].m_sPath = "tune.MID";
  // A combo box without a window reads position 0: the offset is the entry.
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<int>, CTRL_COMBO_PARAM<int>>> combos(1);
  combos[0].m_Ctrl.m_nCtrlId = 1040;
  struct Case {
    int offset;  // the database entry chosen
    int result;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 0}}) {
    combos[0].m_Ctrl.m_nOffset = c.offset;
    EXPECT_EQ(PreviewComboSound(nullptr, combos, 1040), c.result) << c.offset;
  }
  EXPECT_EQ(g_Database.m_vecSound[2].m_sPath, "tune.mid");
  g_Database.m_vecSound.clear();
  g_MciPlayer.Release();
}

}  // namespace

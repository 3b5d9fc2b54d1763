// Sound effects: wave files, the sound table, plays in turn and volumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/log.h"
#include "media/sound.h"
#include "platform/audio/mixer.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::WaveDesc;

// Load writes the bytes as s.wav under the temporary directory and loads the file by its bare
// name; Log reads report.txt from the same directory.
class WaveTest : public ::testing::Test {
 protected:
  // A new report log for each test, so Log holds only that test's lines.
  void SetUp() override { ASSERT_TRUE(CreateReportLog("report.txt")); }
  std::string Log() {
    const auto bytes = testsupport::ReadHostFile(dir_.path() + "/report.txt");
    return std::string(bytes.begin(), bytes.end());
  }
  bool Load(const std::vector<uint8_t>& bytes, WAVEDATA* wave) {
    testsupport::WriteHostFile(dir_.path() + "/s.wav", bytes);
    return LoadWaveFile("s.wav", wave);
  }
  testsupport::ScopedTempDir dir_;
};

// The message that the loader writes for a format it refuses, as opposed to a damaged file
// structure.
const char* const kBadFormat =
    "s.wav の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。"
    "本ソフトではWave拡張フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。";

TEST_F(WaveTest, FormatsAndDamage) {
  struct Case {
    const char* what;
    WaveDesc waveDesc;
    bool loads;
    const char* message;  // in the report log, or nullptr for none
  };
  // Starts from the default WaveDesc with four sample bytes, then applies the case's change, so
  // each case differs from the plain 8-bit mono file in one point.
  auto waveDesc = [](auto change) {
    WaveDesc s;
    s.data = {0x80, 0x90, 0xA0, 0xB0};
    change(s);
    return s;
  };
  // Format chunks of 14, 16 and 18 bytes with no extra data load, and so does a chunk placed
  // before the data. The extensible layout and a 12-byte chunk are refused with kBadFormat. A
  // missing, empty or overlong data chunk fails without any log line.
  const Case cases[] = {
      {"8-bit mono, 16-byte format", waveDesc([](WaveDesc&) {}), true, nullptr},
      {"16-bit stereo", waveDesc([](WaveDesc& s) { s.channels = 2; s.bits = 16; s.rate = 44100; }), true, nullptr},
      {"18-byte format, extra size 0", waveDesc([](WaveDesc& s) { s.fmtSize = 18; }), true, nullptr},
      {"14-byte format", waveDesc([](WaveDesc& s) { s.fmtSize = 14; }), true, nullptr},
      {"a chunk before the data", waveDesc([](WaveDesc& s) { s.listBeforeData = true; }), true, nullptr},
      {"extensible format", waveDesc([](WaveDesc& s) { s.fmtSize = 18; s.extraSize = 22; }), false, kBadFormat},
      {"12-byte format", waveDesc([](WaveDesc& s) { s.fmtSize = 12; }), false, kBadFormat},
      {"no data chunk", waveDesc([](WaveDesc& s) { s.withData = false; }), false, nullptr},
      {"empty data chunk", waveDesc([](WaveDesc& s) { s.data.clear(); }), false, nullptr},
      {"data runs past the end", waveDesc([](WaveDesc& s) { s.dataSizeExtra = 2; }), false, nullptr},
      {"data size of 4 GB", waveDesc([](WaveDesc& s) { s.dataSizeExtra = 0xFFFFFFF0LL; }), false, nullptr},
  };
  for (const Case& c : cases) {
    // The log is recreated for each case, so a message from one case cannot satisfy the next and
    // the empty-log check stays meaningful.
    ASSERT_TRUE(CreateReportLog("report.txt"));
    WAVEDATA wave;
    EXPECT_EQ(Load(testsupport::MakeWave(c.waveDesc), &wave), c.loads) << c.what;
    if (c.loads) {
      EXPECT_EQ(wave.dwSize, c.waveDesc.data.size()) << c.what;
      // The samples come back byte for byte as written.
      EXPECT_EQ(std::vector<uint8_t>(wave.lpData, wave.lpData + wave.dwSize), c.waveDesc.data) << c.what;
      EXPECT_EQ(wave.wfx.nChannels, c.waveDesc.channels) << c.what;
      // A 14-byte chunk ends before the bits per sample, which stay 0.
      EXPECT_EQ(wave.wfx.wBitsPerSample, c.waveDesc.fmtSize >= 16 ? c.waveDesc.bits : 0) << c.what;
      EXPECT_EQ(wave.wfx.nSamplesPerSec, c.waveDesc.rate) << c.what;
      // cbSize is 0 even when an 18-byte chunk is read.
      EXPECT_EQ(wave.wfx.cbSize, 0) << c.what;
      FreeWaveData(&wave);
      // FreeWaveData also clears the pointer.
      EXPECT_EQ(wave.lpData, nullptr);
    }
    // Each case expects either its message or a log with no lines at all.
    if (c.message) EXPECT_NE(Log().find(c.message), std::string::npos) << c.what;
    else EXPECT_EQ(Log(), "") << c.what;
  }
}

TEST_F(WaveTest, NotARiffWaveFile) {
  WAVEDATA wave;
  // A RIFF header whose form type is not WAVE fails with the invalid-file message rather than the
  // format message.
  EXPECT_FALSE(Load({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, &wave));
  EXPECT_NE(Log().find("s.wav の読み込みに失敗しました…\r\n不正なファイルです。"), std::string::npos);
  EXPECT_FALSE(LoadWaveFile("missing.wav", &wave));  // no message for a missing file
}

// SetUp writes a.wav with 2205 16-bit mono samples, each 8192, which is 0.1 s at 22050 Hz, and
// starts the sound system. ManualAudio renders mixed frames only when asked.
class SoundTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateReportLog("report.txt"));
    WaveDesc s;
    s.bits = 16;
    s.data.assign(2 * 2205, 0);
    // The low byte stays 0 and the high byte is 0x20, so each little-endian sample is 0x2000 =
    // 8192.
    for (size_t i = 0; i < s.data.size(); i += 2) s.data[i + 1] = 0x20;  // 8192
    testsupport::WriteHostFile(dir_.path() + "/a.wav", testsupport::MakeWave(s));
    ASSERT_TRUE(DSInit(nullptr, 22050, 8, 1));
  }
  void TearDown() override {
    DSRelease();
    g_vecSound.clear();
    // After DSRelease the mixer must be closed.
    EXPECT_FALSE(AudioMixer::Get().IsOpen());
  }
  // Appends one description per (path, buffer count), all with flag 1 and the same volume, and
  // sizes g_vecSound to match descs_.
  void Describe(std::initializer_list<std::pair<const char*, int>> entries, int volume = 0) {
    for (auto& e : entries) {
      SOUNDDESC d;
      std::snprintf(d.szPath, sizeof d.szPath, "%s", e.first);
      d.nBufferCount = e.second;
      d.nVolume = volume;
      d.nFlag = 1;
      descs_.push_back(d);
    }
    g_vecSound.resize(descs_.size());
  }
  static bool Playing(DSSOUNDDATA& entry, int buffer) {
    DWORD status = 0;
    entry.lplpBuffer[buffer]->GetStatus(&status);
    return status & DSBSTATUS_PLAYING;
  }
  testsupport::ScopedTempDir dir_;
  testsupport::ManualAudio audio_{22050};
  cVector<SOUNDDESC> descs_;
};

// Each play uses buffer nNext and then advances it modulo 3: 1, 2, 0, 1. The fourth play restarts
// buffer 0.
TEST_F(SoundTableTest, PlaysTakeTheBuffersInTurn) {
  Describe({{"a.wav", 3}});
  EXPECT_EQ(DSLoadSoundTable(g_vecSound, descs_, 0), 1);
  DSSOUNDDATA& e = g_vecSound[0];
  ASSERT_EQ(e.nCount, 3);
  EXPECT_STREQ(e.szName, "a.wav");
  const int expected[] = {1, 2, 0, 1};
  for (int next : expected) {
    DSPlay(e, 0);
    EXPECT_EQ(e.nNext, next);
  }
  EXPECT_TRUE(Playing(e, 0) && Playing(e, 1) && Playing(e, 2));
  // Three buffers of the same samples sound together.
  const auto out = audio_.Render(10);
  // Three buffers play the same samples at once, so the first frame is about 3 × 8192.
  EXPECT_NEAR(out[0], 3 * 8192, 8);
}

TEST_F(SoundTableTest, OneBufferRestartsFromTheBeginning) {
  Describe({{"a.wav", 1}});
  DSLoadSoundTable(g_vecSound, descs_, 0);
  DSSOUNDDATA& e = g_vecSound[0];
  DSPlay(e, 0);
  audio_.Render(2000);
  DWORD position = 0;
  e.lplpBuffer[0]->GetCurrentPosition(&position, nullptr);
  // The position is in bytes: 2000 frames × 2 bytes = 4000.
  EXPECT_EQ(position, 4000u);
  // With a single buffer, a play while it is sounding rewinds it to 0, and the next frame is the
  // first sample again.
  DSPlay(e, 0);
  e.lplpBuffer[0]->GetCurrentPosition(&position, nullptr);
  EXPECT_EQ(position, 0u);
  EXPECT_NEAR(audio_.Render(1)[0], 8192, 4);
}

TEST_F(SoundTableTest, VolumesAreClampedAndRelative) {
  // Every buffer starts at the description's volume of -300.
  Describe({{"a.wav", 2}}, -300);
  DSLoadSoundTable(g_vecSound, descs_, 0);  // the table's own volume
  DSSOUNDDATA& e = g_vecSound[0];
  EXPECT_EQ(DSGetVolume(e, 1), -300);
  struct Case {
    int volume, relative, result;
  } cases[] = {{-12000, 0, -10000}, {500, 0, 0}, {-300, 0, -300}, {-1000, 1, -1300}, {-20000, 1, -10000}};
  for (const Case& c : cases) {
    EXPECT_EQ(DSSetVolume(e, 0, c.volume, c.relative), c.result);
    EXPECT_EQ(DSGetVolume(e, 0), c.result);
  }
  // Index 2 does not exist in a two-buffer entry, so both calls return 0.
  EXPECT_EQ(DSSetVolume(e, 2, -100, 0), 0);  // no such buffer
  EXPECT_EQ(DSGetVolume(e, 2), 0);
  // A given volume wins over the description's.
  DSRelease();
  ASSERT_TRUE(DSInit(nullptr, 22050, 8, 1));
  g_vecSound.clear();
  g_vecSound.resize(1);
  DSLoadSoundTable(g_vecSound, descs_, -800);
  EXPECT_EQ(DSGetVolume(g_vecSound[0], 1), -800);
}

TEST_F(SoundTableTest, AFailedLoadStaysSilentAndIsNotTriedAgain) {
  Describe({{"missing.wav", 2}, {"a.wav", 1}});
  DSLoadSoundTable(g_vecSound, descs_, 0);
  DSSOUNDDATA& bad = g_vecSound[0];
  // The failed entry keeps its buffer array but has nCount 0, so plays neither advance nNext nor
  // reach the mixer.
  EXPECT_NE(bad.lplpBuffer, nullptr);
  EXPECT_EQ(bad.nCount, 0);
  DSPlay(bad, 0);
  EXPECT_EQ(bad.nNext, 0);
  EXPECT_TRUE(AudioMixer::Get().PlayRecords().empty());
  const auto bytes = testsupport::ReadHostFile(dir_.path() + "/report.txt");
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("missing.wav の読み込みに失敗しました！"), std::string::npos);
  // Loaded entries are skipped by a later load.
  LPDIRECTSOUNDBUFFER first = g_vecSound[1].lplpBuffer[0];
  DSLoadSoundTable(g_vecSound, descs_, 0);
  EXPECT_EQ(g_vecSound[1].lplpBuffer[0], first);
}

// Four buffers let the advance of nNext, taken modulo 4, count up to three plays from one call;
// the table fixes how many plays each pair of input bits and axis count gives.
TEST_F(SoundTableTest, CursorSoundsForEachAxisMoved) {
  Describe({{"a.wav", 4}});
  DSLoadSoundTable(g_vecSound, descs_, 0);
  struct Case {
    WORD input;
    int axes;
    int plays;
  } cases[] = {{0x1, 1, 1}, {0x4, 1, 0}, {0x8, 2, 1}, {0x2 | 0x4, 3, 2}, {0x0, 3, 0}, {0x3, 2, 0}};
  for (const Case& c : cases) {
    const int before = g_vecSound[0].nNext;
    PlayCursorSound(c.input, c.axes, 0);
    EXPECT_EQ((g_vecSound[0].nNext - before + 4) % 4, c.plays) << c.input << " " << c.axes;
  }
  // The table has no entry at index 5; the call must only return.
  PlayCursorSound(0x1, 1, 5);  // beyond the table: nothing
}

// The factory returns no output, so DSInit fails. The table still loads with result 1 but without
// buffers, and play and volume calls do nothing. The factory is reset afterwards for later tests.
TEST(SoundNoDeviceTest, EverythingIsQuietlyNothing) {
  SetAudioOutputFactory([] { return std::unique_ptr<AudioOutput>(); });
  EXPECT_FALSE(DSInit(nullptr, 22050, 8, 1));
  EXPECT_FALSE(DSIsRunning());
  cVector<DSSOUNDDATA> table(2);
  cVector<SOUNDDESC> descs(2);
  EXPECT_EQ(DSLoadSoundTable(table, descs, 0), 1);
  EXPECT_EQ(table[0].lplpBuffer, nullptr);
  DSPlay(table[0], 0);
  EXPECT_EQ(DSSetVolume(table[0], 0, -100, 0), 0);
  DSRelease();
  SetAudioOutputFactory(nullptr);
}

}  // namespace

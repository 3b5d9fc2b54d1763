// The editor configuration, window placements and the property-sheet scale:
// stored layouts of the current and older versions, clamping of placements to
// the screen, the tied visibility of the palette windows and the reuse rule
// of the sheet scales.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/editconfig.h"
#include "data/record.h"
#include "tests/data/stored_layout_util.h"

using paltest::AddBasePart;
using paltest::ByteVec;
using paltest::Member;
using paltest::ReadRecordBytes;
using paltest::RecordBytes;
using testsupport::Bytes;

namespace {

// These are the screen size TestScreen hands out; the placement tests expect coordinates clamped
// to these values.
int g_screenWidth = 1920;
int g_screenHeight = 1080;
bool TestScreen(int* width, int* height) {
  *width = g_screenWidth;
  *height = g_screenHeight;
  return true;
}

class EditConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
    // Placements are clamped against the size TestScreen reports. TearDown removes the source
    // again.
    SetFullScreenSizeSource(TestScreen);
  }
  void TearDown() override { SetFullScreenSizeSource(nullptr); }
};

// A stored placement as a program of `version` wrote it.
void AddWindowPos(Bytes& b, DWORD version, uint32_t valid, int32_t x, int32_t y, int32_t w, int32_t h,
                  uint32_t visible) {
  // A placement is six four-byte raw members and no strings, passed to AddBasePart with the
  // writer's version.
  AddBasePart(b, {{4, 72, valid}, {4, 0, x}, {4, 0, y}, {4, 0, w}, {4, 0, h}, {4, 122, visible}}, version, {});
}

// The stored configuration members (raw, then strings) with their versions.
struct ConfigFile {
  // These defaults mirror a new cEditConfig, so ConfigFile().Make(981) must equal its written
  // bytes, as DefaultsAndStoredLayout checks.
  uint32_t newStagePalette = 1, pages[3] = {0, 0, 0}, resizeX = 0, resizeY = 0;
  uint32_t editPlaced = 0, editBefore = 1, autoWorld = 1, convUseTrans = 1, convTrans = 0;
  uint32_t replaceLine = 0, lineIn = 1, lineOut = 15, overwrite = 0;
  std::string lastStage, templ = "data\\stg4\\Default.stg4_***", paletteFile, outFolder = "bmp\\convert";

  std::vector<Member> Raw(DWORD version) const {
    std::vector<Member> r;
    // Versions 288 to 783 carry two extra raw members that cEditConfig does not keep. The
    // OlderFiles cases at 288, 783 and 784 cover both edges of that range.
    if (version >= 288 && version <= 783) {
      r.push_back({4, 0, 77});
      r.push_back({4, 0, 78});
    }
    // The middle numbers match the versions at which the OlderFiles cases see each member first
    // read: the palette at 130, pages at 95, resize directions at 198 and converter lines at 87.
    r.push_back({4, 130, newStagePalette});
    for (uint32_t p : pages) r.push_back({4, 95, p});
    r.push_back({4, 198, resizeX});
    r.push_back({4, 198, resizeY});
    // The kept raw members number 1 + 3 + 2 + 5 + 3 + 1 = 15, the count DefaultsAndStoredLayout
    // expects.
    for (uint32_t v : {editPlaced, editBefore, autoWorld, convUseTrans, convTrans}) r.push_back({4, 0, v});
    for (uint32_t v : {replaceLine, lineIn, lineOut}) r.push_back({4, 87, v});
    r.push_back({4, 0, overwrite});
    return r;
  }
  std::vector<std::string> Strings(DWORD version) const {
    std::vector<std::string> s;
    // Files up to 128 start with a string the current layout lacks, and version 130 alone holds
    // one more after the palette file. The reader must pass both to reach the output folder, which
    // every OlderFiles case checks.
    if (version <= 128) s.push_back("old");
    if (version >= 73) s.push_back(lastStage);
    if (version >= 130) {
      s.push_back(templ);
      s.push_back(paletteFile);
    }
    if (version == 130) s.push_back("dropped");
    s.push_back(outFolder);
    return s;
  }
  ByteVec Make(DWORD version, const std::vector<std::vector<int32_t>>& windows = {}) const {
    Bytes b;
    b.u32(version);
    AddBasePart(b, Raw(version), version, Strings(version));
    // Placements follow only from 130. Each of the kWindowPosCount slots gets either the given row
    // or an invalid, visible placement, which matches a new cEdWindowPos.
    if (version >= 130) {
      for (int i = 0; i < kWindowPosCount; ++i) {
        if (static_cast<size_t>(i) < windows.size()) {
          const auto& w = windows[static_cast<size_t>(i)];
          // A window row lists valid, x, y, width, height and visible, in that order.
          AddWindowPos(b, version, static_cast<uint32_t>(w[0]), w[1], w[2], w[3], w[4],
                       static_cast<uint32_t>(w[5]));
        } else {
          AddWindowPos(b, version, 0, 0, 0, 0, 0, 1);
        }
      }
    }
    return b.data();
  }
};

TEST_F(EditConfigTest, DefaultsAndStoredLayout) {
  cEditConfig config;
  EXPECT_EQ(config.RawMemberCount(), 15u);
  EXPECT_EQ(config.StringMemberCount(), 4u);
  EXPECT_EQ(config.m_nNewStagePalette, 1u);
  EXPECT_STREQ(config.m_strNewStageTemplate.c_str(), "data\\stg4\\Default.stg4_***");
  EXPECT_STREQ(config.m_strConvOutputFolder.c_str(), "bmp\\convert");
  for (const auto& pos : config.m_WindowPos) {
    EXPECT_EQ(pos.m_bValid, 0u);
    EXPECT_EQ(pos.m_bVisible, 1u);
  }
  EXPECT_EQ(RecordBytes(config), ConfigFile().Make(981));

  ConfigFile file;
  file.newStagePalette = 3;
  file.pages[1] = 2;
  file.resizeX = 1;
  file.resizeY = 1;
  file.lineOut = 12;
  file.lastStage = "data\\stg4\\ステージ1.stg4_981";
  file.paletteFile = "a.plt4";
  const ByteVec bytes = file.Make(981, {{1, 10, 20, 640, 480, 1}, {1, 5, 6, 256, 64, 0}});
  cEditConfig back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes));
  EXPECT_EQ(back.m_nNewStagePalette, 3u);
  EXPECT_EQ(back.m_aDataWindowPage[1], 2u);
  EXPECT_EQ(back.m_nResizeDirX, 1u);
  EXPECT_EQ(back.m_nConvLineOut, 12u);
  EXPECT_STREQ(back.m_strLastStage.c_str(), "data\\stg4\\ステージ1.stg4_981");
  EXPECT_EQ(back.m_WindowPos[kWinMain].m_nWidth, 640);
  // The second row, stored hidden, is the common block palette.
  EXPECT_EQ(back.m_WindowPos[kWinCommonBlock].m_bVisible, 0u);
  // The common character and item palettes follow the common block palette.
  EXPECT_EQ(back.m_WindowPos[kWinCommonChara].m_bVisible, 0u);
  EXPECT_EQ(back.m_WindowPos[kWinCommonItem].m_bVisible, 0u);
  // Written back as read, with the tie applied.
  EXPECT_EQ(RecordBytes(back), file.Make(981, {{1, 10, 20, 640, 480, 1},
                                               {1, 5, 6, 256, 64, 0},
                                               {0, 0, 0, 0, 0, 1},
                                               {0, 0, 0, 0, 0, 0},
                                               {0, 0, 0, 0, 0, 1},
                                               {0, 0, 0, 0, 0, 0}}));
}

TEST_F(EditConfigTest, OlderFiles) {
  struct Case {
    DWORD version;
    bool lastStage, newStage, pages, resize, converterLines, windows;
  } cases[] = {
      {72, false, false, false, false, false, false},  {73, true, false, false, false, false, false},
      {87, true, false, false, false, true, false},    {95, true, false, true, false, true, false},
      {129, true, false, true, false, true, false},    {130, true, true, true, false, true, true},
      {197, true, true, true, false, true, true},      {198, true, true, true, true, true, true},
      {288, true, true, true, true, true, true},       {783, true, true, true, true, true, true},
      {784, true, true, true, true, true, true},
  };
  // The same values are written for every version. Each flag says whether its value must survive;
  // a member not yet stored keeps its default instead (palette 1, page 0, line-in 1).
  for (const auto& c : cases) {
    ConfigFile file;
    file.newStagePalette = 2;
    file.pages[2] = 4;
    file.resizeX = 1;
    file.lineIn = 9;
    file.lastStage = "last";
    file.templ = "templ";
    file.outFolder = "out";
    // Only the main window's row is given. Before 130 no placements are stored, so main stays
    // invalid at x 0.
    const ByteVec bytes = file.Make(c.version, {{1, 33, 44, 55, 66, 1}});
    cEditConfig config;
    ASSERT_TRUE(ReadRecordBytes(config, bytes)) << c.version;
    // Version 72 stores no last-stage string yet.
    EXPECT_EQ(config.m_strLastStage == "last", c.lastStage) << c.version;
    EXPECT_EQ(config.m_nNewStagePalette, c.newStage ? 2u : 1u) << c.version;
    EXPECT_EQ(config.m_strNewStageTemplate == "templ", c.newStage) << c.version;
    EXPECT_EQ(config.m_aDataWindowPage[2], c.pages ? 4u : 0u) << c.version;
    // Files before resize directions were stored read them as 0.
    EXPECT_EQ(config.m_nResizeDirX, c.resize ? 1u : 0u) << c.version;
    EXPECT_EQ(config.m_nConvLineIn, c.converterLines ? 9u : 1u) << c.version;
    EXPECT_STREQ(config.m_strConvOutputFolder.c_str(), "out") << c.version;
    EXPECT_EQ(config.m_WindowPos[kWinMain].m_bValid, c.windows ? 1u : 0u) << c.version;
    EXPECT_EQ(config.m_WindowPos[kWinMain].m_nX, c.windows ? 33 : 0) << c.version;
    // Visibility is 1 in every case, whether stored or default.
    EXPECT_EQ(config.m_WindowPos[kWinMain].m_bVisible, 1u) << c.version;
  }
}

TEST_F(EditConfigTest, ResizeDirectionsOfFilesBefore198AreZeroWhateverTheRecordHeld) {
  cEditConfig config;
  config.m_nResizeDirX = 1;
  config.m_nResizeDirY = 1;
  // Reading a 150 file sets both directions to 0 instead of leaving the 1 set above, since files
  // before 198 lack them.
  ASSERT_TRUE(ReadRecordBytes(config, ConfigFile().Make(150)));
  EXPECT_EQ(config.m_nResizeDirX, 0u);
  EXPECT_EQ(config.m_nResizeDirY, 0u);
}

TEST_F(EditConfigTest, WritingTiesThePaletteWindowsVisibility) {
  cEditConfig config;
  config.m_WindowPos[kWinStageBlock].m_bVisible = 0;
  config.m_WindowPos[kWinStageChara].m_bVisible = 1;
  config.m_WindowPos[kWinStageItem].m_bVisible = 1;
  config.m_WindowPos[kWinCommonBlock].m_bVisible = 1;
  config.m_WindowPos[kWinCommonChara].m_bVisible = 0;
  config.m_WindowPos[kWinMain].m_bVisible = 0;
  // Writing changes config itself: its visibilities are checked after RecordBytes and already hold
  // the tied values.
  const ByteVec bytes = RecordBytes(config);
  cEditConfig back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes));
  // Stage character and item follow the stage block, so 1 becomes 0. The common character follows
  // the common block, so 0 becomes 1. Main keeps its own 0.
  const uint32_t expected[kWindowPosCount] = {0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1};
  for (int i = 0; i < kWindowPosCount; ++i) {
    EXPECT_EQ(config.m_WindowPos[i].m_bVisible, expected[i]) << i;
    EXPECT_EQ(back.m_WindowPos[i].m_bVisible, expected[i]) << i;
  }
}

TEST_F(EditConfigTest, PlacementsAreKeptOnTheScreen) {
  struct Case {
    int32_t x, y;
    int32_t readX, readY;
  } cases[] = {{-50, 10, 0, 10},     {3000, 2000, 1920, 1080}, {1920, 1080, 1920, 1080},
               {100, -1, 100, 0},    {INT32_MIN, INT32_MAX, 0, 1080}};
  // X and Y are each clamped into 0 up to the screen width or height, whatever the window's size.
  // For example, -50 becomes 0 and 3000 becomes 1920. The edge itself, 1920 by 1080, is allowed,
  // and the extremes of int32 clamp to the bounds.
  for (const auto& c : cases) {
    Bytes b;
    b.u32(981);
    AddWindowPos(b, 981, 1, c.x, c.y, 300, 200, 1);
    cEdWindowPos pos;
    ASSERT_TRUE(ReadRecordBytes(pos, b.data()));
    EXPECT_EQ(pos.m_nX, c.readX) << c.x;
    EXPECT_EQ(pos.m_nY, c.readY) << c.y;
    // Width is left as stored.
    EXPECT_EQ(pos.m_nWidth, 300);
  }
  // Without a screen to ask, only negative positions are repaired.
  SetFullScreenSizeSource(nullptr);
  Bytes b;
  b.u32(981);
  AddWindowPos(b, 981, 1, 5000, -3, 300, 200, 1);
  cEdWindowPos pos;
  ASSERT_TRUE(ReadRecordBytes(pos, b.data()));
  EXPECT_EQ(pos.m_nX, 5000);
  EXPECT_EQ(pos.m_nY, 0);
}

TEST_F(EditConfigTest, WindowPosSetAndDefaults) {
  cEdWindowPos pos;
  EXPECT_EQ(pos.RawMemberCount(), 6u);
  EXPECT_EQ(pos.m_bValid, 0u);
  EXPECT_EQ(pos.m_bVisible, 1u);
  pos.m_bVisible = 0;
  // Set marks the placement valid and fills the four coordinates but leaves visibility as it was.
  pos.Set(1, 2, 3, 4);
  EXPECT_EQ(pos.m_bValid, 1u);
  EXPECT_EQ(pos.m_nX, 1);
  EXPECT_EQ(pos.m_nY, 2);
  EXPECT_EQ(pos.m_nWidth, 3);
  EXPECT_EQ(pos.m_nHeight, 4);
  EXPECT_EQ(pos.m_bVisible, 0u);
  Bytes b;
  b.u32(981);
  AddWindowPos(b, 981, 1, 1, 2, 3, 4, 0);
  EXPECT_EQ(RecordBytes(pos), b.data());
}

TEST_F(EditConfigTest, DamagedFileFails) {
  const ByteVec good = ConfigFile().Make(981);
  // The file is cut after 8 bytes, after 70, 30 bytes before the end and one byte before the end.
  // Every cut must make reading fail rather than leave a partial configuration reported as read.
  for (size_t cut : {size_t{8}, size_t{70}, good.size() - 30, good.size() - 1}) {
    cEditConfig config;
    EXPECT_FALSE(ReadRecordBytes(config, ByteVec(good.begin(), good.begin() + static_cast<long>(cut)))) << cut;
  }
}

TEST_F(EditConfigTest, SheetSizeLayoutAndReuse) {
  cEdSheetSize size;
  size.m_nOsMajor = 6;
  size.m_nOsMinor = 1;
  size.m_strFontFace = "Meiryo UI";
  size.m_nFontWidth = 0;
  size.m_nFontHeight = 0xFFFFFFF4;
  size.m_dRateX = 1.25;
  size.m_dRateY = 0.5;
  Bytes b;
  // After the version, the raw count 6 covers major, minor, width, height and the two eight-byte
  // rates. Then one string follows, the font face.
  b.u32(981).u32(6).u32(6).u32(1).u32(0).u32(0xFFFFFFF4).f64(1.25).f64(0.5).u32(1).str("Meiryo UI");
  const ByteVec bytes = b.data();
  EXPECT_EQ(RecordBytes(size), bytes);
  cEdSheetSize back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes));
  EXPECT_EQ(back.m_dRateX, 1.25);
  EXPECT_STREQ(back.m_strFontFace.c_str(), "Meiryo UI");

  struct Case {
    DWORD version, major, minor;
    const char* face;
    DWORD width, height;
    bool current;
  } cases[] = {
      {981, 6, 1, "Meiryo UI", 0, 0xFFFFFFF4, true},   {874, 6, 1, "Meiryo UI", 0, 0xFFFFFFF4, true},
      {873, 6, 1, "Meiryo UI", 0, 0xFFFFFFF4, false},  {981, 6, 2, "Meiryo UI", 0, 0xFFFFFFF4, false},
      {981, 10, 1, "Meiryo UI", 0, 0xFFFFFFF4, false}, {981, 6, 1, "MS UI Gothic", 0, 0xFFFFFFF4, false},
      {981, 6, 1, "Meiryo UI", 1, 0xFFFFFFF4, false},  {981, 6, 1, "Meiryo UI", 0, 12, false},
  };
  // The scale is reused only when the version is at least 874 and the OS version, face and font
  // size all match. Version 873, minor 2, major 10, another face, width 1 and height 12 each fail.
  for (const auto& c : cases) {
    EXPECT_EQ(back.IsCurrentFor(c.version, c.major, c.minor, c.face, c.width, c.height), c.current)
        << c.version << " " << c.face;
  }
}

}  // namespace

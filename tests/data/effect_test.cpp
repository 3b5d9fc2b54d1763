// Effect records and the effect kind tables.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/effect.h"
#include "tests/data/database_test_util.h"
#include "tests/support/temp_dir.h"

using dbtest::ReadRecordBytes;
using dbtest::RecordBytes;
using testsupport::Bytes;

namespace {

class EffectTest : public ::testing::Test {
 protected:
  // The record version is reset around each test, since ReadRecordBytes sets the global file
  // version from the bytes.
  void SetUp() override { SetRecordVersion(kDataVersion, false); }
  void TearDown() override { SetRecordVersion(kDataVersion, false); }
};

// A character or screen effect: two raw members (the kind, then the five
// parameters as one member), one string.
Bytes KindEffectBytes(DWORD version, int kind, const std::array<int, 5>& params) {
  Bytes b;
  // The five parameters count as one raw member, so the raw count is 2 for six integers.
  b.u32(version).u32(2).i32(kind);
  for (int p : params) b.i32(p);
  b.u32(1).str("fx");
  return b;
}

Bytes EffectBytes(DWORD version, int flag, int frames) {
  Bytes b;
  b.u32(version);
  // From 151 the same-as-file flag is a fourth raw member ahead of width, height and enlarge.
  if (version >= 151) {
    b.u32(4).i32(flag);
  } else {
    b.u32(3);
  }
  b.i32(48).i32(16).i32(1).u32(2).str("爆発").str("bmp\\effect\\a.bmp").u32(static_cast<uint32_t>(frames));
  // Each frame is its own record: a raw count of 2, frame i + 3, time 2, and no strings.
  for (int i = 0; i < frames; ++i) b.u32(2).i32(i + 3).i32(2).u32(0);
  return b;
}

}  // namespace

TEST_F(EffectTest, Defaults) {
  cEdEffect effect;
  EXPECT_EQ(effect.m_nWidth, 32);
  EXPECT_EQ(effect.m_nHeight, 32);
  EXPECT_EQ(effect.m_bEnlarge, 0);
  EXPECT_EQ(effect.m_bSameAsFile, 0);
  ASSERT_EQ(effect.m_vecFrame.size(), 1u);
  // A new effect holds one frame, with frame 0 and time 1.
  EXPECT_EQ(effect.m_vecFrame[0].m_nFrame, 0);
  EXPECT_EQ(effect.m_vecFrame[0].m_nTime, 1);

  cEdCharaEffect chara;
  cEdScrEffect screen;
  // Both kinds start at 1; kind 0 is the empty row of the parameter tables.
  EXPECT_EQ(chara.m_nKind, 1);
  EXPECT_EQ(screen.m_nKind, 1);
  for (int i = 0; i < kEffectParamCount; ++i) {
    EXPECT_EQ(chara.m_nParam[i], 0);
    EXPECT_EQ(screen.m_nParam[i], 0);
  }
}

TEST_F(EffectTest, GoldenBytes) {
  cEdEffect effect;
  effect.m_bSameAsFile = 1;
  effect.m_nWidth = 48;
  effect.m_nHeight = 16;
  effect.m_bEnlarge = 1;
  effect.m_sName = "爆発";
  effect.m_sPath = "bmp\\effect\\a.bmp";
  effect.m_vecFrame.resize(2);
  int frame = 3;
  for (cEdEffectFrame& f : effect.m_vecFrame) {
    f.m_nFrame = frame++;
    f.m_nTime = 2;
  }
  // Frames 3 and 4, each with time 2, as EffectBytes writes them for two frames.
  EXPECT_EQ(RecordBytes(effect), EffectBytes(981, 1, 2).data());

  cEdScrEffect screen;
  screen.m_nKind = 12;
  const std::array<int, 5> params = {10, 1500, 5, -320, -240};
  for (int i = 0; i < 5; ++i) screen.m_nParam[i] = params[i];
  screen.m_sName = "fx";
  EXPECT_EQ(RecordBytes(screen), KindEffectBytes(981, 12, params).data());
}

TEST_F(EffectTest, EffectFramesAndFlagOfOlderFiles) {
  struct Case {
    DWORD version;
    int frames;
    int flag;
  };
  // A 150 file stores no flag. 152 stores it but it reads as 0, and 153 keeps it. 981 with zero
  // frames checks the empty list.
  const Case cases[] = {{150, 1, 0}, {152, 2, 0}, {153, 2, 1}, {981, 0, 1}};
  for (const Case& c : cases) {
    cEdEffect effect;
    ASSERT_TRUE(ReadRecordBytes(effect, EffectBytes(c.version, 1, c.frames))) << c.version;
    EXPECT_EQ(effect.m_bSameAsFile, c.flag) << c.version;
    EXPECT_EQ(effect.m_nWidth, 48);
    EXPECT_EQ(effect.m_nHeight, 16);
    EXPECT_EQ(effect.m_bEnlarge, 1);
    EXPECT_EQ(effect.m_sPath, "bmp\\effect\\a.bmp");
    // A stored frame count of 0 gives no frames, not the default frame.
    ASSERT_EQ(effect.m_vecFrame.GetSize(), c.frames) << c.version;
    for (int i = 0; i < c.frames; ++i) EXPECT_EQ(effect.m_vecFrame[i].m_nFrame, i + 3);
  }
}

TEST_F(EffectTest, ParametersAddedIn511TakeTheirDefaults) {
  struct Case {
    bool screen;
    DWORD version;
    int kind;
    std::array<int, 5> stored;
    std::array<int, 5> expected;
  };
  const Case cases[] = {
      // character effects: wave coarseness (kinds 4, 5) and circle coarseness (10)
      {false, 510, 4, {5, 0, 32, 2, 0}, {5, 0, 32, 2, 2}},
      {false, 511, 4, {5, 0, 32, 2, 0}, {5, 0, 32, 2, 0}},
      {false, 300, 5, {7, 1, 2, 3, 9}, {7, 1, 2, 3, 2}},
      {false, 300, 10, {5, 32, 0, 0, 7}, {5, 32, 0, 2, 7}},
      {false, 300, 0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {false, 300, 2, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      // screen effects: wave coarseness (6, 7) and circle coarseness (10)
      {true, 300, 6, {10, 0, 640, 4, 0}, {10, 0, 640, 4, 8}},
      {true, 300, 7, {10, 0, 480, 4, 0}, {10, 0, 480, 4, 10}},
      {true, 300, 10, {10, 640, 0, 0, 3}, {10, 640, 0, 8, 3}},
      {true, 510, 4, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {true, 300, 0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {true, 511, 10, {10, 640, 0, 0, 3}, {10, 640, 0, 0, 3}},
  };
  // Before 511, the coarseness parameter is overwritten whatever was stored, only for character
  // kinds 4, 5 and 10 and screen kinds 6, 7 and 10. For example, the 9 of character kind 5 becomes
  // 2. From 511, or for other kinds, the stored values stand.
  for (const Case& c : cases) {
    const Bytes bytes = KindEffectBytes(c.version, c.kind, c.stored);
    std::array<int, 5> got{};
    int kind = -1;
    if (c.screen) {
      cEdScrEffect e;
      ASSERT_TRUE(ReadRecordBytes(e, bytes));
      kind = e.m_nKind;
      for (int i = 0; i < 5; ++i) got[i] = e.m_nParam[i];
    } else {
      cEdCharaEffect e;
      ASSERT_TRUE(ReadRecordBytes(e, bytes));
      kind = e.m_nKind;
      for (int i = 0; i < 5; ++i) got[i] = e.m_nParam[i];
    }
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(got, c.expected) << (c.screen ? "screen" : "chara") << " v" << c.version << " kind " << c.kind;
  }
}

TEST_F(EffectTest, KindTablesShape) {
  // It counts entries up to the first empty string, so each table must end with one.
  auto countNames = [](const char* const* names) {
    int n = 0;
    while (names[n][0] != '\0') ++n;
    return n;
  };
  // Each name table and its note table have the same length.
  EXPECT_EQ(countNames(CharaEffectKindNames), 16);
  EXPECT_EQ(countNames(CharaEffectKindNotes), 16);
  EXPECT_EQ(countNames(ScrEffectKindNames), 13);
  EXPECT_EQ(countNames(ScrEffectKindNotes), 13);
  EXPECT_STREQ(CharaEffectKindNames[0], "破裂");
  EXPECT_STREQ(CharaEffectKindNames[15], "ぼかし");
  EXPECT_STREQ(ScrEffectKindNames[0], "移動");
  EXPECT_STREQ(ScrEffectKindNames[12], "モザイク");
  EXPECT_STREQ(CharaEffectKindNotes[6], "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：巨大キャラには実行速度重視");
  EXPECT_STREQ(ScrEffectKindNotes[12], "Direct3D有効時：遅過ぎ\nDirect3D無効時：画面が16bit色以上だと遅過ぎ");

  // Row 0 (kind none) holds five empty descriptors; every used kind starts
  // with its run time.
  for (int i = 0; i < kEffectParamCount; ++i) {
    // Row 0 stands for kind none, so parameter rows are indexed by kind while the name tables
    // start at kind 1.
    for (const cEffectParamDesc& d : {CharaEffectParams[0][i], ScrEffectParams[0][i]}) {
      EXPECT_TRUE(d.m_sLabel.IsEmpty());
      EXPECT_EQ(d.m_nMin, 0);
      EXPECT_EQ(d.m_nMax, 0);
      EXPECT_EQ(d.m_nDefault, 0);
    }
  }
  for (int k = 1; k <= kCharaEffectKindCount; ++k) EXPECT_EQ(CharaEffectParams[k][0].m_sLabel, "実行時間(1/10s)");
  for (int k = 1; k <= kScrEffectKindCount; ++k) EXPECT_EQ(ScrEffectParams[k][0].m_sLabel, "実行時間(1/10s)");
  // Every default lies within its range.
  for (const auto& row : CharaEffectParams)
    for (const cEffectParamDesc& d : row) EXPECT_TRUE(d.m_nMin <= d.m_nDefault && d.m_nDefault <= d.m_nMax);
  for (const auto& row : ScrEffectParams)
    for (const cEffectParamDesc& d : row) EXPECT_TRUE(d.m_nMin <= d.m_nDefault && d.m_nDefault <= d.m_nMax);

  // The last rows.
  const cEffectParamDesc& blur = CharaEffectParams[16][2];
  // CharaEffectParams[16] is the blur named at CharaEffectKindNames[15], and ScrEffectParams[13]
  // is the mosaic at ScrEffectKindNames[12].
  EXPECT_EQ(blur.m_sLabel, "終了強度");
  EXPECT_EQ(blur.m_nMax, 4);
  EXPECT_EQ(blur.m_nDefault, 4);
  const cEffectParamDesc& mosaic = ScrEffectParams[13][2];
  EXPECT_EQ(mosaic.m_sLabel, "終了強度");
  EXPECT_EQ(mosaic.m_nMax, 240);
  EXPECT_EQ(mosaic.m_nDefault, 60);
  const cEffectParamDesc& lensY = ScrEffectParams[12][4];
  EXPECT_EQ(lensY.m_sLabel, "ズレY(dot)");
  EXPECT_EQ(lensY.m_nMin, -240);
  // A kind may leave a parameter slot unused, with an empty label, as the third slot of row 6
  // does.
  EXPECT_TRUE(CharaEffectParams[6][2].m_sLabel.IsEmpty());
}

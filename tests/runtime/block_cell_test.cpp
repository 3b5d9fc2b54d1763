#include <gtest/gtest.h>

#include "runtime/frame_source.h"
#include "runtime_fixture.h"

namespace {

class BlockCellTest : public RuntimeTest {};

TEST_F(BlockCellTest, HitKindByFaction) {
  cBlockCell cell;
  cell.m_Block.m_nHitType = 1;
  cell.m_Block.m_nIgnoreFaction = 2;
  const struct {
    int faction, kind;
  } cases[] = {{0, 1}, {1, 1}, {2, 0}, {3, 1}, {7, 1}, {255, 1}};
  for (const auto& t : cases) EXPECT_EQ(cell.GetHitKind(t.faction), t.kind) << t.faction;
  cell.m_Block.m_nHitType = 2;
  cell.m_Block.m_nIgnoreFaction = 255;
  EXPECT_EQ(cell.GetHitKind(0), 2);
}

TEST_F(BlockCellTest, AppearanceConditionsAndTheLatch) {
  cBlockCell cell;
  cell.m_Block.m_nHitType = 1;
  cCond cond;
  cond.m_nKind = kCondStageVar;
  cond.m_nVarIndex = 3;
  cond.m_nValue = 1;
  cond.m_nCompare = 0;
  cell.m_Block.m_vCond.push_back(cond);
  EXPECT_EQ(cell.GetHitKind(1), 0);
  scene->m_vecStageVar[3] = 1;
  EXPECT_EQ(cell.GetHitKind(1), 1);
  EXPECT_EQ(cell.m_bLatch, 1);
  // Without the once flag the block follows the variable.
  scene->m_vecStageVar[3] = 0;
  EXPECT_EQ(cell.GetHitKind(1), 0);
  // With it, the block stays once the conditions held.
  cell.m_Block.m_bCondLatch = 1;
  scene->m_vecStageVar[3] = 1;
  EXPECT_EQ(cell.GetHitKind(1), 1);
  scene->m_vecStageVar[3] = 0;
  EXPECT_EQ(cell.GetHitKind(1), 1);
  // A judge type of 2 or more never holds.
  cBlockCell odd;
  odd.m_Block.m_vCond.push_back(cond);
  odd.m_Block.m_nCondType = 2;
  scene->m_vecStageVar[3] = 1;
  EXPECT_EQ(odd.GetHitKind(1), 0);
}

class FrameSourceTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    for (int i = 0; i < kSheetCount; ++i) {
      sheets[i] = DDSURFACEDATA{};
      sheets[i].nWidth = 640;
      sheets[i].nHeight = 480;
      g_Sheets.m_lpSheet[i] = &sheets[i];
    }
  }
  void TearDown() override {
    g_Sheets = cSheetTable();
    g_Database.m_vecCharaExcBmp.clear();
    RuntimeTest::TearDown();
  }
  DDSURFACEDATA sheets[kSheetCount];
};

TEST_F(FrameSourceTest, CellsOfTheStandardSheets) {
  cFrameSource fs;
  BuildFrameSource(fs, 0, 0, 31, 0, nullptr, 0);
  EXPECT_EQ(fs.m_nSrcX, 64);
  EXPECT_EQ(fs.m_nSrcY, 32);
  EXPECT_EQ(fs.m_lpDisplay, &sheets[2]);
  EXPECT_EQ(fs.m_lpEffect, &sheets[3]);
  BuildFrameSource(fs, 2, 3, 31, 0, nullptr, 0);
  EXPECT_EQ(fs.m_nSrcX, 64);
  EXPECT_EQ(fs.m_nSrcY, 32);
  EXPECT_EQ(fs.m_lpDisplay, &sheets[64]);
  BuildFrameSource(fs, 2, 2, 16, 0, nullptr, 3);
  EXPECT_EQ(fs.m_nSrcX, 64 + 96);
  EXPECT_EQ(fs.m_nSrcY, 32);
}

TEST_F(FrameSourceTest, CharacterSheetsByFacing) {
  cItem facing;
  facing.m_bFaceRight = 1;
  cFrameSource fs;
  BuildFrameSource(fs, 1, 1, 17, 2, &facing, 1);  // group 1, row 2
  EXPECT_EQ(fs.m_lpDisplay, &sheets[4 + 2 + 1]);
  EXPECT_EQ(fs.m_lpDisplayMirror, &sheets[4 + 2]);
  EXPECT_EQ(fs.m_lpEffect, &sheets[22 + 2 + 1]);
  EXPECT_EQ(fs.m_lpScaledFront, fs.m_lpEffect);
  EXPECT_EQ(fs.m_nSrcX, 96);
  EXPECT_EQ(fs.m_nSrcY, 64);
  // Outside its sheet: the first kind-1 sheet at (0, 0).
  BuildFrameSource(fs, 1, 1, 17, 25, &facing, 0);
  EXPECT_EQ(fs.m_lpDisplay, &sheets[4]);
  EXPECT_EQ(fs.m_lpEffect, &sheets[22]);
  EXPECT_EQ(fs.m_nSrcX, 0);
  EXPECT_EQ(fs.m_nSrcY, 0);
  // Column group 8 (graphic 120 on) lies beyond the graphics a sheet can
  // hold and is drawn from the last group.
  BuildFrameSource(fs, 1, 1, 125, 0, &facing, 0);
  EXPECT_EQ(fs.m_lpDisplay, &sheets[4 + 14 + 1]);
  EXPECT_EQ(fs.m_nSrcY, 5 * 32);
  // Other modes take the facing from the frame: 20 and on face right.
  BuildFrameSource(fs, 0, 1, 3, 21, nullptr, 0);
  EXPECT_EQ(fs.m_lpDisplay, &sheets[5]);
  EXPECT_EQ(fs.m_nSrcX, 32);
  // DirectDraw stretching draws from the display copies.
  g_Sheets.m_bVideoStretch = 1;
  BuildFrameSource(fs, 1, 1, 3, 0, &facing, 0);
  EXPECT_EQ(fs.m_lpScaledFront, fs.m_lpDisplay);
  EXPECT_EQ(fs.m_lpScaledBack, fs.m_lpDisplayMirror);
}

TEST_F(FrameSourceTest, ExclusiveBitmaps) {
  DDSurfaceVector bmp;
  bmp.resize(8);
  g_Sheets.m_lpExcBmp = &bmp;
  g_Database.m_vecCharaExcBmp.resize(2);
  g_Database.m_vecCharaExcBmp[1].m_bGiant = 1;
  g_Database.m_vecCharaExcBmp[1].m_nGiantSize = 2;
  cItem facing;
  cFrameSource fs;
  BuildFrameSource(fs, 1, 4, 1, 17, &facing, 0);
  EXPECT_EQ(fs.m_lpDisplay, &bmp[0]);
  EXPECT_EQ(fs.m_lpDisplayMirror, &bmp[1]);
  EXPECT_EQ(fs.m_lpEffect, &bmp[2]);
  EXPECT_EQ(fs.m_nSrcX, 32);
  EXPECT_EQ(fs.m_nSrcY, 32);
  EXPECT_EQ(fs.m_bPrescaled, 0);
  // A prescaled bitmap of size 2 holds 8 frames a row: frame 9 is at (64, 64).
  BuildFrameSource(fs, 0, 4, 2, 9, nullptr, 0);
  EXPECT_EQ(fs.m_lpDisplay, &bmp[4]);
  EXPECT_EQ(fs.m_bPrescaled, 1);
  EXPECT_EQ(fs.m_nFactor, 2);
  EXPECT_EQ(fs.m_nSrcX, 64);
  EXPECT_EQ(fs.m_nSrcY, 64);
  // A bitmap that is not loaded gives no surfaces.
  BuildFrameSource(fs, 0, 4, 3, 0, nullptr, 0);
  EXPECT_EQ(fs.m_lpDisplay, nullptr);
}

}  // namespace

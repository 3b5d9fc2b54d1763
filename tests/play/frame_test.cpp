// The first frames of a small stage drawn through both drawing
// personalities (Direct3D and DirectDraw) in lockstep: blocks, the hero
// falling onto the floor, the status bar and the time counter.  The frames
// are pinned by hashes; set MIRELUNE_KEEP_FRAMES to a folder to keep the
// last frame of each personality as PNG.
#include <cstdint>
#include <string>

#include "block_sheet.h"
#include "frame_capture.h"
#include "play/db_prep.h"
#include "play_fixture.h"
#include "runtime/frame_source.h"
#include "runtime/shot.h"
#include "tests/media/dd_fixture.h"

namespace {

using playsheet::kGreen;
using playsheet::kKey;
using playsheet::kYellow;
constexpr DWORD kDigit = 0x3060F0;

using playframe::Fnv;
using playframe::ShownFrame;

class PlayFrameTest : public ddtest::DrawingLayerTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    for (DDSURFACEDATA* s : {&blocks, &word}) DDReleaseSurface(s);
    g_Sheets = cSheetTable();
    EndPlayScene(scene);
    DrawingLayerTest::TearDown();
  }
  cPlayScene* scene = nullptr;
  DDSURFACEDATA blocks{}, word{};
};

TEST_P(PlayFrameTest, FirstFramesOfASmallStage) {
  const int useD3D = GetParam();
  // Block sheet: graphic 1 a green square in a keyed border, graphic 2 a
  // yellow one (the hero).
  WriteBitmap("blocks.bmp", playsheet::BlockSheetImage());
  // Word sheet: time digits at y 160, each a blue bar as wide as its value.
  WriteBitmap("word.bmp", ddtest::MakeImage(320, 192, 24, [](int x, int y) {
                if (y < 160) return kKey;
                return (x % 32) <= 3 * (x / 32) + 2 && (y - 160) > 4 && (y - 160) < 28 ? kDigit : kKey;
              }));
  ASSERT_TRUE(DDInit(useD3D, nullptr, 640, 480, 32, 0, useD3D ? 1 : 0, 1, 60, 0, table, desc, kTableSize));
  DDSetTransmit(255, 0, 255);
  ASSERT_NO_FATAL_FAILURE(playsheet::LoadBlockSheet(blocks));
  ASSERT_EQ(DDCreateSurfaceFromFile(&word, "word.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);

  EmptySmallStage();
  g_Stage.m_dGravity = 0.5;
  g_Stage.m_nHitLevel = 1;
  g_Stage.m_bTimeLimit = 1;
  g_Stage.m_nTimeLimit = 75;
  g_Stage.m_bStatusWindow = 0;
  for (int x = 0; x < 20; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 13));
  for (int y = 10; y <= 12; ++y) g_Stage.m_vBlockMap.push_back(SolidBlock(12, y));
  cEdChara hero = PlacedChara(3, 5, 0);
  hero.m_nGraphicNo = 2;
  g_Stage.m_vCharaMap.push_back(hero);
  cEdItem item;
  item.m_nGraphicKind = 0;
  item.m_nGraphicNo = 1;
  item.m_nPosX = 16;
  item.m_nPosY = 12;
  g_Stage.m_vItemMap.push_back(item);
  g_PlayEnv = cPlayEnv();
  scene = new cPlayScene();
  g_lpPlayScene = scene;
  scene->m_lpWord = &word;
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  scene->m_nState = 2;

  std::vector<std::uint64_t> hashes;
  GfxFrame frame;
  g_vecHero.front().m_dFriction = 0;  // the walk below is an inertia that nothing slows
  for (int f = 1; f <= 3; ++f) {
    g_vecHero.front().m_dInertiaX = 1;
    scene->Play();
    frame = ShownFrame(useD3D);
    ASSERT_EQ(frame.width, 640);
    hashes.push_back(Fnv(frame.pixels));
  }
  // What the frame shows: the floor's tiles along row 13 (screen y 416), the
  // wall at column 12, the hero's yellow square near (96, 160), the time 75
  // in two digits centred in the field at (272, 24).
  EXPECT_EQ(frame.At(16, 416 + 16) & 0xFFFFFF, kGreen);
  EXPECT_EQ(frame.At(12 * 32 + 16, 11 * 32 + 16) & 0xFFFFFF, kGreen);
  EXPECT_EQ(frame.At(2, 416 + 2) & 0xFFFFFF, 0u);  // the keyed border shows the background
  EXPECT_EQ(frame.At(16 * 32 + 16, 12 * 32 + 16) & 0xFFFFFF, kGreen);  // the item at (16, 12)
  const cHero& h = g_vecHero.front();
  EXPECT_EQ(frame.At(h.m_rcScreen.m_nLeft + 16, h.m_rcScreen.m_nTop + 16) & 0xFFFFFF, kYellow);
  EXPECT_EQ(frame.At(288 + 2 + 7 * 0, 24 + 16) & 0xFFFFFF, kDigit);  // the 7 at x 288
  EXPECT_EQ(frame.At(272 + 2, 24 + 16) & 0xFFFFFF, 0u);             // the field's first place is empty
  playframe::KeepFrame(frame, useD3D ? "play_d3d" : "play_dd");
  // The hero falls a little every frame: three different frames.
  EXPECT_NE(hashes[0], hashes[1]);
  EXPECT_NE(hashes[1], hashes[2]);
  // Both personalities draw the same pixels.
  static const std::uint64_t kGolden[3] = {0xa22edafd3572c963ull, 0xbb38f8f2ee35b763ull, 0xf5ed324d2ef94963ull};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(hashes[static_cast<size_t>(i)], kGolden[i]) << "frame " << i + 1;
}

TEST_P(PlayFrameTest, DatabaseBitmapsPerEntry) {
  const int useD3D = GetParam();
  WriteBitmap("c.bmp", ddtest::MakeImage(64, 32, 24, [](int, int) { return kGreen; }));
  ASSERT_TRUE(DDInit(useD3D, nullptr, 640, 480, 32, 0, useD3D ? 1 : 0, 1, 60, 0, table, desc, kTableSize));
  g_Database.m_vecCharaExcBmp.resize(3);
  g_Database.m_vecCharaExcBmp[1].m_sPath = "c.bmp";
  g_Database.m_vecCharaExcBmp[2].m_sPath = "missing.bmp";
  g_Database.m_vecSwordType.resize(1);
  g_Database.m_vecSwordType[0].m_sBmpLeft = "c.bmp";
  g_Database.m_vecSwordType[0].m_sBmpRight = "c.bmp";
  g_Database.m_vecEffect.resize(2);
  g_Database.m_vecEffect[1].m_sPath = "c.bmp";
  scene = new cPlayScene();
  g_lpPlayScene = scene;
  DDSurfaceVector charas, swords, effects;
  DDSurfaceDescVector charaDescs, swordDescs, effectDescs;
  scene->LoadCharaExcBitmaps(charas, charaDescs);
  scene->LoadSwordBitmaps(swords, swordDescs);
  scene->LoadEffectBitmaps(effects, effectDescs);
  // Entry 0 of the character bitmaps and effects is "none": no surfaces.
  ASSERT_EQ(charas.GetSize(), 8);
  ASSERT_EQ(swords.GetSize(), 4);
  ASSERT_EQ(effects.GetSize(), 2);
  EXPECT_EQ(charas.At(0).nWidth, 64);
  EXPECT_EQ(charas.At(1).lpAlias, &charas.At(0));
  EXPECT_EQ(charas.At(3).lpAlias, &charas.At(0));
  EXPECT_EQ(swords.At(2).lpAlias, &swords.At(0));
  EXPECT_EQ(swords.At(3).lpAlias, &swords.At(1));
  EXPECT_EQ(effects.At(1).lpAlias, &effects.At(0));
  EXPECT_EQ(charaDescs[1].nMirrorW, 32);
  EXPECT_EQ(charaDescs[2].nMemory, 1);
  // The bitmap that does not load is logged; its surfaces stay empty.
  EXPECT_EQ(charas.At(4).nWidth, 0);
  EXPECT_TRUE(ErrorLogHas("専用bmp missing.bmp 読み込み失敗！"));
  EXPECT_FALSE(g_bErrorStop);
  for (DDSurfaceVector* v : {&charas, &swords, &effects}) DDReleaseSurfaceVector(*v);
  g_Database.m_vecCharaExcBmp.clear();
  g_Database.m_vecSwordType.clear();
  g_Database.m_vecEffect.clear();
}

TEST_P(PlayFrameTest, SightMaskWithASquareHole) {
  ASSERT_TRUE(DDInit(GetParam(), nullptr, 640, 480, 32, 0, GetParam() ? 1 : 0, 1, 60, 0, table, desc, kTableSize));
  g_BasePalette[16] = PALETTEENTRY{200, 0, 0, 0};  // the hiding colour, told apart from colour 0
  EmptySmallStage();
  cEdChara hero = PlacedChara(3, 5, 0);
  hero.m_nSightShape = 3;
  hero.m_nSightRange = 5;  // half blocks: 80 pixels
  g_Stage.m_vCharaMap.assign(1, hero);
  scene = new cPlayScene();
  g_lpPlayScene = scene;
  DDSURFACEDATA mask{}, circle{};
  scene->m_lpSightWork[0] = &mask;
  scene->m_lpSightWork[1] = &circle;
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  const int r = SightRadius(g_vecHero.front());
  ASSERT_EQ(r, 80);
  ASSERT_EQ(scene->m_lpSightMask, &mask);
  EXPECT_EQ(mask.nWidth, 1280 + 2 * r);
  EXPECT_EQ(mask.nHeight, 960 + 2 * r);
  // Colour 16 hides; the square hole at the centre is colour 0.
  EXPECT_NE(Pixel(&mask, 10, 10), Pixel(&mask, 640 + r, 480 + r));
  EXPECT_EQ(Pixel(&mask, 640 + 1, 480 + 1), Pixel(&mask, 640 + 2 * r - 1, 480 + 2 * r - 1));
  EXPECT_EQ(Pixel(&mask, 640 - 1, 480 + r), Pixel(&mask, 10, 10));
  EXPECT_EQ(Pixel(&mask, 640 + 2 * r, 480 + r), Pixel(&mask, 10, 10));
  DDReleaseSurface(&mask);
  DDReleaseSurface(&circle);
}

TEST_P(PlayFrameTest, EffectsPicturesAndScreenColour) {
  const int useD3D = GetParam();
  constexpr DWORD kRed = 0xE02020, kBlue = 0x2020E0, kWhite = 0xFFFFFF;
  // An effect of two 32 × 32 frames (red, blue) of one tenth each, and a
  // white 16 × 16 picture.
  WriteBitmap("fx.bmp", ddtest::MakeImage(64, 32, 24, [](int x, int) { return x < 32 ? kRed : kBlue; }));
  WriteBitmap("pic.bmp", ddtest::MakeImage(16, 16, 24, [](int, int) { return kWhite; }));
  ASSERT_TRUE(DDInit(useD3D, nullptr, 640, 480, 32, 0, useD3D ? 1 : 0, 1, 60, 0, table, desc, kTableSize));
  DDSetTransmit(255, 0, 255);
  g_System = cEdSystem();
  g_Database.m_vecAnimeSet.resize(1);
  g_Database.m_vecEffect.resize(2);
  g_Database.m_vecEffect[1].m_sPath = "fx.bmp";
  g_Database.m_vecEffect[1].m_nWidth = 32;
  g_Database.m_vecEffect[1].m_nHeight = 32;
  g_Database.m_vecEffect[1].m_vecFrame.resize(2);
  for (int i = 0; i < 2; ++i) {
    g_Database.m_vecEffect[1].m_vecFrame[static_cast<size_t>(i)].m_nFrame = i;
    g_Database.m_vecEffect[1].m_vecFrame[static_cast<size_t>(i)].m_nTime = 1;
  }
  PrepareEffectSteps(g_vecEffectDef);
  EmptySmallStage();
  g_Stage.m_vCharaMap.assign(1, PlacedChara(3, 5, 0));
  g_PlayEnv = cPlayEnv();
  scene = new cPlayScene();
  g_lpPlayScene = scene;
  DDSurfaceVector effects;
  DDSurfaceDescVector effectDescs;
  scene->LoadEffectBitmaps(effects, effectDescs);
  ASSERT_EQ(scene->SetupStage(false, true), 1);

  cEffect& fx = scene->m_lstEffect.emplace_back();
  fx.m_nEffect = 1;
  fx.m_dX = scene->m_AxisX.m_dPos + 100;
  fx.m_dY = scene->m_AxisY.m_dPos + 300;
  fx.m_nWidth = fx.m_nHeight = 32;
  cPictureRequest pr;
  pr.m_nPicture = 1;
  pr.m_strFile = "pic.bmp";
  pr.m_nPosition = 3;  // screen coordinates, top-left
  pr.m_nUnit = 1;
  pr.m_nX = 200;
  pr.m_nY = 50;
  pr.m_nZoom = 200;
  pr.m_bFollowScreen = 1;
  pr.m_bFront = 1;
  ASSERT_EQ(scene->ShowPicture(pr), 1);
  ASSERT_EQ(scene->m_lstPicture.size(), 1u);
  EXPECT_EQ(scene->m_lstPicture.front().m_nWidth, 32);

  // Frame 1 shows the effect's first frame, frame 7 its second; soon after
  // its twelve frames it has ended.
  std::vector<DWORD> effectColours;
  GfxFrame frame;
  for (int f = 1; f <= 16; ++f) {
    DDClearSurface(&BackBuffer, 0);
    scene->DrawFrame(true, false, false, false);
    frame = ShownFrame(useD3D);
    effectColours.push_back(frame.At(116, 316) & 0xFFFFFF);
    if (f == 1) {
      EXPECT_EQ(frame.At(231, 81) & 0xFFFFFF, kWhite);  // the picture at twice its size
      EXPECT_EQ(frame.At(232, 82) & 0xFFFFFF, 0u);
    }
  }
  EXPECT_EQ(effectColours[0], kRed);
  EXPECT_EQ(effectColours[6], kBlue);
  EXPECT_EQ(effectColours[15], 0u);
  EXPECT_TRUE(scene->m_lstEffect.empty());
  playframe::KeepFrame(frame, useD3D ? "visuals_d3d" : "visuals_dd");
  // The screen colour tints the finished frame under Direct3D; DirectDraw
  // at 32 bits leaves it.
  const int red[] = {255, 0, 0, 100, 0, 0, 0, 0};
  scene->m_ScreenColour.Start(red, 8, useD3D ? 0 : 1);
  DDClearSurface(&BackBuffer, 0);
  scene->DrawFrame(true, false, false, false);
  frame = ShownFrame(useD3D);
  EXPECT_EQ(frame.At(220, 60) & 0xFFFFFF, useD3D ? 0xFF0000u : kWhite);
  EXPECT_EQ(scene->m_ScreenColour.m_bActive, useD3D ? 1 : 0);
  scene->m_lstPicture.clear();
  DDReleaseSurfaceVector(effects);
  g_Database.m_vecEffect.clear();
  g_vecEffectDef.clear();
}

// The shot picture holds graphic g's two 16 x 16 frames side by side at
// (32 (g / 30), 16 (g mod 30)); the play scene centres every chip in a
// 32 x 32 cell of the shot sheets, and a shot is drawn from its cell.
TEST_P(PlayFrameTest, ShotsAreDrawnFromTheirCellsOfTheShotSheets) {
  const int useD3D = GetParam();
  constexpr DWORD kRed = 0xE02020, kBlue = 0x2020E0;
  constexpr int kGraphic = 31;  // column pair 1, row 1
  WriteBitmap("shot.bmp", ddtest::MakeImage(128, 480, 24, [](int x, int y) {
                if (y / 16 != kGraphic % 30 || x / 32 != kGraphic / 30) return 0u;
                return (x / 16) % 2 == 0 ? kRed : kBlue;
              }));
  ASSERT_TRUE(DDInit(useD3D, nullptr, 640, 480, 32, 0, useD3D ? 1 : 0, 1, 60, 0, table, desc, kTableSize));
  DDSetTransmit(0, 0, 0);
  DDSURFACEDATA shots{}, left{}, right{};
  ASSERT_EQ(DDCreateSurfaceFromFile(&shots, "shot.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
  ASSERT_TRUE(DDCreateSurface(&left, 256, 960, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  ASSERT_TRUE(DDCreateSurface(&right, 256, 960, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  scene = new cPlayScene();
  g_lpPlayScene = scene;
  scene->BuildShotSheets(&left, &right, &shots, &shots);
  g_Sheets.m_lpSheet[64] = &left;
  g_Sheets.m_lpSheet[65] = &right;
  SelectSheetSurfaces();

  static const int kSteps[] = {0, 1, 0, 1, 1, 0, -2, 0, 0};
  static const int* const kSequences[] = {kSteps, nullptr};
  cShot shot;
  shot.cGameObject::Init(1, 0, 0, 0, kGraphic, kSequences, 0, 0, 0, 16, 16, 16, 16, 0, 1, 0);
  shot.m_rcHit.m_dLeft = 200;
  shot.m_rcHit.m_dTop = 100;
  for (int f = 0; f < 2; ++f) {
    DDClearSurface(&BackBuffer, 0);
    shot.Draw(&BackBuffer, f == 0);  // paused: frame 0; then the next: frame 1
    const GfxFrame frame = ShownFrame(useD3D);
    const DWORD colour = f == 0 ? kRed : kBlue;
    EXPECT_EQ(frame.At(200, 100) & 0xFFFFFF, colour) << "frame " << f;
    EXPECT_EQ(frame.At(215, 115) & 0xFFFFFF, colour) << "frame " << f;
    EXPECT_EQ(frame.At(216, 108) & 0xFFFFFF, 0u) << "nothing beside the chip, frame " << f;
    EXPECT_EQ(frame.At(208, 116) & 0xFFFFFF, 0u) << "nothing below the chip, frame " << f;
  }
  g_Sheets = cSheetTable();
  for (DDSURFACEDATA* s : {&shots, &left, &right}) DDReleaseSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Personalities, PlayFrameTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param ? "Direct3D" : "DirectDraw");
                         });

}  // namespace

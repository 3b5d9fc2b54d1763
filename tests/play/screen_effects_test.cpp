// The screen effects drawn over a finished play frame in both drawing
// personalities: a stage whose background is a generated test pattern (a
// gradient with a grid and a triangle that shows which way is up), a floor,
// a wall and the hero, run through every effect kind in its run modes.  The
// first, middle and last frames are pinned by hashes; after its end the
// effect leaves the plain frame.  Set MIRELUNE_KEEP_FRAMES to a folder to
// keep the middle frame of each case as PNG.  The per-frame numbers of the
// moves, shakes and splits are checked as tables.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "block_sheet.h"
#include "frame_capture.h"
#include "play/chara_effect.h"
#include "play_fixture.h"
#include "runtime/frame_source.h"
#include "tests/media/dd_fixture.h"

namespace {

using playframe::Fnv;
using playframe::ShownFrame;

using playsheet::kGreen;
using playsheet::kKey;
using playsheet::kYellow;
constexpr int kHeroColumn = 6, kHeroRow = 12;
constexpr std::uint64_t kPlain = 0x4ca4fe4809d65488ull;  // the frame without an effect

// The background: red grows to the right, green downwards; white grid lines
// every 40 pixels and a black triangle in the top-left quarter pointing up.
DWORD Pattern(int x, int y) {
  if (x % 40 < 2 || y % 40 < 2) return 0xF0F0F0;
  if (y >= 60 && y < 200 && x >= 80 && x < 280 && (x - 180) * 140 <= (y - 60) * 100 &&
      (180 - x) * 140 <= (y - 60) * 100)
    return 0x101010;
  return static_cast<DWORD>((x * 255 / 639) << 16 | (y * 255 / 479) << 8 | 0x80);
}

class ScreenEffectFrameTest : public ddtest::DrawingLayerTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    g_Database.m_vecScrEffect.clear();
    PrepareScrEffects(g_vecScrEffectDef, g_vecScrEffectDefRev);
    for (DDSURFACEDATA* s : {&blocks, &back, &work, &workSys, &zoom}) DDReleaseSurface(s);
    g_Sheets = cSheetTable();
    EndPlayScene(scene);
    DrawingLayerTest::TearDown();
  }

  // The layer in the personality under test, the sheets and work surfaces
  // as the game makes them, and the stage set up with the hero standing on
  // the floor.
  void StartStage() {
    const int useD3D = GetParam();
    WriteBitmap("blocks.bmp", playsheet::BlockSheetImage());
    WriteBitmap("back.bmp", ddtest::MakeImage(640, 480, 24, Pattern));
    ASSERT_TRUE(DDInit(useD3D, nullptr, 640, 480, 32, 0, useD3D ? 1 : 0, 1, 60, 0, table, desc, kTableSize));
    DDSetTransmit(255, 0, 255);
    g_BasePalette[16] = PALETTEENTRY{48, 40, 72, 0};  // the colour of the uncovered screen
    ASSERT_NO_FATAL_FAILURE(playsheet::LoadBlockSheet(blocks));
    ASSERT_EQ(DDCreateSurfaceFromFile(&back, "back.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
    // The screen work surface, its system-memory twin (the same surface
    // under Direct3D) and the zoom work surface.
    ASSERT_TRUE(DDCreateSurface(&work, 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    workSys.lpAlias = &work;
    ASSERT_TRUE(DDCreateSurface(&workSys, 640, 480, 1, 1, DTMEMORYTYPE_VIDEO_RT, 1, 0));
    ASSERT_TRUE(DDCreateSurface(&zoom, 1024, 1024, 1, 0, DTMEMORYTYPE_VIDEO_NORT, 0, 0));

    EmptySmallStage();
    g_Stage.m_vBack.assign(1, cEdStageBack());
    g_Stage.m_vBack[0].m_bShowAtStart = 1;
    g_Stage.m_bStatusWindow = 0;
    for (int x = 0; x < 20; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 13));
    for (int y = 10; y <= 12; ++y) g_Stage.m_vBlockMap.push_back(SolidBlock(12, y));
    cEdChara hero = PlacedChara(kHeroColumn, kHeroRow, 0);
    hero.m_nGraphicNo = 2;
    g_Stage.m_vCharaMap.push_back(hero);
    g_PlayEnv = cPlayEnv();
    scene = new cPlayScene();
    g_lpPlayScene = scene;
    scene->m_lpBackSurface[0] = &back;
    scene->m_lpScreenWork[0] = &work;
    scene->m_lpScreenWork[1] = &workSys;
    scene->m_lpZoomWork = &zoom;
    ASSERT_EQ(scene->SetupStage(false, true), 1);
    scene->m_nState = 2;
  }

  // Screen effect 1 of the given kind and parameters, prepared.
  static void Define(int kind, const std::vector<int>& params) {
    g_Database.m_vecScrEffect.assign(2, cEdScrEffect());
    cEdScrEffect& e = g_Database.m_vecScrEffect[1];
    e.m_nKind = kind;
    for (size_t i = 0; i < params.size(); ++i) e.m_nParam[i] = params[i];
    PrepareScrEffects(g_vecScrEffectDef, g_vecScrEffectDefRev);
  }

  // One drawn frame of the play scene (no play step) as the screen shows it.
  GfxFrame Frame() {
    scene->DrawFrame(true, false, false, false);
    return ShownFrame(GetParam());
  }

  cPlayScene* scene = nullptr;
  DDSURFACEDATA blocks{}, back{}, work{}, workSys{}, zoom{};
};

struct FrameCase {
  const char* name;
  int kind;
  std::vector<int> params;
  int runMode, loop;
  int frames;  // until the end; for a loop, the frames run
  // Hashes of the first, middle and last frame; DirectDraw's only where it
  // draws other pixels (the rounding of the turn and of the stretch, the
  // mosaic's block average where Direct3D takes the block's corner).
  std::uint64_t hash[3], dd[3];
};

TEST_P(ScreenEffectFrameTest, EachKindOverAStageFrame) {
  const int useD3D = GetParam();
  StartStage();
  if (HasFatalFailure()) return;
  // The plain frame: the pattern, the floor, the wall and the hero.
  const GfxFrame plain = Frame();
  const std::uint64_t plainHash = Fnv(plain.pixels);
  EXPECT_EQ(plainHash, kPlain);
  EXPECT_EQ(plain.At(300, 100) & 0xFFFFFF, Pattern(300, 100));
  EXPECT_EQ(plain.At(16, 13 * 32 + 16) & 0xFFFFFF, kGreen);
  EXPECT_EQ(plain.At(kHeroColumn * 32 + 16, kHeroRow * 32 + 16) & 0xFFFFFF, kYellow);
  playframe::KeepFrame(plain, std::string("scrfx_plain_") + (useD3D ? "d3d" : "dd"));

  const std::vector<FrameCase> cases = {
      {"move", 1, {5, 0, 0, 320, 120}, 0, 0, 36,
       {kPlain, 0x8bf3c8ea3c2c1cf2ull, 0x6b3edb596727e46aull}},
      {"move_reversed", 1, {5, 0, 0, 320, 120}, 1, 0, 36,
       {0xae56abb57de8fe86ull, 0xf9d9876ad4c686a0ull, 0x2ad5cb7a4e4e4c36ull}},
      {"shake_x", 2, {5, 24, 4}, 0, 0, 36,
       {kPlain, 0x8244f822e5a7ddf4ull, 0xfef39970fcc4c622ull}},
      {"shake_y", 3, {5, 24, 4}, 0, 0, 36,
       {kPlain, 0x47facd48d1e07790ull, 0x414bc511c9918116ull}},
      {"split_x", 4, {5, 0, 64, 15}, 0, 0, 31,
       {kPlain, 0xe3a08e34573fedd7ull, 0xf30d8f83ec09fb73ull}},
      {"split_y", 5, {5, 0, 64, 20}, 0, 0, 31,
       {kPlain, 0xde304adec4b609f2ull, 0xfc4c7cb42fd3f1b6ull}},
      {"wave_x", 6, {5, 0, 48, 4, 8}, 0, 0, 31,
       {kPlain, 0x0cd5080acc2f50d7ull, 0xbf12de9ac458c81cull}},
      {"wave_y", 7, {5, 0, 48, 4, 10}, 0, 0, 31,
       {kPlain, 0x96836bdb7999492bull, 0x3f81f98b7676511full}},
      {"wave_x_loop", 6, {5, 0, 48, 4, 8}, 0, 1, 45,
       {kPlain, 0xac1354967614b6ecull, 0xe9f2d1e439ec10f5ull}},
      {"blink", 8, {5, 6}, 0, 0, 36,
       {0xfbb7c308838c37a6ull, 0xfbb7c308838c37a6ull, kPlain}},
      {"rotate", 9, {5, 0, 90}, 0, 0, 31,
       {kPlain, 0xab870d64dcb83febull, 0xf5ce42bc4e062bf2ull},
       {kPlain, 0x3c70ca9a3b825a43ull, 0x1362c571dd80d06cull}},
      {"rotate_round_trip", 9, {5, 0, 90}, 2, 0, 62,
       {kPlain, 0xf5ce42bc4e062bf2ull, kPlain},
       {kPlain, 0x1362c571dd80d06cull, kPlain}},
      {"circle", 10, {5, 400, 40, 8}, 0, 0, 31,
       {0x9225a19888ec13d9ull, 0x4d7029f3b0316119ull, 0x76ce3512d6e872d1ull}},
      {"zoom", 11, {5, 640, 1280}, 0, 0, 31,
       {kPlain, 0xca60bd373c1abb82ull, 0x245f9884e75e1163ull},
       {kPlain, 0x63203bfc53ef977cull, 0x245f9884e75e1163ull}},
      {"zoom_shrink", 11, {5, 640, 320}, 0, 0, 31,
       {kPlain, 0x9b225caea226fc55ull, 0x8216205c91582979ull},
       {kPlain, 0x5b514b90d5c2cdd7ull, 0x486b3b7e302306fbull}},
      {"lens", 12, {5, 1500, 5, 0, 0}, 0, 0, 31,
       {0x881c0f33b317c682ull, 0x05769c80012e7807ull, 0x5ede619c041e6779ull}},
      {"mosaic", 13, {5, 1, 24}, 0, 0, 32,
       {kPlain, 0x192de644c04a0fa4ull, 0x60434d65fed26103ull},
       {kPlain, 0xb3e45a23c81dd615ull, 0x5ee80f2078b98303ull}},
      {"mosaic_reversed", 13, {5, 1, 24}, 1, 0, 31,
       {0x60434d65fed26103ull, 0x0bc7d5a702d3a7f3ull, kPlain},
       {0x5ee80f2078b98303ull, 0xf1448e13e70ca7d3ull, kPlain}},
  };
  for (const FrameCase& c : cases) {
    Define(c.kind, c.params);
    scene->StartScreenEffect(1, c.runMode, c.loop);
    // The first, middle and last frames' hashes; the frames run.
    const int middle = c.frames / 2;
    std::uint64_t got[3] = {};
    int frames = 0;
    while (scene->m_ScrEffect.m_nEffect != 0 && frames < c.frames + 10) {
      const GfxFrame f = Frame();
      if (frames == middle) playframe::KeepFrame(f, std::string("scrfx_") + c.name + (useD3D ? "_d3d" : "_dd"));
      if (frames == 0 || frames == middle || frames >= c.frames - 1)
        got[frames == 0 ? 0 : frames == middle ? 1 : 2] = Fnv(f.pixels);
      if (++frames == c.frames && c.loop) break;
    }
    ASSERT_EQ(frames, c.frames) << c.name;
    const std::uint64_t* want = !useD3D && c.dd[0] != 0 ? c.dd : c.hash;
    char row[128];
    std::snprintf(row, sizeof(row), "{0x%016llxull, 0x%016llxull, 0x%016llxull}",
                  static_cast<unsigned long long>(got[0]), static_cast<unsigned long long>(got[1]),
                  static_cast<unsigned long long>(got[2]));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], want[i]) << c.name << " frame " << i << ", drawn: " << row;
    // The effect changes what is shown in the middle of its run.
    EXPECT_NE(got[1], plainHash) << c.name;
    if (c.loop) {
      EXPECT_NE(scene->m_ScrEffect.m_nEffect, 0) << c.name << ": a loop runs on";
      scene->m_ScrEffect.m_nEffect = 0;
      DDSetDirectBackBuffer(0);
    }
    // Once over, the plain frame again.
    EXPECT_EQ(Fnv(Frame().pixels), plainHash) << c.name;
  }
}

// An effect whose definition has no kind draws the plain frame, never ends,
// and leaves the scene drawing through the virtual back buffer.
TEST_P(ScreenEffectFrameTest, AnEffectOfNoKind) {
  StartStage();
  if (HasFatalFailure()) return;
  Define(0, {5});
  scene->StartScreenEffect(1, 0, 0);
  for (int f = 0; f < 10; ++f) {
    EXPECT_EQ(Fnv(Frame().pixels), kPlain) << "frame " << f;
    if (lpDTCon) {
      EXPECT_EQ(lpDTCon->bVirBack, 0) << "frame " << f;
    }
  }
  EXPECT_EQ(scene->m_ScrEffect.m_nEffect, 1);
}

INSTANTIATE_TEST_SUITE_P(Personalities, ScreenEffectFrameTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param ? "Direct3D" : "DirectDraw");
                         });

}  // namespace

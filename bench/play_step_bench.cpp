// The play scene with many characters: one object step (the play step's
// work for the hero and 1000 stage characters walking on a floor of a
// 200 × 30 stage at hit level 10), and one drawn frame of the same stage
// (blocks and characters through the Direct3D personality).
#include <benchmark/benchmark.h>

#include "data/database.h"
#include "data/system.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/present.h"
#include "play/play_scene.h"
#include "platform/gfx/display.h"
#include "runtime/frame_source.h"

namespace {

constexpr int kMapW = 200;
constexpr int kMapH = 30;
constexpr int kCharas = 1000;

cEdChara Placed(int x, int y, int control) {
  cEdChara c;
  c.m_nGraphicNo = 1;
  c.m_nGraphicKind = 0;
  c.m_nControl = static_cast<std::uint8_t>(control);
  c.m_nFaction = control == 0 ? 0 : 1;
  c.m_nHeldItem = -1;
  c.m_nPosX = static_cast<std::uint16_t>(x);
  c.m_nPosY = static_cast<std::uint16_t>(y);
  return c;
}

struct PlayStage {
  PlayStage() {
    g_System = cEdSystem();
    g_Database.m_vecAnimeSet.resize(1);
    g_Stage = cEdStage();
    g_Stage.SetDefault();
    g_Stage.m_nWidth = kMapW;
    g_Stage.m_nHeight = kMapH;
    g_Stage.m_dGravity = 0.4;
    g_Stage.m_nHitLevel = 10;
    g_Stage.m_vBlockMap.clear();
    g_Stage.m_vCharaMap.clear();
    g_Stage.m_vItemMap.clear();
    g_Stage.m_vBack.clear();
    for (int x = 0; x < kMapW; ++x) {
      cEdBlock b;
      b.m_nGraphicNo = 1;
      b.m_nHitType = 1;
      b.m_nPosX = static_cast<std::uint16_t>(x);
      b.m_nPosY = kMapH - 1;
      g_Stage.m_vBlockMap.push_back(b);
    }
    g_Stage.m_vCharaMap.push_back(Placed(3, kMapH - 3, 0));
    for (int i = 0; i < kCharas; ++i) g_Stage.m_vCharaMap.push_back(Placed((i * 7) % kMapW, (i * 3) % (kMapH - 2), 1));
    g_lpPlayScene = &scene;
    scene.SetupStage(false, true);
    int i = 0;
    for (cStageChara& c : g_lstStageChara) c.m_dSpeedX = ((i++ % 7) - 3) * 0.1;
  }
  ~PlayStage() {
    g_lstStageChara.clear();
    g_vecHero.clear();
    g_lstItem.clear();
    g_vecBlockMap.clear();
    g_lpPlayScene = nullptr;
  }
  cPlayScene scene;
};

void PlayObjectStep(benchmark::State& state) {
  PlayStage stage;
  for (auto _ : state) {
    stage.scene.m_nStep = 2;  // not the first step of a frame: no removals by area
    benchmark::DoNotOptimize(stage.scene.RunStep());
  }
  state.SetItemsProcessed(state.iterations() * (kCharas + 1));
}
BENCHMARK(PlayObjectStep)->Unit(benchmark::kMicrosecond);

void PlayDrawFrame(benchmark::State& state) {
  SetGfxDisplay(nullptr);
  if (!DDInit(1, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0)) {
    state.SkipWithError("no drawing layer");
    return;
  }
  DDSURFACEDATA sheet{};
  DDCreateSurface(&sheet, 32, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
  DDClearSurface(&sheet, 20);
  g_Sheets.m_lpSheet[2] = g_Sheets.m_lpSheet[3] = &sheet;
  SelectSheetSurfaces();
  {
    PlayStage stage;
    for (auto _ : state) {
      stage.scene.DrawFrame(true, false, false, false);
      DDFlip(0, 0, nullptr);
    }
  }
  g_Sheets = cSheetTable();
  DDReleaseSurface(&sheet);
  DDEnd();
}
BENCHMARK(PlayDrawFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The play scene with many characters: one object step (the play step's
// work for the hero and 1000 stage characters walking on a floor of a
// 200 × 30 stage at hit level 10), and one drawn frame of the same stage
// (blocks and characters through the Direct3D personality).
#include <benchmark/benchmark.h>

#include "bench/play_fixture.h"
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

struct PlayStage : bench::PlayStage {
  PlayStage() : bench::PlayStage(kMapW, kMapH, kCharas) {}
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

// One object step of 1000 shots on a 200 × 30 map: each shot's step (its
// movement kind, acceleration, lifetime and distance), its horizontal and
// vertical move with the map clamp, and its block test.  A quarter of the
// shots fly straight, a quarter in waves, a quarter home on the hero and a
// quarter aim at it; all are fired by explosions around a stage character.
#include <benchmark/benchmark.h>

#include "bench/play_fixture.h"
#include "data/database.h"
#include "data/stage.h"
#include "play/play_scene.h"
#include "runtime/shot.h"

namespace {

constexpr int kMapW = 200;
constexpr int kMapH = 30;

struct Stage {
  Stage() {
    g_Stage.m_dGravity = 0.4;
    g_Stage.SetHitLevel(10);
    g_lpPlayScene = &scene;
    scene.m_AxisX.Configure(0, kMapW, StagePitchShift(kMapW + 20));
    scene.m_AxisY.Configure(1, kMapH, 0);
    scene.m_AxisX.m_dPos = 320 + 1600;
    scene.m_AxisY.m_dPos = 320 + 200;
    cBlockCell empty;
    empty.m_Block.m_nHitType = 0;
    g_vecBlockMap.assign(static_cast<size_t>((kMapH + 20) << scene.m_AxisX.m_nPitchShift), empty);
    // Scattered solid blocks for the block tests to find.
    for (int i = 0; i < 400; ++i) {
      const int x = 10 + (i * 37) % kMapW, y = 10 + (i * 11) % kMapH;
      cBlockCell& c = g_vecBlockMap[static_cast<size_t>((y << scene.m_AxisX.m_nPitchShift) + x)];
      c.m_Block.m_nGraphicNo = 1;
      c.m_Block.m_nHitType = 1;
    }
    g_Database.m_vecAnimeSet.resize(1);
    cEdChara heroDef;
    g_vecHero.emplace_back();
    cHero& hero = g_vecHero.back();
    hero.Init(1, 0, 0, 0, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0);
    hero.InitChara(&heroDef, 0, 0, 0);
    hero.m_rcHit.m_dLeft = 320 + 1800;
    hero.m_rcHit.m_dTop = 320 + 300;
    hero.RefreshX();
    hero.RefreshY();
    cEdChara def;
    def.m_nControl = 1;
    g_lstStageChara.emplace_back();
    cStageChara& user = g_lstStageChara.back();
    user.Init(2, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 1, 0);
    user.InitChara(&def, 0, 0, 0);
    user.m_rcHit.m_dLeft = 320 + 1900;
    user.m_rcHit.m_dTop = 320 + 400;
    user.RefreshX();
    user.RefreshY();
    user.UpdateScreenRect();
    bench::FireFourFormations(scene.m_lstShot, user);
  }
  ~Stage() {
    scene.m_lstShot.clear();
    g_lstStageChara.clear();
    g_vecHero.clear();
    g_vecBlockMap.clear();
    g_lpPlayScene = nullptr;
  }
  cPlayScene scene;
};

void ShotStep(benchmark::State& state) {
  Stage stage;
  std::list<cShot>& shots = stage.scene.m_lstShot;
  if (shots.size() != 1000) state.SkipWithError("the formations did not fire 1000 shots");
  for (auto _ : state) {
    StepShots(shots);
    int blocked = 0;
    for (const cShot& s : shots) blocked += s.IsInBlock();
    benchmark::DoNotOptimize(blocked);
  }
  state.counters["shots"] = static_cast<double>(shots.size());
}
BENCHMARK(ShotStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// One object step of a running stage with 1000 stage characters on a
// 200 × 30 map: for every character, the per-step work of the play step that
// the runtime does now (the "常時" trigger and the flow step, gravity and
// vertical impact, movement with the speed limit and the map clamp, the
// decay of the impacts, contacts and the crush tests, the block test of the
// four corners, immunity, the screen rectangle and the far-outside test).
#include <benchmark/benchmark.h>

#include "data/database.h"
#include "data/stage.h"
#include "play/play_scene.h"

namespace {

constexpr int kMapW = 200;
constexpr int kMapH = 30;
constexpr int kCharas = 1000;

struct Stage {
  Stage() {
    g_Stage.m_dGravity = 0.4;
    g_Stage.SetHitLevel(10);
    g_lpPlayScene = &scene;
    scene.m_AxisX.Configure(0, kMapW, StagePitchShift(kMapW + 20));
    scene.m_AxisY.Configure(1, kMapH, 0);
    cBlockCell empty;
    empty.m_Block.m_nHitType = 0;
    g_vecBlockMap.assign(static_cast<size_t>((kMapH + 20) << scene.m_AxisX.m_nPitchShift), empty);
    // A floor of solid blocks.
    for (int x = 0; x < kMapW + 20; ++x) {
      cBlockCell& c = g_vecBlockMap[static_cast<size_t>(((kMapH + 9) << scene.m_AxisX.m_nPitchShift) + x)];
      c.m_Block.m_nGraphicNo = 1;
      c.m_Block.m_nHitType = 1;
    }
    g_Database.m_vecAnimeSet.resize(1);
    cEdChara def;
    def.m_nHP = 10;
    for (int i = 0; i < kCharas; ++i) {
      g_lstStageChara.emplace_back();
      cStageChara& c = g_lstStageChara.back();
      c.Init(i + 1, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, i & 1, i % 3 == 0 ? 1 : 0, 0);
      c.InitChara(&def, 0, 0, 0);
      c.m_rcHit.m_dLeft = 320 + (i * 37) % (kMapW * 32 - 32);
      c.m_rcHit.m_dTop = 320 + (i * 53) % (kMapH * 32 - 64);
      c.m_dSpeedX = (i % 7) - 3;
      c.m_bPresent = 1;
      c.RefreshX();
      c.RefreshY();
    }
  }
  ~Stage() {
    g_lstStageChara.clear();
    g_vecBlockMap.clear();
    g_lpPlayScene = nullptr;
  }
  cPlayScene scene;
};

void ObjectStep(benchmark::State& state) {
  Stage stage;
  cEdStageSub vanish;
  vanish.m_bVanishLeft = vanish.m_bVanishRight = 1;
  vanish.m_nMarginLeft = vanish.m_nMarginRight = 10;
  for (auto _ : state) {
    for (cStageChara& c : g_lstStageChara) {
      if (!c.m_bPresent || c.m_bDead) continue;
      c.FireTrigger(0);
      c.RunFlows(0);
      c.ApplyCharaGravity();
      c.ApplyVerticalImpact();
      c.MoveByX(2);
      if (c.MoveByY(2) != 0) c.m_dSpeedY = 0;
      c.DecayImpactX();
      c.DecayImpactY();
      c.ClearContacts();
      benchmark::DoNotOptimize(c.IsSqueezedX() || c.IsSqueezedY());
      if (c.IsInBlock()) c.LandOnBlock();
      c.StepImmunity();
      c.UpdateScreenRect();
      c.m_bOnScreen = c.IsOnScreen();
      benchmark::DoNotOptimize(c.IsFarOutside(vanish));
    }
  }
  state.SetItemsProcessed(state.iterations() * kCharas);
}
BENCHMARK(ObjectStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// A small running stage for the runtime tests: a play scene of a 20 × 15
// map with its scroll axes and an empty block map, one animation set in the
// database, default system settings and hit level 1 (one object step a
// frame, gravity 0.4).
#pragma once

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "data/database.h"
#include "data/palette.h"
#include "data/system.h"
#include "play/play_scene.h"

class RuntimeTest : public ::testing::Test {
 protected:
  static constexpr int kMapW = 20;
  static constexpr int kMapH = 15;

  void SetUp() override {
    g_bErrorStop = false;
    g_System = cEdSystem();
    g_Stage.m_dGravity = 0.4;
    g_Stage.SetHitLevel(1);
    g_Stage.m_nHeroDamageWait = 0;
    g_Stage.m_nHeroSameWait = 30;
    g_Stage.m_nEnemyDamageWait = 0;
    g_Stage.m_nEnemySameWait = 30;
    scene = new cPlayScene();
    g_lpPlayScene = scene;
    scene->m_AxisX.Configure(0, kMapW, StagePitchShift(kMapW + 20));
    scene->m_AxisY.Configure(1, kMapH, 0);
    // Every cell holds the empty block, which nothing meets.
    cBlockCell empty;
    empty.m_Block.m_nHitType = 0;
    g_vecBlockMap.assign(static_cast<size_t>((kMapH + 20) << scene->m_AxisX.m_nPitchShift), empty);
    g_Database.m_vecAnimeSet.clear();
    cEdAnimeSet set;
    set.m_vecAnime.clear();
    for (int i = 0; i < 4; ++i) {
      cEdAnime anime;
      anime.m_vecPattern.clear();
      cEdAnimePattern p;
      p.m_nFrame = i;
      p.m_nTime = 1;
      anime.m_vecPattern.push_back(p);
      set.m_vecAnime.push_back(anime);
    }
    g_Database.m_vecAnimeSet.push_back(set);
    g_nScore = 0;
    g_vecCommonVar.assign(kCommonVarCount, 0);
  }

  void TearDown() override {
    g_lstStageChara.clear();
    g_vecHero.clear();
    g_lstItem.clear();
    delete scene;
    g_lpPlayScene = nullptr;
    g_vecBlockMap.clear();
    EXPECT_FALSE(g_bErrorStop) << "a checked access failed";
    g_bErrorStop = false;
  }

  // A block cell by map cell (margins included).
  cBlockCell& Cell(int column, int row) {
    return g_vecBlockMap[static_cast<size_t>((row << scene->m_AxisX.m_nPitchShift) + column)];
  }
  void PutSolid(int column, int row) {
    Cell(column, row).m_Block.m_nGraphicNo = 1;
    Cell(column, row).m_Block.m_nHitType = 1;
  }

  cPlayScene* scene = nullptr;
};

// A character that records the triggers fired on it.
class RecordingChara : public cStageChara {
 public:
  struct Fired {
    int kind;
    cChara* other;
    int selector;
    bool operator==(const Fired& o) const { return kind == o.kind && other == o.other && selector == o.selector; }
  };
  void TriggerFlows(int kind, cChara* other, int selector) override { fired.push_back({kind, other, selector}); }
  std::vector<int> Kinds() const {
    std::vector<int> k;
    for (const Fired& f : fired) k.push_back(f.kind);
    return k;
  }
  std::vector<Fired> fired;
};

// A character of the given definition at (x, y) with a w × h hit box and a
// 32 × 32 graphic.
inline void SetUpChara(cChara& c, const cEdChara& def, double x, double y, int w = 32, int h = 32, int objectNo = 1) {
  c.Init(objectNo, def.m_nControl, 0, def.m_nFaction, def.m_nGraphicNo, nullptr, 0, 0, 0, w, h, 32, 32, 0,
         def.m_nFlying, 0);
  c.InitChara(&def, x + 16, y + 16, 0);
  c.m_rcHit.m_dLeft = x;
  c.m_rcHit.m_dTop = y;
  c.RefreshX();
  c.RefreshY();
}

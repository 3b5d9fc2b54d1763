// A small stage made by the tests: a 20 × 15 map, the hero placed on a cell,
// hit level 1 (one object step a frame) and gravity 0.5 per frame.
#pragma once

#include <gtest/gtest.h>

#include "data/database.h"
#include "data/system.h"
#include "play/play_scene.h"

inline cEdBlock SolidBlock(int x, int y, int kind = 1) {
  cEdBlock b;
  b.m_nGraphicNo = 1;
  b.m_nGraphicKind = 0;
  b.m_nHitType = static_cast<std::uint8_t>(kind);
  b.m_nPosX = static_cast<std::uint16_t>(x);
  b.m_nPosY = static_cast<std::uint16_t>(y);
  return b;
}

inline cEdChara PlacedChara(int x, int y, int control) {
  cEdChara c;
  c.m_nGraphicNo = 1;
  c.m_nGraphicKind = 0;
  c.m_nControl = static_cast<std::uint8_t>(control);
  c.m_nFaction = control == 0 ? 0 : 1;
  c.m_nHeldItem = -1;
  c.m_nAnimeSet = 0;
  c.m_nPosX = static_cast<std::uint16_t>(x);
  c.m_nPosY = static_cast<std::uint16_t>(y);
  return c;
}

// The system record reset and g_Stage made an empty 20 × 15 stage: no
// blocks, characters, items or backgrounds, no time limit.
inline void EmptySmallStage() {
  g_System = cEdSystem();
  g_Database.m_vecAnimeSet.resize(1);
  g_Stage = cEdStage();
  g_Stage.SetDefault();
  g_Stage.m_nWidth = 20;
  g_Stage.m_nHeight = 15;
  g_Stage.m_vBlockMap.clear();
  g_Stage.m_vCharaMap.clear();
  g_Stage.m_vItemMap.clear();
  g_Stage.m_vBack.clear();
  g_Stage.m_bTimeLimit = 0;
}

// The play scene deleted with the objects of its stage.
inline void EndPlayScene(cPlayScene*& scene) {
  g_lstStageChara.clear();
  g_vecHero.clear();
  g_lstItem.clear();
  delete scene;
  scene = nullptr;
  g_lpPlayScene = nullptr;
  g_vecBlockMap.clear();
}

class PlaySceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    EmptySmallStage();
    g_Stage.m_dGravity = 0.5;
    g_Stage.m_nHitLevel = 1;
    g_Stage.m_nFrameRate = 60;
    g_PlayEnv = cPlayEnv();
    scene = new cPlayScene();
    g_lpPlayScene = scene;
    g_vecCommonVar.assign(kCommonVarCount, 0);
  }
  void TearDown() override {
    EndPlayScene(scene);
    EXPECT_FALSE(g_bErrorStop) << "a checked access failed";
    g_bErrorStop = false;
  }
  // A floor along row 13 and a wall at column 12, rows 10-12.
  void BuildFloorAndWall() {
    for (int x = 0; x < 20; ++x) g_Stage.m_vBlockMap.push_back(SolidBlock(x, 13));
    for (int y = 10; y <= 12; ++y) g_Stage.m_vBlockMap.push_back(SolidBlock(12, y));
  }
  cBlockCell& Cell(int column, int row) {
    return g_vecBlockMap.At(column + 10 + ((row + 10) << scene->m_AxisX.m_nPitchShift));
  }
  cPlayScene* scene = nullptr;
};

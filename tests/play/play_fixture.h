// A small stage made by the tests: a 20 × 15 map, the hero placed on a cell,
// hit level 1 (one object step a frame) and gravity 0.5 per frame.
#pragma once

#include <gtest/gtest.h>

#include "data/database.h"
#include "data/system.h"
#include "play/play_scene.h"
#include "shell_hooks.h"
#include "tests/support/play_records.h"

using playrec::EmptySmallStage;
using playrec::PlacedChara;
using playrec::SolidBlock;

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
    InstallHookShell();
    scene = new cPlayScene();
    g_lpPlayScene = scene;
    g_vecCommonVar.assign(kCommonVarCount, 0);
  }
  void TearDown() override {
    EndPlayScene(scene);
    RemoveHookShell();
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

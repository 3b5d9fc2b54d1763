// What the play benchmarks set up alike: a stage of many characters walking
// on a floor, taken into the play scene, and shot formations fired by a
// stage character.
#pragma once

#include <cstdint>
#include <list>

#include "data/cmd.h"
#include "data/database.h"
#include "data/stage.h"
#include "data/system.h"
#include "play/play_scene.h"
#include "runtime/shot.h"
#include "runtime/shot_fire.h"

namespace bench {

// A character placed at cell (x, y): the hero for control 0, else an enemy.
inline cEdChara Placed(int x, int y, int control) {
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

// The play scene on a `width` × `height` stage at hit level 10 with a floor
// along the bottom row, the hero near the left and `charas` stage characters
// spread over the map, walking at speeds from -0.3 to 0.3.
struct PlayStage {
  PlayStage(int width, int height, int charas) {
    g_System = cEdSystem();
    g_Database.m_vecAnimeSet.resize(1);
    g_Stage = cEdStage();
    g_Stage.SetDefault();
    g_Stage.m_nWidth = width;
    g_Stage.m_nHeight = height;
    g_Stage.m_dGravity = 0.4;
    g_Stage.m_nHitLevel = 10;
    g_Stage.m_vBlockMap.clear();
    g_Stage.m_vCharaMap.clear();
    g_Stage.m_vItemMap.clear();
    g_Stage.m_vBack.clear();
    for (int x = 0; x < width; ++x) {
      cEdBlock b;
      b.m_nGraphicNo = 1;
      b.m_nHitType = 1;
      b.m_nPosX = static_cast<std::uint16_t>(x);
      b.m_nPosY = static_cast<std::uint16_t>(height - 1);
      g_Stage.m_vBlockMap.push_back(b);
    }
    g_Stage.m_vCharaMap.push_back(Placed(3, height - 3, 0));
    for (int i = 0; i < charas; ++i) g_Stage.m_vCharaMap.push_back(Placed((i * 7) % width, (i * 3) % (height - 2), 1));
    g_lpPlayScene = &scene;
    scene.SetupStage(false, true);
    int i = 0;
    for (cStageChara& c : g_lstStageChara) c.m_dSpeedX = ((i++ % 7) - 3) * 0.1;
  }
  ~PlayStage() {
    scene.m_lstShot.clear();
    g_lstStageChara.clear();
    g_vecHero.clear();
    g_lstItem.clear();
    g_vecBlockMap.clear();
    g_lpPlayScene = nullptr;
  }
  cPlayScene scene;
};

// Fires four formations of 125 giant shots and their 125 clones each (1000
// shots) from `from` into `shots`: one flies straight, one in waves, one
// homes on the hero (or, fired by the hero, on its foes) and one aims.
inline void FireFourFormations(std::list<cShot>& shots, cChara& from) {
  cEdCmd record;
  record.m_nFamily = kCmdFamilyChara;
  record.m_nKind = kCmdShot;
  cFlowCmd cmd;
  cmd.m_lpDef = &record;
  const int kinds[4][4] = {{0, 0, 0, 0}, {8, 2, 10, 0}, {4, 0, 40, 0}, {1, 4, 0, 0}};
  for (const auto& k : kinds) {
    cEdShot s;
    s.m_nFormation = 4;
    s.m_nCount = 125;
    s.m_nCloneCount = 1;
    s.m_nSpeed = 40;
    s.m_nSpeedClone = 10;
    s.m_nGiant = 1;
    s.m_nTrajectory = static_cast<std::uint8_t>(k[0]);
    s.m_nTrajParam[0] = static_cast<std::int16_t>(k[1]);
    s.m_nTrajParam[1] = static_cast<std::int16_t>(k[2]);
    s.m_nTrajParam[2] = static_cast<std::int16_t>(k[3]);
    PrepareShotFire(shots, from, cmd, s);
  }
}

}  // namespace bench

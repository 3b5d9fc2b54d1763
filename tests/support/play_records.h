// Records of a small stage as the play tests and the play benchmarks make
// them: a solid block, a placed character, an empty small stage, and the
// four shot formations fired from a character.  Free of any test framework, so both can use it.
#pragma once

#include <cstdint>
#include <functional>
#include <list>

#include "data/block.h"
#include "data/chara.h"
#include "data/cmd.h"
#include "data/database.h"
#include "data/stage.h"
#include "data/system.h"
#include "runtime/shot.h"
#include "runtime/shot_fire.h"

namespace playrec {

// A block of hit kind `kind` (1 solid) at cell (x, y), drawn as graphic 1.
inline cEdBlock SolidBlock(int x, int y, int kind = 1) {
  cEdBlock b;
  b.m_nGraphicNo = 1;
  b.m_nGraphicKind = 0;
  b.m_nHitType = static_cast<std::uint8_t>(kind);
  b.m_nPosX = static_cast<std::uint16_t>(x);
  b.m_nPosY = static_cast<std::uint16_t>(y);
  return b;
}

// A character placed at cell (x, y): the hero for control 0, else an enemy.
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

// Fires four circle formations of `count` shots and one clone each from
// `from` into `shots`: one flies straight, one in waves, one homes on the
// hero (or, fired by the hero, on its foes) and one aims.  `tune` changes
// the record of formation n before it is fired.
inline void FireFourFormations(std::list<cShot>& shots, cChara& from, int count, int speed,
                               const std::function<void(cEdShot&, int n)>& tune = {}) {
  cEdCmd record;
  record.m_nFamily = kCmdFamilyChara;
  record.m_nKind = kCmdShot;
  cFlowCmd cmd;
  cmd.m_lpDef = &record;
  const int kinds[4][4] = {{0, 0, 0, 0}, {8, 2, 10, 0}, {4, 0, 40, 0}, {1, 4, 0, 0}};
  int n = 0;
  for (const auto& k : kinds) {
    cEdShot s;
    s.m_nFormation = 4;
    s.m_nCount = static_cast<decltype(s.m_nCount)>(count);
    s.m_nCloneCount = 1;
    s.m_nSpeed = static_cast<decltype(s.m_nSpeed)>(speed);
    s.m_nSpeedClone = 10;
    s.m_nTrajectory = static_cast<std::uint8_t>(k[0]);
    s.m_nTrajParam[0] = static_cast<std::int16_t>(k[1]);
    s.m_nTrajParam[1] = static_cast<std::int16_t>(k[2]);
    s.m_nTrajParam[2] = static_cast<std::int16_t>(k[3]);
    if (tune) tune(s, n);
    PrepareShotFire(shots, from, cmd, s);
    ++n;
  }
}

}  // namespace playrec

// Runtime flows: the state of one flow of a character while the stage plays
// (cFlow) and of each of its commands (cFlowCmd).  Building, starting,
// stepping and stopping flows are filled in by the flow runtime; what is here
// is the state the objects, the commands and the play scene read and write.
#pragma once

#include <array>
#include <cstdint>
#include <list>

#include "data/cmd.h"
#include "data/containers.h"
#include "data/flow.h"

// An arrangement: a copy of an arrange command's five parameters (target
// command kind, parameter index, operator, variable scope, variable number).
using cArrangement = std::array<std::int32_t, 5>;

// The two variables of a flow (or of an item's command list).
struct cFlowVars {
  std::int32_t m_nA = 0;
  std::int32_t m_nB = 0;
};

class cFlowCmd {
 public:
  const cEdCmd* m_lpDef = nullptr;
  std::int32_t m_bDone = 0;
  std::int32_t m_nTotal = 0;
  std::int32_t m_nRemain = 0;
  std::uint8_t m_nMoveKind = 0;
  double m_dSpeed = 0;
  std::int32_t m_nRadius = 0;
  std::int32_t m_nAngleFrom = 0;
  std::int32_t m_nAngleTo = 0;
  double m_dMaxSpeed = 0;
  // Working values of the executors.
  std::int32_t m_bStarted = 0;
  std::int32_t m_nTargetX = 0;  // target offset in dots
  std::int32_t m_nTargetY = 0;
  std::int32_t m_nAngle = 0;
  double m_dMoveX = 0;  // the move vector, dots per step
  double m_dMoveY = 0;
  std::int32_t m_nFacingReq = 0;  // 0 none, 1 face left, 2 face right
  std::int32_t m_nCounter = 0;
  double m_dPhaseX = 0;
  double m_dPhaseY = 0;
  std::int32_t m_nPrevFacing = 0;
};

class cFlow {
 public:
  std::int32_t m_nIndex = 0;
  std::int32_t m_nSerial = 0;
  const cEdFlow* m_lpDef = nullptr;
  std::int32_t m_bCondLatched = 0;
  cVector<const cKeyCond*> m_vKeyConds;
  std::int32_t m_bHoldOk = 0;
  std::int32_t m_bKeyArmed = 0;
  cVector<cFlowCmd> m_vCmds;
  std::int32_t m_bRunning = 0;
  std::int32_t m_bPaused = 0;
  std::int32_t m_bStoppedForever = 0;
  std::int32_t m_bDelete = 0;
  std::int32_t m_nCurrent = 0;
  std::int32_t m_nStep = 0;
  std::int32_t m_nKeySide = 0;
  std::int32_t m_bTriggeredThisFrame = 0;
  std::int32_t m_bStartedThisFrame = 0;
  std::int32_t m_bMessageHeld = 0;
  std::int32_t m_bBreak = 0;
  cFlowVars m_Vars;  // the flow's variables A and B ("rA", "rB")
  std::list<cArrangement> m_lstArrange;
};

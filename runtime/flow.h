// Runtime flows: the state of one flow of a character while the stage plays
// (cFlow) and of each of its commands (cFlowCmd), with starting, stepping,
// pausing and stopping.  Times are object steps (a tenth of a second is
// 6 × steps per frame), speeds pixels per step.  The character builds its
// flows (cChara::SetFlows) and drives them once per object step.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <utility>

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

class cChara;

class cFlowCmd {
 public:
  // A command's first step: its remaining time is its whole time, the
  // working values start from 0, and the flow's queued arrangements are
  // applied to its record (unless it is itself an arrange command).
  void ResetCmd(cChara& actor, class cFlow* flow);
  // One tick: the executor runs once; 1 when the command has finished.
  int TickCmd(cChara& actor);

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
  // The target points a homing movement remembers, oldest first.
  std::deque<std::pair<double, double>> m_lstHoming;
  // The code command has shown its error box (one per command).
  std::int32_t m_bCodeErrorShown = 0;
};

// A command animation of a flow, started when the flow reaches its step.
struct cAnimeSchedule {
  std::int32_t m_nStart = 0;
  std::int32_t m_nStartCopy = 0;
  std::int16_t m_nAnime = 0;
  std::int16_t m_nSkip = 0;      // frames skipped at the start
  std::int16_t m_nPlay = 0;      // frames played
  std::int16_t m_nRunFrames = 0; // the command's run time in frames
  std::int32_t m_bStretch = 0;   // the loop frame lasts the run time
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
  cVector<cAnimeSchedule> m_vAnimeSchedule;

  // Starts the flow (the actor is the character it belongs to).  A flow of
  // the trigger "before the stage starts" runs its parallel commands of kind
  // 16 and above at once and stops.
  void Start(cChara& actor);
  void Stop(cChara& actor);
  // One object step; 1 when the last command has finished.
  int Step(cChara& actor);
  void Pause() { m_bPaused = 1; }
  void Resume() { m_bPaused = 0; }
  void StopForever(cChara& actor);
};

// Unrolls the loop commands of a command list (character kind 39, item kind
// 24): the commands a loop covers are repeated in place.  The list never
// grows beyond kMaxExpandedCmds commands, and loops that keep copying each
// other in stop being expanded after kMaxExpandedCmds expansions.
constexpr int kMaxExpandedCmds = 65536;
void ExpandLoops(cVector<cEdCmd>& cmds);
// The upward speed per step (negative) at which a jump under the stage's
// gravity rises `halfBlocks` half blocks (of 16 pixels).
double JumpSpeedForHeight(double halfBlocks);

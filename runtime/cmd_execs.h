// The executors of CmdExecTable (cmd_exec.cpp), by command kind, and the
// movement operations they share with the warp.  Each is called once per
// command tick with the acting character and its command state; the result
// is not used by the flows (a command ends early only by writing m_nRemain).
#pragma once

#include "runtime/flow.h"

class cChara;
class cEdMove;

// ---- movement (kinds 2-10) ----
int ExecMoveStraight(cChara& c, cFlowCmd& cmd);
int ExecMoveGroundTurn(cChara& c, cFlowCmd& cmd);
int ExecMoveCircle(cChara& c, cFlowCmd& cmd);
int ExecMoveCharge(cChara& c, cFlowCmd& cmd);
int ExecMoveHoming(cChara& c, cFlowCmd& cmd);
int ExecMoveAvoidOffscreen(cChara& c, cFlowCmd& cmd);
int ExecStopMove(cChara& c, cFlowCmd& cmd);
int ExecTurn(cChara& c, cFlowCmd& cmd);
int ExecJump(cChara& c, cFlowCmd& cmd);

// The movement's angle: clone value × per-clone angle + angle, mirrored
// (360 − a) for a character placed facing right with the mirror setting,
// brought below 360 (negative angles stay).
int ComputeMoveAngle(const cChara& c, const cEdMove& m);
// The target offset in dots (blocks × 32 + dots, or dots only), flipped on
// the axes the movement flips for a character placed facing right.
void ComputeTargetOffset(const cChara& c, const cEdMove& m, int* x, int* y);
// The direction code (2 left, 3 right, 6 up, 7 down, 8-11 diagonals) of a
// movement direction 0-12 for a facing; keySide is the direction held when
// the flow started (1-8 ←, →, ↑, ↓, ←↑, ←↓, →↑, →↓; 0 or 9 none).  A walking
// character's diagonals become left or right.
int ResolveDirection(int code, int faceRight, int flying, int keySide);
// Applies a step's move vector: the facing request (unless the character
// keeps its facing, or with force), the speed (directly or through inertia)
// and the movement animation request.
void ApplyMove(cChara& c, double x, double y, int facingReq, cFlowCmd& cmd, const cEdMove& m, int force);

// ---- shots, swords, summons (kinds 11-15) ----
int ExecShot(cChara& c, cFlowCmd& cmd);
int ExecSword(cChara& c, cFlowCmd& cmd);
int ExecSummonBlock(cChara& c, cFlowCmd& cmd);
int ExecSummonChara(cChara& c, cFlowCmd& cmd);
int ExecSummonItem(cChara& c, cFlowCmd& cmd);

// ---- flow operation and stage clear (16, 17), game wait and message (18, 19) ----
int ExecFlowOperation(cChara& c, cFlowCmd& cmd);
int ExecStageClear(cChara& c, const cEdCmd& cmd);
int ExecGameWait(cChara& c, const cEdCmd& cmd);
int ExecMessage(cChara& c, const cEdCmd& cmd, int held);

// ---- target, status 2, vanish, item (21, 23-25) ----
int ExecSetTarget(cChara& c, const cEdCmd& cmd);
int ExecStatus2(cChara& c, const cEdCmd& cmd);
int ExecVanish(cChara& c, const cEdCmd& cmd);
int ExecGetItem(cChara& c, const cEdCmd& cmd);

// ---- presentation and sound (26-36) ----
int ExecChangeGraphic(cChara& c, const cEdCmd& cmd);
int ExecChangeAnimeSet(cChara& c, const cEdCmd& cmd);
int ExecAnime(cChara& c, const cEdCmd& cmd);
int ExecEffect(cChara& c, const cEdCmd& cmd);
int ExecCharaEffect(cChara& c, const cEdCmd& cmd);
int ExecScreenEffect(cChara& c, const cEdCmd& cmd);
int ExecPicture(cChara& c, const cEdCmd& cmd);
int ExecScreenColor(cChara& c, const cEdCmd& cmd);
int ExecBackground(cChara& c, const cEdCmd& cmd);
int ExecSound(cChara& c, const cEdCmd& cmd);
int ExecBgm(cChara& c, const cEdCmd& cmd);

// ---- shared by the executors ----
// Parameter i of a command (0 when the list is shorter).
int CmdParam(const cEdCmd& cmd, int i);
// Writes a command's result into the current flow's variable A (and 0 into
// B when the system asks every result to clear B too).
void WriteResultA(int result);
// The play's object steps per frame (at least 1).
int CmdStepsPerFrame();

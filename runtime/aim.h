// Aiming, waves and character search: velocities that aim at a point (in
// eight directions or freely, corrected for the auto-scroll, leading a
// target that drifts with it), sine-wave velocities, and searches for
// characters by filters.  Positions are screen positions of graphic centres.
#pragma once

#include <list>

#include "runtime/chara.h"
#include "runtime/flow.h"

class cStageChara;

// 1/√2.
extern const double g_dDiagonal;

// Writes the velocity (m_dMoveX, m_dMoveY) and the facing request of `cmd`.
// A negative speed aims in eight directions unless freeOnly is set.  1 when
// stopOnArrival is set and the aimer is within one step of the point.
int AimVector(cFlowCmd& cmd, const cChara* target, double fromX, double fromY, double toX, double toY, double speed,
              int aimerSync, int freeOnly, int stopOnArrival);
int AimVectorX(cFlowCmd& cmd, const cChara* target, double fromX, double toX, double speed, int aimerSync,
               int stopOnArrival);
int AimVectorY(cFlowCmd& cmd, const cChara* target, double fromY, double toY, double speed, int aimerSync,
               int stopOnArrival);
// From the aimer's centre with the command's speed; on arrival with the
// movement's "ブレを防止" the aimer is placed on the point exactly.
int AimAt(cChara& aimer, cFlowCmd& cmd, cChara* target, double toX, double toY, int aimerSync, int stopOnArrival);
int AimAtX(cChara& aimer, cFlowCmd& cmd, cChara* target, double toX, int aimerSync, int stopOnArrival);
int AimAtY(cChara& aimer, cFlowCmd& cmd, cChara* target, double toY, int aimerSync, int stopOnArrival);

// a: amplitude, k: frequency in degrees; the phase advances by `step` and
// wraps at 360 × steps per frame.
double WaveVelocity(double a, double k, double& phase, double step, double offset);
double WaveAcceleration(double a, double k, double& phase, double step, double offset);

struct cSearchFilter {
  int m_bById = 0;
  int m_nCharaId = 0;
  int m_bByVar = 0;
  int m_nVarIndex = 0;
  int m_nVarValue = 0;
  int m_nCompare = 0;
  int m_bExclude = 0;
  int m_nExcludeNo = 0;  // object number left out (the searcher)
  int m_bNoInvincible1 = 0;
  int m_bNoInvincible2 = 0;
  int m_bNoBlock = 0;
  // Alive and passing every filter that is on.
  bool Passes(const cChara& c) const;
};

// Mode 0: the nearest on screen, else the nearest off screen; 1: the nearest
// of all; 2: the nearest on screen only.  Only present, living characters.
cChara* SearchNearest(double x, double y, const std::list<cStageChara>& list, int mode, const cSearchFilter& f);
cChara* SearchNearest(double x, double y, const std::list<cChara*>& list, int mode, const cSearchFilter& f);
// By the stage's target choice, block characters left out.
cChara* FindNearest(double x, double y, const std::list<cStageChara>& list);
cChara* FindNearest(const cGameObject& from, const std::list<cStageChara>& list);
cChara* FindFirst(const std::list<cStageChara>& list, const cSearchFilter& f);
cChara* FindFirst(const std::list<cChara*>& list, const cSearchFilter& f);
// Newest referrer first; faction -1 leaves the faction out.
cChara* FindReferrer(const cChara& chara, int slot, int faction, const cSearchFilter& f);

struct cAimPoint {
  double m_dX = 0;
  double m_dY = 0;
  bool m_bValid = false;
};
// The graphic centre of the movement's target character plus the command's
// target offset.
cAimPoint AimTargetPoint(const cChara& chara, const cFlowCmd& cmd);

// Shot graphic sheet n, or its alternative copy n + 18 when asked for and made.
int ShotSheet(int n, int reversed);

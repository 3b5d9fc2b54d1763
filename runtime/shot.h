// A shot or a sword swing on the stage, and the firing of shots and summons.
//
// Firing: the shot command (and the summon commands) prepare a fire state
// for each clone pass; a formation lays out where the objects start and in
// which directions they fly, and FireShot makes each one (a shot, or for the
// summon kinds a block, character or item at the fire position).
//
// Storage and links: a shot is made on the stack, copied into the play
// scene's shot list by AddShotToList (the copy carries no links), and only
// the stored copy is linked to its owner and its homing target.  A shot that
// is removed while the shot list is being walked (StepShots) is only marked
// and taken out of the list after the walk, so the walk never meets a freed
// element.
#pragma once

#include <cstdint>
#include <list>

#include "data/shot.h"
#include "media/surface.h"
#include "runtime/game_object.h"
#include "runtime/shot_fire.h"

class cChara;
class cFlowCmd;


class cShot : public cGameObject {
 public:
  cShot() = default;
  ~cShot() override;

  // Every field of `other` except the links to characters (owner, target).
  void CopyShotState(const cShot& other);

  // ---- replaced slots of the object base ----
  void ScaleHitArea(int factor) override;
  void AdjustForScale(int newFactor, int oldFactor, int flag) override;
  void UpdateHitAreaX() override;
  void UpdateHitAreaY() override;

  // Makes one shot (kind 11) or sword (kind 12) of `owner` from the settings
  // and the fire state.  The links to owner and target are made by FireShot
  // once the shot is stored; until then m_lpOwnerPending and
  // m_lpTargetPending name them.
  void Init(int objectNo, cChara* owner, int kind, const cEdShot& settings, const struct cFireState& fire);

  // One object step; 1 when the shot is to be removed.
  int Step();
  int SwordStep();
  int MoveX();
  int MoveY();
  int ClampShotX();
  int IsInBlock() const;
  void Draw(DDSURFACEDATA* dst, int paused);
  void SteerTo(const cGameObject& target);
  // The movement speed per step: (speed + per-clone speed × clone) × 0.1 ÷ steps per frame.
  double MoveSpeed() const;
  // A distance in half blocks as a step count at the movement speed (0 when
  // the speed is 0).
  int StepsFor(int halfBlocks) const;
  // Recomputes the acceleration's components along the current velocity.
  void AlignAcceleration();

  std::int32_t m_nOwnerNo = 0;
  std::int32_t m_bIsShot = 1;  // 1 shot, 0 sword
  std::int32_t m_nFlightSteps = 0;
  std::int32_t m_nLifeSteps = 0;
  std::int32_t m_nMoveCount = 0;
  std::int32_t m_nSwordPos = 0;
  double m_dAccel = 0;
  double m_dVelX = 0;  // the shot's own velocity, per step
  double m_dVelY = 0;
  std::int32_t m_bAccelOn = 0;
  // Movement working values: the movement speed, the step at which the
  // movement begins to act (aiming: the change step) and at which it stops,
  // the wave's phase and swing direction.
  double m_dMoveSpeed = 0;
  std::int32_t m_nMoveStart = 0;
  std::int32_t m_nMoveEnd = 0;
  double m_dWavePhase = 0;
  double m_dSwingSin = 0;
  double m_dSwingCos = 0;
  std::int32_t m_nMoveDone = 0;
  // The shot's own hit box inside its graphic (scaled, then at factor 1)
  // and its rectangle in map pixels.
  std::int32_t m_nShotOffX = 0, m_nShotOffY = 0, m_nShotW = 0, m_nShotH = 0;
  std::int32_t m_nBaseShotOffX = 0, m_nBaseShotOffY = 0, m_nBaseShotW = 0, m_nBaseShotH = 0;
  cHitRect m_rcShotHit;
  // Objects already hit; compared by address only, never dereferenced.
  std::list<const void*> m_lstHits;
  cEdShot m_Def;
  cChara* m_lpTargetSlot = nullptr;  // the character it homes on (linked both ways)
  cChara* m_lpOwner = nullptr;       // the character that fired it (linked both ways)
  std::int32_t m_bAttack = 0;
  std::uint8_t m_nValidFlow = 0;
  // Set by Init, linked by FireShot after the shot is stored.
  cChara* m_lpOwnerPending = nullptr;
  cChara* m_lpTargetPending = nullptr;
  // Marked for removal during a walk of the shot list.
  std::int32_t m_bRemoved = 0;
};

// Binds or unbinds a shot's homing target and owner, keeping the character's
// shot links in step (role 0 homing, role 4 owner).
void SetShotTarget(cShot& shot, cChara* target);
void SetShotOwner(cShot& shot, cChara* owner);

// ---- firing ----------------------------------------------------------------

// What one clone pass of a shot or summon command fires.  Positions are map
// pixels (the top-left of the object's graphic); velocities are per frame.
struct cFireState {
  std::int16_t m_nClone = 0;
  double m_dFireSpeed = 0;
  std::int32_t m_nAngleOffset = 0;
  std::int32_t m_nFireDistance = 0;  // half blocks
  std::int32_t m_nFireLifetime = 0;  // tenths of a second
  double m_dFireVelX = 0, m_dFireVelY = 0;
  std::int32_t m_nFireX = 0, m_nFireY = 0;
  std::int32_t m_nBaseX = 0, m_nBaseY = 0;
  std::int32_t m_nStepX = 0, m_nStepY = 0;
  std::int32_t m_nColumnStepX = 0, m_nColumnStepY = 0;
  std::int32_t m_nSizeW = 0, m_nSizeH = 0;
  std::int32_t m_nFireOffsetX = 0, m_nFireOffsetY = 0;
  std::int32_t m_nDirIndex = 0;  // 2-11
};

// Angles in degrees by resolved direction index (2-11; the others 0).
extern const int DirAngleTable[12];

// The command kind of a command state (the character kind of its record); 0
// without a record.
int CmdKindOf(const cFlowCmd* cmd);
// The direction index (2-11) of a "方向" choice for a user facing right (1)
// or left; 12 follows the current flow's key side (by the rule of its data
// version while an old replay plays).
int ResolveDirection(int direction, int faceRight, int keySide);
// The fire offsets of a clone pass, negated for a right-facing user when the
// axis's flip is on.
double FireOffsetX(const cEdShot& s, int clone, int faceRight);
double FireOffsetY(const cEdShot& s, int clone, int faceRight);

// Makes one shot (kind 11) or one summon (13 block, 14 character, 15 item) at
// the fire position; other kinds make nothing.  `cmd` may be null for a shot
// (kind 11 is then assumed).
void FireShot(std::list<cShot>* list, cFireState& fire, cChara& user, cFlowCmd* cmd, const cEdShot& settings);

using FormationRoutine = void (*)(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s,
                                  cFireState& fire);
// The six formations by "フォーメーション".
extern const FormationRoutine FormationTable[6];
void FireStraightA(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f);
void FireStraightB(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f);
void FireSpread(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f);
void FireLightning(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f);
void FireExplosion(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f);
void FireSurround(std::list<cShot>* list, cChara& user, cFlowCmd* cmd, const cEdShot& s, cFireState& f);

// Layouts: fill the base position, the steps and the velocity of the fire state.
void LayoutSpread(cFireState& f, const cEdShot& s, const cChara& user);
void LayoutStraightA(cFireState& f, const cEdShot& s, const cChara& user);
void LayoutStraightB(cFireState& f, const cEdShot& s, const cChara& user);
void LayoutLightning(cFireState& f, const cEdShot& s, const cChara& user, const cGameObject& target);
void LayoutCentre(cFireState& f, const cEdShot& s, const cChara& user);
void LayoutStraightAAimed(cFireState& f, const cEdShot& s, cChara& user);
void LayoutStraightBAimed(cFireState& f, const cEdShot& s, cChara& user);
void LayoutSpreadAimed(cFireState& f, const cEdShot& s, cChara& user);
void LayoutLightningAngled(cFireState& f, const cEdShot& s, const cChara& user, const cGameObject& target);
// The angle in degrees from map point (x, y) to the user's aim target.
int AimAngle(double x, double y, cChara& user, const cEdShot& s, cFireState& f);
// The base position on the ring around the user at angle a.
void RingPoint(cFireState& f, const cChara& user, double a);

// ---- the shot list ----------------------------------------------------------

// Appends a copy of `shot` (without links) to the list and to its faction's
// list of the play scene; returns the stored shot.
cShot& AddShotToList(std::list<cShot>& list, const cShot& shot);
// Removes the shot at `pos` from its faction's list and from the list;
// returns the next position.
std::list<cShot>::iterator EraseShot(std::list<cShot>& list, std::list<cShot>::iterator pos);
// Removes a shot now, or, during a walk of the list by StepShots, marks it
// and removes it after the walk.
void RemoveShot(std::list<cShot>& list, cShot& shot);
// One object step of every shot: Step, then MoveX and MoveY; shots whose
// step reports the end are removed after the walk.
void StepShots(std::list<cShot>& list);

// The summon entry points (PrepareSummonBlock, PrepareSummonChara,
// PrepareSummonItem) and the shot command's PrepareShotFire are declared in
// shot_fire.h.

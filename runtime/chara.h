// The base of every character on a stage: the heroes and the stage
// characters (placed, summoned or cloned) derive from it.  It adds to the
// object base the character's definition, its runtime flows, the links to
// other characters and shots, HP and SP with their gauges, the character
// variables, knock-back ("impact"), the contact state the play scene's
// collision keeps, damage and immunity, defeat and the per-frame drawing.
//
// Links: a character holds four target slots and a parent; each linked
// character lists it back as a referrer {character, slot 0-3 or 4 for the
// parent}.  Shots bound to a character (homing on it, role 0; fired by it,
// role 4) are listed in its shot links.  Every routine that sets or clears a
// link keeps both sides in step, and a destroyed character is unlinked from
// all of them, so no pointer is ever left dangling.
#pragma once

#include <cstdint>
#include <list>

#include "data/chara.h"
#include "data/containers.h"
#include "play/chara_effect.h"
#include "runtime/flow.h"
#include "runtime/frame_source.h"
#include "runtime/game_object.h"

class cShot;
class cEdItem;
class cBlockCell;
class cCond;

struct cReferrer {
  class cChara* m_lpChara = nullptr;
  std::int32_t m_nSlot = 0;  // 0-3 target slot, 4 parent
  bool operator==(const cReferrer& o) const { return m_lpChara == o.m_lpChara && m_nSlot == o.m_nSlot; }
};
struct cShotLink {
  cShot* m_lpShot = nullptr;
  std::int32_t m_nRole = 0;  // 0 the shot homes on the character, 4 the character fired it
  bool operator==(const cShotLink& o) const { return m_lpShot == o.m_lpShot && m_nRole == o.m_nRole; }
};
constexpr int kParentSlot = 4;
constexpr int kShotRoleTarget = 0;
constexpr int kShotRoleOwner = 4;

// Immunity against one attacker.
struct cImmuneEntry {
  std::int32_t m_nAttacker = 0;  // the attacker's object number
  std::int32_t m_nSteps = 0;
};

// An animation put on the character by an anime command or a flow's
// command-animation schedule.
struct cAnimeRequest {
  cFrameAnimator m_Animator;
  std::int32_t m_nAnime = 0;
  std::int32_t m_bCmdAnime = 0;
  std::int32_t m_nFramesLeft = 0;
  std::int32_t m_nRunFrames = 0;
  std::int32_t m_nFlowKey = -1;
  std::int32_t m_bPaused = 0;
};

// The HP or SP gauge shown for a while after a change.
struct cGaugeState {
  std::int32_t m_nTimer = 0;
  double m_dLost = 0;
  double m_dLostStep = 0;
  std::int32_t m_nBar = 0;
};

// A hit range: its rectangle, then offset x, offset y, width, height (scaled)
// and the same four at giant factor 1.
struct cHitArea {
  cHitRect m_rc;
  std::int32_t m_nOffsetX = 0, m_nOffsetY = 0, m_nW = 0, m_nH = 0;
  std::int32_t m_nBaseOffsetX = 0, m_nBaseOffsetY = 0, m_nBaseW = 0, m_nBaseH = 0;
};

class cChara : public cGameObject {
 public:
  cChara();
  ~cChara() override;

  // ---- virtual operations added after the object base's, in slot order ----
  virtual void CopyCharaState(const cChara& other);
  virtual cEdItem* GetDropItem() { return nullptr; }
  // After a move: the hit box's right (bottom) edge, hit areas and cells.
  virtual int OnMovedX() {
    RefreshX();
    return 0;
  }
  virtual int OnMovedY() {
    RefreshY();
    return 0;
  }
  // One object step of movement by the current speed, clamped to the whole
  // map.  The hero and stage character runtimes replace them with their own
  // movement; 4 (MoveX) or 8 (MoveY) would mean the character vanished.
  virtual int MoveX() {
    MoveByX(2);
    OnMovedX();
    return 0;
  }
  virtual int MoveY() {
    MoveByY(2);
    OnMovedY();
    return 0;
  }
  // One object step of the character's flows (command animations, then every
  // running flow), with the play scene's current actor set meanwhile.
  // deathOnly: run only the flows the death trigger started.  The hero and
  // stage character runtimes replace it with their own step around the same
  // driver (DriveFlows, FinishFlowStep).
  virtual int RunFlows(int deathOnly);
  virtual void Jump(cFlowCmd* cmd) {}

  // Replaced slots of the object base.
  void AdjustForScale(int newFactor, int oldFactor, int flag) override { KeepFooting(newFactor, oldFactor, flag); }
  void SetCenter(int x, int y) override;
  void ArriveAt(int x, int y, cFlowCmd* cmd) override;
  void SetCenterX(int x) override;
  void ArriveAtX(int x, cFlowCmd* cmd) override;
  void SetCenterY(int y) override;
  void ArriveAtY(int y, cFlowCmd* cmd) override;

  // ---- set-up ----
  void InitChara(const cEdChara* def, double placeX, double placeY, int cloneValue);
  void InitLinks(cChara* parent);
  void SetAnimeSet(int set, int force);
  void PlaceAtCell(int column, int row, int flag);
  void KeepFooting(int newFactor, int oldFactor, int flag);
  void SetBodyArea(int walking, int w, int h);
  static int HalfBlocksToPixels(int n) { return n * 16; }
  static double FrictionPerStep(double value);

  // Points every runtime flow (and command state) at the character's own
  // definitions again, by position.
  void RelinkFlows();

  // ---- flows ----
  // add 0: the runtime flows are built anew from the character's own
  // definitions.  add 1: copies of `defs` join the definitions and get
  // runtime flows, inserted at `index` when it is a flow's index, else at the
  // end.
  void SetFlows(const cVector<cEdFlow>* defs, int add, int index);
  void BuildFlow(cFlow& flow, cEdFlow& def);
  void RemoveFlow(int index);
  // Removes the flows of ID letter `id` (0: every flow) and returns the index
  // of the first removed (0 for all, -1 when none had the ID).
  int RemoveFlowsById(int id);
  void CopyFlows(const cChara& other);
  void RunCommandAnimations();
  // Steps every running flow once; 1 when it stopped early for `stopOn`.
  static constexpr int kStopOnDefeat = 1;  // HP 0 or less after a flow other than a death flow
  static constexpr int kStopOnVanish = 2;  // the character left the stage
  int DriveFlows(int deathOnly, int stopOn);
  // Removes the flows marked for deletion and releases the ended groups.
  void FinishFlowStep();

  // ---- links ----
  // Puts `other` (or nothing) into target slot 0-3, keeping referrers in step.
  void SetTargetSlot(int slot, cChara* other);
  void SetParent(cChara* parent);
  void UnlinkAll();
  cChara* Target(int slot) const { return slot >= 0 && slot < 4 ? m_vTargets[static_cast<size_t>(slot)] : nullptr; }

  // ---- HP, SP, impacts ----
  int ChangeHP(int delta, int force, int gauge);
  int ChangeSP(int delta, int gauge);
  // Shows the HP (SP) gauge for a change already made, as ChangeHP (ChangeSP)
  // does with its gauge flag.
  void NoticeHpChange(int delta);
  void NoticeSpChange(int delta);
  void ApplyImpact(int strength, double dx, double dy, int* applied);
  void ApplyImpactFrom(const cChara& other, int* applied);
  void ApplyShotImpact(const cShot& shot, int* applied);
  void ApplyVerticalImpact();
  void DecayImpactX();
  void DecayImpactY();
  void ClearImpactY();
  int IsInvincible() const { return m_Def.m_nInvincible != 0; }

  // ---- contacts with blocks and block characters ----
  void ClearContacts();
  void LandOnBlock();
  void HitBlockAbove();
  void LeaveBlockChara(int flag);
  void TouchBlockCharaLeft(const cChara& other);
  void TouchBlockCharaRight(const cChara& other);
  void TouchBlockCharaTop(const cChara& other);
  void TouchBlockCharaBottom(const cChara& other);
  bool IsSqueezedX() const;
  bool IsSqueezedY() const;
  bool IsOnGround() const;
  void ApplyCharaGravity();
  void SavePosition() { m_rcPrev = m_rcHit; }
  void RestorePosition() { m_rcHit = m_rcPrev; }

  // ---- triggers (the flow runtime starts the flows) ----
  void FireTrigger(int kind) { TriggerFlows(kind, nullptr, 0); }
  virtual void TriggerFlows(int kind, cChara* other, int selector);
  void ResetTriggerFlags();

  // ---- character conditions ("ステータス条件2", "ステータス条件3", "距離条件") ----
  int CheckStatus2(const cCond& cond) const;
  int CheckStatus3(const cCond& cond) const;
  int CheckDistance(const cCond& cond);
  // The range of a distance condition, drawn when its display is on.
  void DrawConditionRange(DDSURFACEDATA* dst, const cCond& cond, int counter);
  // The ranges of every stage character on screen (once per frame).
  static void DrawConditionRanges(DDSURFACEDATA* dst);

  // ---- damage, immunity, defeat ----
  // A body attack taken from `attacker`: its damage (true when the HP is
  // used up) and its impact, apart or together, and the triggers each fires.
  int TakeBodyDamage(cChara& attacker, int* damage);
  void TakeBodyImpact(cChara& attacker, int* impact);
  int ReceiveBodyAttack(cChara& attacker, int* damage, int* impact);
  void FireBodyDamageTriggers(cChara& attacker, int damage);
  void FireBodyImpactTriggers(cChara& attacker, int impact);
  void FireBodyHitTriggers(cChara& attacker, int damage, int impact);
  int ReceiveShot(cShot& shot, int* damage, int* impact);
  void FireShotHitTriggers(cShot& shot, int damage, int impact);
  void StartImmunity();
  void StartImmunityFrom(int attacker);
  void StepImmunity();
  int IsImmune() const { return m_nImmuneSteps > 0 ? 1 : 0; }
  int IsImmuneTo(int attacker) const;
  int Defeat();

  // ---- animation requests ----
  void PushAnimeRequest(cAnimeRequest request);
  void StopAnime(int anime);
  void RemoveFlowAnimes(int flowKey);
  void PauseFlowAnimes(int flowKey);
  void ResumeFlowAnimes(int flowKey);
  int StepAnimation(int paused);
  int GetGraphicOffset(cFrameSource& out) const;

  // ---- drawing ----
  void Draw(DDSURFACEDATA* dst, int paused);
  int DrawDefeated(DDSURFACEDATA* dst, int paused);
  int StepCharaEffectUndrawn(int paused);
  void DrawHpGauge(DDSURFACEDATA* dst);
  void DrawSpGauge(DDSURFACEDATA* dst);
  void DrawGauge(DDSURFACEDATA* dst, cGaugeState& gauge, int isSp);

  // ---- fields, in declaration order ----
  cVector<cChara*> m_vTargets;
  cChara* m_lpParent = nullptr;
  cVector<cReferrer> m_vReferrers;
  cVector<cShotLink> m_vShotLinks;
  std::int32_t m_bAttack = 0;
  std::uint8_t m_nValidFlow = 0;
  cEdChara m_Def;
  std::int32_t m_nFlowSerial = 0;
  cVector<cFlow> m_vFlows;
  cVector<std::uint8_t> m_vGroupRunning, m_vGroupEnded, m_vGroupStarted;
  std::int32_t m_bGroupEnded = 0;
  std::int32_t m_bFlowDeleted = 0;
  double m_dPlaceX = 0, m_dPlaceY = 0;
  std::int32_t m_bAnimeReq = 0;
  std::int32_t m_nAnimeReqSeq = 0;
  std::int32_t m_nAnimeReqPriority = 0;
  double m_dImpactX = 0, m_dImpactY = 0;
  std::int32_t m_bImpacted = 0;
  double m_dPrevImpactY = 0;
  std::int32_t m_bHoldStill = 0;
  std::int32_t m_nLastBlockSide = -1;
  std::int32_t m_bInAir = 0, m_bJumping = 0, m_bJumped = 0;
  std::int32_t m_bHeadHit = 0;
  std::int32_t m_nAirSteps = 0;
  cBlockCell* m_lpStandBlock = nullptr;
  cBlockCell* m_lpLandedBlock = nullptr;  // the block last landed on
  std::int32_t m_nBlockHitKind = 0, m_nPrevBlockHitKind = 0;
  // Steps left of a flying change, or of a block summoned onto the
  // character: while it runs a squeezed hero escapes defeat.
  std::int32_t m_nFlyChangeDelay = 0;
  std::int32_t m_bFixScreenX = 0, m_bFixScreenY = 0;
  std::int32_t m_nFixScreenX = 0, m_nFixScreenY = 0;
  std::int32_t m_nPosScratch = 0;
  std::int32_t m_bDead = 0, m_nDeathFrames = 0;
  std::int32_t m_bTouchLeft = 0, m_bTouchRight = 0, m_bTouchTop = 0, m_bTouchBottom = 0;
  double m_dTouchSpeedLeft = 0, m_dTouchSpeedRight = 0, m_dTouchSpeedTop = 0, m_dTouchSpeedBottom = 0;
  std::int32_t m_bLeftBlockChara = 0;
  std::int32_t m_bRiding = 0;
  std::int32_t m_nRideCharaNo = 0;
  cHitRect m_rcRideChara;
  cHitRect m_rcPrev;
  std::int32_t m_nHP = 0;
  cGaugeState m_HpGauge;
  std::int32_t m_nSP = 0;
  cGaugeState m_SpGauge;
  cVector<std::int32_t> m_vVars;
  std::int32_t m_nImmuneSteps = 0;
  std::list<cImmuneEntry> m_lstImmuneFrom;
  std::list<cAnimeRequest> m_lstAnimeReq;  // newest first
  cCharaEffect m_CharaEffect;
  std::int32_t m_bVanished = 0;
  std::int32_t m_nSightRange = 0;
  cHitArea m_BodyArea, m_ShotArea;

  std::int32_t m_nAnimeSet = -1;  // the animation set in use

 private:
  void FireBodyTriggers(cChara& attacker, bool damageKinds, bool effective);
  void AddReferrer(cChara* who, int slot);
  void RemoveReferrer(cChara* who, int slot);
  void StartGauge(cGaugeState& gauge, int value, int maximum, int delta);
};

// The first hero, or any character, whose object number is id; null when gone.
cChara* FindCharaById(int id);
// 1 when a vertical position of a character means its bottom centre.
int UsesBottomCentre(int mode, int flying);
// The routines that put a character's frame on the screen, by effect kind.
using CharaEffectDrawer = int (*)(cChara& chara, DDSURFACEDATA* dst, const cFrameSource& frame, int paused,
                                  int draw);
extern const CharaEffectDrawer CharaEffectDrawers[17];

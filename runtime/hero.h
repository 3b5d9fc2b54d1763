// The player-controlled characters.  A hero's size and hit ranges come from
// the stage's hit-range settings (not from its graphic); the camera follows
// the first hero; its jump height can follow the jump key or its running
// speed; it carries a third hit range, against items, and can show its hit
// ranges for checking; it queues the flow changes of the items it takes.
//
// Several heroes: every hero keeps its own player number, but the functions
// written for one player (key conditions of flows, the jump key's hold) read
// the controller of the first hero, g_vecHero's element 0.
#pragma once

#include <list>

#include "data/cmd.h"
#include "runtime/chara.h"
#include "runtime/cmd_param.h"
#include "runtime/flow.h"

class cItem;

// One hit range prepared for drawing.
struct cRangeDisplay {
  std::int32_t m_nKind = 0;     // 0 hit box, 1 body range, 2 item range, 3 shot range
  std::int32_t m_nMode = 0;     // 0 hidden, 1 filled, 2 frame only
  std::int32_t m_nPalette = 0;  // palette number of the colour
  std::int32_t m_nX = 0, m_nY = 0, m_nW = 0, m_nH = 0;
  std::int32_t m_nCounter = 0;  // colour animation, 0..31
};

class cHero : public cChara {
 public:
  cHero() = default;
  using cGameObject::Init;

  // Makes the hero from the stage's player placement: definition, centre of
  // its cell in map pixels.
  void Init(int objectNo, cEdChara& def, double centreX, double centreY, int flag);

  // ---- replaced slots ----
  void ScaleHitArea(int factor) override;
  void UpdateHitAreaX() override;
  void UpdateHitAreaY() override;
  // Moves the camera of an axis that does not scroll by itself onto the first
  // hero, then keeps the hero inside the camera's range (walking) or the
  // stage (flying).
  int OnMovedX() override;
  int OnMovedY() override;
  int MoveX() override;
  int MoveY() override;
  int RunFlows(int deathOnly) override;
  void Jump(cFlowCmd* cmd) override;

  // ---- operations ----
  // mode: the definition's flying modes 0-3.
  void SetFlying(int mode, int scale, int save, int restoreLater);
  int RestoreAfterFlyingChange();
  void LatchBlockContact() { m_nPrevBlockHitKind = m_nBlockHitKind; }
  void RememberFacing() { m_nPrevFacing = m_bFaceRight; }
  int IsNewItemContact(const cItem* item) const;
  void ForgetItemContact(const cItem* item);
  // 0 go on, 2 the hero died, other non-zero values as an item command returned.
  int ApplyItem(cItem& item);
  void ShowGotItem(int kind, int graphic, int frame);
  void Draw(DDSURFACEDATA* dst, int paused);
  void DrawSight(DDSURFACEDATA* dst, DDSURFACEDATA* mask);
  void UpdateScreenRect();
  void BuildRangeDisplay();
  // The block range of the stage for walking (flying): hit offset and size.
  static void BlockRange(int flying, int& offX, int& offY, int& w, int& h);
  // 1 when the jump key counts as held for `cmd` (type 0 always).
  int JumpKeyHeld(const cFlowCmd& cmd) const;

  // The player number whose input the hero reads.
  std::int32_t m_nInputPlayer = 0;
  std::int32_t m_nJumpHold = 0;
  std::int32_t m_bJumpReady = 1;
  std::int32_t m_bJumpBlocked = 0;
  double m_dSlipUnit = 4.0;
  std::int32_t m_bJumpRanThisFrame = 0;
  std::int32_t m_nFrameFlag[2] = {};
  std::int32_t m_nPrevFacing = 0;
  std::int32_t m_bPosSaved = 0;
  cHitRect m_rcSavedPos;
  std::int32_t m_bRestorePos = 0;
  std::list<cItem*> m_lstItemContacts;
  std::int32_t m_nBlockEffect = 0;
  double m_dBlockEffectValue = 0;
  std::int32_t m_nBlockEffectSteps = 0;
  std::int32_t m_nFrameCount = 0;
  cHitArea m_ItemArea;
  cVector<cRangeDisplay> m_vRangeDisplay;

  // Set when a player-controlled character starts to fall; the jump logic reads it.
  std::int32_t m_bJumpLock = 0;
  // Set while the hero stands on a block of floor kind 2.
  std::int32_t m_bFloorMark = 0;

  // "フローの変更" item commands taken while the hero's own flows ran; the
  // hero carries them out after its flow step.
  cVector<cEdCmd> m_vItemCmdQueue;
  // Carries out the queued flow changes in order and empties the queue.
  void RunItemCmdQueue();

  // Arrangements queued by the arrange commands of item commands.
  std::list<cArrangement> m_lstItemArrange;
};


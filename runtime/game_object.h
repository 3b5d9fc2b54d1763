// The base of every object that lives on a stage during play: characters,
// items and shots.  Positions are map pixels of the padded map (a margin of
// 10 cells, 320 pixels, on every side of the stage); speeds are pixels per
// object step.  The running stage's scroll axes and per-step values are read
// through g_lpStageState and g_Stage.
#pragma once

#include <cstdint>

#include "data/stage.h"
#include "runtime/frame_animator.h"
#include "runtime/hit_rect.h"

class cFlowCmd;

// The screen rectangle of an object, inclusive.
struct cScreenRect {
  std::int32_t m_nLeft = 0;
  std::int32_t m_nTop = 0;
  std::int32_t m_nRight = 0;
  std::int32_t m_nBottom = 0;
};

class cGameObject {
 public:
  cGameObject();
  virtual ~cGameObject();
  // Objects are copied only through CopyObjectState (and the derived
  // classes' own copies), never by the compiler's copy.
  cGameObject(const cGameObject&) = delete;
  cGameObject& operator=(const cGameObject&) = delete;

  // ---- virtual operations, in slot order ----
  // Every field of the other object (the animator's sequences element by element).
  virtual void CopyObjectState(const cGameObject& other);
  virtual void SetScale(int newFactor, int oldFactor, int flag);
  virtual void ScaleHitArea(int factor) {}
  virtual void AdjustForScale(int newFactor, int oldFactor, int flag) {}
  virtual void UpdateHitAreaX() {}
  virtual void UpdateHitAreaY() {}
  virtual void SetCenter(int x, int y) {}
  virtual void ArriveAt(int x, int y, cFlowCmd* cmd) {}
  virtual void SetCenterX(int x) {}
  virtual void ArriveAtX(int x, cFlowCmd* cmd) {}
  virtual void SetCenterY(int y) {}
  virtual void ArriveAtY(int y, cFlowCmd* cmd) {}

  // ---- operations ----
  // `sequences` is the animator's null-terminated source (may be null).
  void Init(int objectNo, int control, int playerNo, int faction, int graphic, const int* const* sequences,
            int firstSequence, int offsetX, int offsetY, int hitW, int hitH, int graphicW, int graphicH,
            int faceRight, int flyKind, int cloneValue);
  void SetFlyKind(int kind);
  // Result codes: ClampX 0-3, ClampY 0-6 (see the implementation).
  int ClampX(int mode);
  int ClampY(int mode);
  int MoveByX(int mode);
  int MoveByY(int mode);
  void ApplyGravity();
  // Moves `speed` toward 0 by m_dFriction when enabled, stopping at 0.
  void ApplyFriction(double& speed, int enabled) const;
  int FacingSign() const { return m_bFaceRight ? 1 : -1; }
  void UpdateScreenRect();
  int IsOnScreen() const;
  int IsOnScreenAxes(int skipX, int skipY) const;
  int IsInsideStage(int wholeMap) const;
  int IsInBlock() const;
  int IsInBlock(int ignored) const { return IsInBlock(); }
  int IsFarOutside(const cEdStageSub& limits) const;
  static double PerStepToPerFrame(double value);
  int HitTest(double left, double top, double right, double bottom) const;

  // Refreshes right (bottom) from the width (height), the slot 5 (6) hook and
  // the cell columns (rows).
  void RefreshX();
  void RefreshY();

  // Graphic centre on screen (the aiming and searching reference).
  double ScreenCentreX() const { return m_rcScreen.m_nLeft + m_nGraphicW / 2; }
  double ScreenCentreY() const { return m_rcScreen.m_nTop + m_nGraphicH / 2; }

  // ---- fields, in declaration order ----
  std::int32_t m_nObjectNo = 0;
  std::int32_t m_nLifeTimer = 0;
  std::int32_t m_bFaceRight = 0;
  std::int16_t m_nCloneValue = 0;
  std::int32_t m_nGraphic = 0;
  cFrameAnimator m_Animator;
  cScreenRect m_rcScreen;
  std::int32_t m_nOffsetX = 0, m_nOffsetY = 0;
  std::int32_t m_nGraphicW = 0, m_nGraphicH = 0;
  std::int32_t m_nBaseOffsetX = 0, m_nBaseOffsetY = 0, m_nBaseGraphicW = 0, m_nBaseGraphicH = 0;
  std::int32_t m_nControl = 0;
  std::int32_t m_nPlayerNo = 0;
  std::int32_t m_nFaction = 0;
  cHitRect m_rcHit;
  std::int32_t m_nCellLeft = 0, m_nCellTop = 0, m_nCellRight = 0, m_nCellBottom = 0;
  double m_dSpeedX = 0, m_dSpeedY = 0;
  double m_dInertiaX = 0, m_dInertiaY = 0;
  double m_dFriction = 0;
  std::int32_t m_bCoastX = 0, m_bCoastY = 0;
  std::int32_t m_bAutoScrollSync = 0;
  std::int32_t m_nHitW = 0, m_nHitH = 0;
  std::int32_t m_nBaseHitW = 0, m_nBaseHitH = 0;
  std::int32_t m_bFlying = 0;
  std::uint8_t m_nBlockHitMode = 0;
  std::int32_t m_bPresent = 0;
  std::int32_t m_bOnScreen = 0;
  std::uint8_t m_bAppeared = 0;
};

// The lifetime that means "never removed by time".
constexpr std::int32_t kUnlimitedLife = 2147483647;
// The map margin in cells and pixels.
constexpr int kMarginCells = 10;
constexpr int kMarginPixels = 320;

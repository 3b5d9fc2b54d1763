// The computer-controlled characters of a stage (placed, summoned or
// cloned): hit sizes from the stage's enemy settings, an action condition
// that decides whether they act, a drop item handed to the hero at their
// defeat, and their own movement and flow step.
#pragma once

#include <cstdint>

#include "runtime/chara.h"
#include "runtime/item.h"

class cStageChara : public cChara {
 public:
  cStageChara() = default;
  using cGameObject::Init;
  // The character base (links to the same targets) and the drop item.
  void CopyStageCharaState(const cStageChara& other);

  // Builds the character from its definition (a giant factor of 0 is raised
  // to 1).  stock: a character kept over from earlier play (status,
  // variables and drop item are taken from it), or null.  (centreX,
  // centreY): the placement centre in map pixels.
  void Init(int objectNo, cEdChara& def, const cStageChara* stock, double centreX, double centreY, int cloneValue,
            cChara* link);
  using cChara::PlaceAtCell;
  void PlaceAtCell(int column, int row);
  int CheckActionRange(cVector<std::uint8_t>& groupFlags);
  int DecideActing(const cVector<std::uint8_t>& groupFlags);
  void DrawHeldItem(DDSURFACEDATA* dst);

  // ---- replaced slots ----
  void ScaleHitArea(int factor) override;
  void UpdateHitAreaX() override;
  void UpdateHitAreaY() override;
  cEdItem* GetDropItem() override { return m_DropItem.m_bHeld ? &m_DropItem.m_Def : nullptr; }
  int OnMovedX() override;
  int OnMovedY() override;
  int MoveX() override;
  int MoveY() override;
  int RunFlows(int deathOnly) override;
  void Jump(cFlowCmd* cmd) override;

  std::int32_t m_bActing = 0;
  std::int32_t m_nHeldItemBlink = 0;
  cItem m_DropItem;
  std::int32_t m_bSkipActX = 0, m_bSkipActY = 0;
  std::int32_t m_bActivated = 0;
  std::int32_t m_nReserved = 0;

  // The appearance conditions have held once (for conditions that latch).
  std::uint8_t m_bCondLatched = 0;
};

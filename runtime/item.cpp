// Items: set-up, placement, growth and drawing.
#include "runtime/item.h"

#include "media/blit.h"
#include "runtime/stage_state.h"
#include "runtime/flow.h"
#include "runtime/frame_source.h"

void cItem::CopyItemState(const cItem& o) {
  // A self-copy returns at once. Otherwise the object base is copied first, then the item's own
  // members.
  if (&o == this) return;
  CopyObjectState(o);
  m_bCondLatched = o.m_bCondLatched;
  m_Def = o.m_Def;
  m_nVarA = o.m_nVarA;
  m_nVarB = o.m_nVarB;
  m_bHeld = o.m_bHeld;
}

int cItem::Init(int objectNo, cEdItem& def, int placed) {
  // This is written into the caller's definition before it is copied, so no scaling uses a factor
  // of 0.
  if (def.m_nGiant == 0) def.m_nGiant = 1;
  m_Def = def;
  const int w = g_Stage.m_nItemCharaW, h = g_Stage.m_nItemCharaH;
  // The hit box is the stage's item range centred in the 32-pixel cell: w 20 gives an offset of 6.
  cGameObject::Init(objectNo, 0, 0, 0, m_Def.m_nGraphicNo, nullptr, 0, 16 - w / 2, 16 - h / 2, w, h, 32, 32, 0, 1, 0);
  m_bAutoScrollSync = 0;
  m_nVarA = m_nVarB = 0;
  m_bHeld = placed;
  // A placed item is present at once and gets its scale from PlaceAtCell. A drop item is scaled
  // here.
  if (placed) m_bPresent = 1;
  else SetScale(m_Def.m_nGiant, 1, 1);
  ExpandLoops(m_Def.m_vCmd);
  return 1;
}

void cItem::PlaceAtCell(int column, int row, int flag) {
  const cScrollAxis* ax = g_lpStageState ? &g_lpStageState->m_AxisX : nullptr;
  const cScrollAxis* ay = g_lpStageState ? &g_lpStageState->m_AxisY : nullptr;
  const int mx = ax ? ax->m_nMargin : kMarginCells, my = ay ? ay->m_nMargin : kMarginCells;
  // Columns and rows are counted after the margin: column 0 with margin 10 and base offset 6 gives
  // 326.5.
  m_rcHit.m_dLeft = (column + mx) * 32.0 + m_nBaseOffsetX + 0.5;
  m_rcHit.m_dTop = (row + my) * 32.0 + m_nBaseOffsetY;
  SetScale(m_Def.m_nGiant < 1 ? 1 : m_Def.m_nGiant, 1, flag);
  ClampX(2);
  ClampY(2);
}

void cItem::AdjustForScale(int newFactor, int oldFactor, int flag) {
  (void)flag;
  if (newFactor == oldFactor) return;
  // The top moves up by the added factor times (base height + base offset), so the bottom stays
  // where it rested. Going from 1 to 2 with height 20 and offset 6 moves it up 26.
  m_rcHit.m_dTop -= static_cast<double>(newFactor - oldFactor) * (m_nBaseHitH + m_nBaseOffsetY);
  ClampY(2);
}

void cItem::Draw(DDSURFACEDATA* dst, int paused) {
  if (m_Def.m_bTransparent) return;
  UpdateScreenRect();
  // While paused the current frame is read without advancing.
  const int frame = paused ? m_Animator.GetValue() : m_Animator.Advance();
  cFrameSource fs;
  BuildFrameSource(fs, 2, m_Def.m_nGraphicKind, m_Def.m_nGraphicNo, m_Def.m_nGraphicFrame, this, frame);
  const int giant = m_Def.m_nGiant < 1 ? 1 : m_Def.m_nGiant;
  const int x = m_rcScreen.m_nLeft, y = m_rcScreen.m_nTop;
  // Scaled drawing is needed when a prescaled source's factor differs from the giant factor, or,
  // without one, when giant exceeds 1.
  const bool scaled = fs.m_bPrescaled ? fs.m_nFactor != giant : giant > 1;
  if (scaled) {
    const int factor = fs.m_bPrescaled ? fs.m_nFactor : 1;
    DDSURFACEDATA* src = fs.m_lpScaledFront ? fs.m_lpScaledFront : fs.m_lpDisplay;
    if (src) DDBltEx(dst, x, y, 32 * giant, 32 * giant, src, fs.m_nSrcX, fs.m_nSrcY, 32 * factor, 32 * factor, 1);
  } else if (fs.m_lpDisplay) {
    DDBlt(dst, x, y, 32, 32, fs.m_lpDisplay, fs.m_nSrcX, fs.m_nSrcY, 1);
  }
  if (m_Def.m_nMarkShow == 1) {
    const int n = m_Def.m_nMarkNo < 0 ? 0 : m_Def.m_nMarkNo;
    // The mark sheet holds 15 marks per column: mark 17 is at x 32, y 64.
    const int sx = 32 * (n / 15), sy = 32 * (n % 15);
    if (giant == 1) {
      if (g_Sheets.m_lpMark) DDBlt(dst, x, y, 32, 32, g_Sheets.m_lpMark, sx, sy, 1);
    } else if (g_Sheets.m_lpGiantMark) {
      DDBltEx(dst, x, y, 32 * giant, 32 * giant, g_Sheets.m_lpGiantMark, sx, sy, 32, 32, 1);
    }
  }
}

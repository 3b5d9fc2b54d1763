/*
 * Decides which block type a map cell shows to an object of a given faction, checking the stage's
 * block conditions first when the cell has any. It also draws the cell's 32×32 tile, with an item
 * mark over it when the item comes from the mark sheet.
 */
#include "runtime/block_cell.h"

#include "media/blit.h"
#include "runtime/stage_state.h"
#include "runtime/frame_source.h"

std::uint8_t cBlockCell::GetHitKind(int faction) {
  if (!m_Block.m_vCond.empty()) {
    if (!g_lpStageState || !CheckBlockConditions(*g_lpStageState, *this)) return 0;
  }
  if (faction == m_Block.m_nIgnoreFaction) return 0;
  return m_Block.m_nHitType;
}

void cBlockCell::DrawTile(DDSURFACEDATA* dst, int x, int y) {
  cFrameSource fs;
  BuildFrameSource(fs, 0, m_Block.m_nGraphicKind, m_Block.m_nGraphicNo, m_Block.m_nGraphicFrame, nullptr, 0);
  if (fs.m_lpDisplay) DDBlt(dst, x, y, 32, 32, fs.m_lpDisplay, fs.m_nSrcX, fs.m_nSrcY, 1);
  if (m_Block.m_nItemSource == 1) {
    DDSURFACEDATA* marks = g_Sheets.m_lpMark ? g_Sheets.m_lpMark : Sheet(kSheetMark);
    const int n = m_Block.m_nItemIndex < 0 ? 0 : m_Block.m_nItemIndex;
    // Marks run down columns of 15, so index 17 is read from (32, 64).
    if (marks) DDBlt(dst, x, y, 32, 32, marks, (n / 15) * 32, (n % 15) * 32, 1);
  }
}

/*
 * Applies a data move to a block, character or item list through one template; the three overloads
 * differ only in the pair of cEdStage update methods it calls afterwards.
 */
#include "editor/database/data_move.h"

#include "data/stage.h"

namespace {
template <class T>
bool Apply(cVector<T>& list, bool stagePalette, const cDataMove& move, int& penIndex,
           void (cEdStage::*fromStage)(), void (cEdStage::*fromCommon)()) {
  // A refused operation returns here, before the pen or the stage is touched.
  if (!MovePaletteEntries(list, move.m_nFirst, move.m_nLast, move.m_nDest, move.m_nOperation)) return false;
  // After a delete, a pen at 9 in a list cut to 6 entries becomes 5.
  if (penIndex >= list.GetSize()) penIndex = list.GetSize() - 1;
  (g_Stage.*(stagePalette ? fromStage : fromCommon))();
  return true;
}
}  // namespace

bool ApplyDataMove(cVector<cEdBlock>& list, bool stagePalette, const cDataMove& move, int& penIndex) {
  return Apply(list, stagePalette, move, penIndex, &cEdStage::UpdateBlocksFromStage, &cEdStage::UpdateBlocksFromCommon);
}

bool ApplyDataMove(cVector<cEdChara>& list, bool stagePalette, const cDataMove& move, int& penIndex) {
  return Apply(list, stagePalette, move, penIndex, &cEdStage::UpdateCharasFromStage, &cEdStage::UpdateCharasFromCommon);
}

bool ApplyDataMove(cVector<cEdItem>& list, bool stagePalette, const cDataMove& move, int& penIndex) {
  return Apply(list, stagePalette, move, penIndex, &cEdStage::UpdateItemsFromStage, &cEdStage::UpdateItemsFromCommon);
}

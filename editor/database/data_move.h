// What the data-move dialog ("データの移動") does to one palette list on OK:
// move a range of entries, insert copies of it, or delete it, then keep the
// pen inside the list and bring the stage up to date.
#pragma once

#include "data/block.h"
#include "data/chara.h"
#include "data/containers.h"
#include "data/item.h"
#include "data/palette.h"

// The dialog's values: entries m_nFirst to m_nLast, the destination entry
// and the operation (kRangeMove "移動", kRangeCopyInsert "コピー＆挿入",
// kRangeDelete "削除").
struct cDataMove {
  int m_nFirst = 1;
  int m_nLast = 1;
  int m_nDest = 1;
  int m_nOperation = kRangeMove;
};

// Applies the operation to `list`, a list of the stage palette of g_Stage
// (`stagePalette` true) or of the common palette; then a pen index at or
// past the new end of the list becomes its last index, and inheritance is
// applied again on g_Stage: the cells that inherit from the stage palette,
// or, for the common palette, the stage palette's entries and the cells.
// Nothing is renumbered, so inheriting entries take their groups from
// whatever entry now holds their parent index, and a parent index past the
// end stops their inheritance.
// Returns false, with the list, the pen and the stage unchanged, when the
// operation is refused (a move into its own range and the other requests
// MovePaletteEntries refuses).
bool ApplyDataMove(cVector<cEdBlock>& list, bool stagePalette, const cDataMove& move, int& penIndex);
bool ApplyDataMove(cVector<cEdChara>& list, bool stagePalette, const cDataMove& move, int& penIndex);
bool ApplyDataMove(cVector<cEdItem>& list, bool stagePalette, const cDataMove& move, int& penIndex);

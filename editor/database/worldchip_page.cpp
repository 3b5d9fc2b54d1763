/*
 * Builds the world chip tab of the database. The constructor binds the name, graphic number,
 * impassable flag and sample to the current record. Committing renumbers the chips by position.
 * Showing an entry, and every command, redraws the sample from the chip sheet.
 */
#include "editor/database/worldchip_page.h"

#include "data/worldmap.h"
#include "editor/core/editor_bitmaps.h"

namespace {
constexpr WORD kIdChipList = 1486;
constexpr WORD kIdGraphic = 1488;
constexpr WORD kIdImpassable = 1487;
constexpr int kChipSize = 32;
// The chip sheet is five chips wide.
constexpr int kSheetColumns = 5;
constexpr unsigned kLastGraphic = 74;
}  // namespace

cWorldChipPage::cWorldChipPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cDatabasePage(kTabWorldChip, 283, parent, manager, &g_WorldMap.m_vChips, kIdChipList, 0, 999) {
  BindText(kIdName, &m_CurRecord.m_sName, 8, 1);
  BindValue(m_vUIntValue, kIdGraphic, &m_CurRecord.m_nGraphic, 0u, kLastGraphic, 1489);
  // The flag is a 32-bit member holding 0 or 1; the box reads and writes it
  // whole.
  BindCheck(kIdImpassable, reinterpret_cast<int*>(&m_CurRecord.m_bImpassable));
  BindButton(kIdCount);
  BindSample(kIdSample, kChipSize, kChipSize, -1, -1);
}

void cWorldChipPage::CommitList() {
  // Each chip's number is set to its index, so the list the base commit writes always has numbers
  // matching places.
  for (int i = 0; i < m_vecWork.GetSize(); ++i) m_vecWork.At(i).m_nNumber = static_cast<std::uint32_t>(i);
  cDatabasePage::CommitList();
}

void cWorldChipPage::ShowEntry() {
  cDatabasePage::ShowEntry();
  Redraw();
}

void cWorldChipPage::Redraw() {
  if (!SampleReady()) return;
  auto* edit = FindControl(m_vUIntValue, kIdGraphic);
  if (!edit) return;
  const unsigned n = edit->m_Ctrl.GetValue();
  cGdiSurface& surface = m_Draw.m_Ctrl.m_sfBack;
  surface.Clear(RGB(0, 0, 0));
  const cGdiSurface& chips = g_aEditorBitmaps[kBmpWorldChip].surface;
  if (chips.m_hDC) {
    // Example: graphic 7 is at column 7 % 5 = 2 and row 7 / 5 = 1, so its source corner is (64,
    // 32).
    const int x = static_cast<int>(n % kSheetColumns) * kChipSize, y = static_cast<int>(n / kSheetColumns) * kChipSize;
    surface.Blt(0, 0, kChipSize, kChipSize, chips, x, y, 0);
  }
  m_Draw.m_Ctrl.Present();
}

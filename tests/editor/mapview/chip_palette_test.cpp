// The world map's chip palette: which chip a click picks, five to a row,
// with the palette scrolled, and how tall the window may grow.
#include <gtest/gtest.h>

#include "data/editconfig.h"
#include "data/worldmap.h"
#include "editor/worldmap/worldmap_edit.h"
#include "editor/worldmap/worldmap_palettes.h"
#include "editor/worldmap/worldmap_window.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "tests/editor/worldmap/worldmap_fixture.h"

namespace {

using wmtest::WorldMapTest;

class ChipPaletteTest : public WorldMapTest {
 protected:
  // Twelve chips: three rows, the last one holding two; the palette two
  // rows high.
  void OpenWithTwelveChips() {
    EditConfig.m_WindowPos[kWinMapChipPalette].Set(700, 100, 160, 64);
    cEdWorldChip chip = g_WorldMap.m_vChips[0];
    while (g_WorldMap.m_vChips.GetSize() < 12) g_WorldMap.m_vChips.push_back(chip);
    Open();
    palette_ = Window()->m_lpChipPalette;
    ASSERT_NE(palette_, nullptr);
  }
  // A click in the palette's view on (column, row) of what it shows.
  void ClickChip(int column, int row) {
    const RECT& view = palette_->m_rcView;
    const int x = view.left + 32 * column + 10, y = view.top + 32 * row + 10;
    windriver::MoveMouse(palette_->m_hWnd, x, y);
    windriver::MouseDown(palette_->m_hWnd, x, y);
    windriver::MouseUp(palette_->m_hWnd, x, y);
  }
  cWorldChipPalette* palette_ = nullptr;
};

TEST_F(ChipPaletteTest, ClicksPickChipsFiveToARow) {
  OpenWithTwelveChips();
  EXPECT_EQ(palette_->m_VScroll.m_Ctrl.m_nMin, 0);
  EXPECT_EQ(palette_->m_VScroll.m_Ctrl.m_nMax, 2);
  // No taller than its three rows.
  EXPECT_EQ(palette_->m_rcMaxView.bottom, 3 * 32);

  struct Case {
    int column, row;
    int picked;  // the pen chip after the click
  };
  // Row 1 column 3 picks chip 8; a cell past the last chip changes nothing.
  const Case cases[] = {{3, 1, 8}, {4, 0, 4}, {0, 1, 5}};
  for (const Case& c : cases) {
    ClickChip(c.column, c.row);
    EXPECT_EQ(g_WorldMapEdit.m_nPenEntry, c.picked) << c.column << "," << c.row;
  }
  // Scrolled down by a row, the top row's first cell is chip 5, the
  // bottom row's second chip 11 and its fourth cell nothing.
  palette_->m_VScroll.m_Ctrl.SetPos(1);
  SendMessageA(palette_->m_hWnd, WM_VSCROLL, SB_THUMBPOSITION | (1 << 16), 0);
  windriver::Pump();
  EXPECT_EQ(palette_->m_nTopRow, 1);
  ClickChip(1, 1);
  EXPECT_EQ(g_WorldMapEdit.m_nPenEntry, 11);
  ClickChip(3, 1);
  EXPECT_EQ(g_WorldMapEdit.m_nPenEntry, 11);
  ClickChip(0, 0);
  EXPECT_EQ(g_WorldMapEdit.m_nPenEntry, 5);
}

}  // namespace

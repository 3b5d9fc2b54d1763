// Tab 10 of the database window: the world chips, the kinds of tile of the
// world map, kept in g_WorldMap's chip list.  Chip 0 is an ordinary chip and
// shown; the sample shows the chip's graphic from "bmp\WorldMapChip.bmp".
#pragma once

#include "data/worldchip.h"
#include "editor/database/database_page.h"

class cWorldChipPage : public cDatabasePage<cEdWorldChip> {
 public:
  cWorldChipPage(WND_BASE_CLASS* parent, cWndManager* manager);

  // Every chip of the working copy is numbered by its place first; then the
  // pattern's commit.
  void CommitList() override;
  // The sample of the graphic the edit shows.
  void Redraw() override;

 protected:
  void UpdateEnables() override {}
  void ShowEntry() override;
  void AfterCommand(WPARAM) override { Redraw(); }
};

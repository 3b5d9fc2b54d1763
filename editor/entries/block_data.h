// The block data window "ブロックデータ": a modeless sheet of one page
// (dialog 137) editing one block definition of the edit source in
// g_StageEdit (a placed block, a stage or common palette entry, the
// project's default block).  The page edits a working copy; only Apply or
// OK writes it back, Cancel discards it and every stepped-to entry.
#pragma once

#include "data/block.h"
#include "data/containers.h"
#include "editor/entries/entry_page.h"
#include "editor/flow/cond_list.h"
#include "ui/sheet/prop_sheet.h"

class cBlockPage : public cEntryPage<cBlockPage, cEdBlock> {
 public:
  cBlockPage(WND_BASE_CLASS* parent, cWndManager* manager);

  void StepBlockEntry(int step) { StepEntry(step); }

  int m_nLastAction = -1;
  int m_nLastActionIndex = 0;
  cCondListCtrl m_Conds;

 private:
  friend class cEntryPage<cBlockPage, cEdBlock>;
  void BindControls();
  void OnEntryStepped() override { m_nLastAction = -1; }
  void DrawEntry(cGdiSurface& surface) override;
  void OnInheritSource() { ChangeInheritSource(); }
  void OnInheritParent() { PullInherited(); }
  void OnGraphicKind();
  void OnGraphicList() { PickGraphic(1036, 1446, m_Data.m_nGraphicKind, false); }
  void OnMarkShow() { ApplyMarkShow(m_Data.m_nMarkShow); }
  void OnMarkList() { PickGraphic(11040, 1445, 0, true); }
  void OnAction();
  void OnItemSource();

  cVector<std::uint8_t> m_vFactionValues;
  cVector<cString> m_vGraphicNames, m_vOnOffNames, m_vMarkNames, m_vHitNames, m_vFactionNames, m_vActionNames,
      m_vItemSourceNames, m_vItemNames, m_vJudgeNames;
};

class cBlockDataWindow : public cPropSheet {
 public:
  // `slot` is the opener's variable that holds the window; the window
  // manager empties it when the sheet has ended.
  cBlockDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cBlockDataWindow** slot);
  ~cBlockDataWindow() override;
  void Create();
  void SyncPages(const cEdBlock&, int) {}

  cBlockPage* m_lpPage = nullptr;
};

// Opens the block data window on what g_StageEdit names (the edit source
// and m_lpEditBlock, and m_nPenIndex for palette entries, set by the
// caller): the other modeless windows are disabled (unless `disableOthers`
// is false), the window held in `slot` goes, the new one is made in it.
void OpenBlockDataWindow(cBlockDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager,
                         bool disableOthers = true);

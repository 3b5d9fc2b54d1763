// The item data window "アイテムデータ": a modeless sheet editing one item
// definition of the edit source in g_StageEdit.  Its first page (dialog 202)
// edits the inheritance, name, appearance conditions, start offset, graphic,
// depth, transparency and mark, writes the working copy back on Apply and
// carries the condition clipboard.  The second page, the item's effect
// commands (dialog 203), belongs to the item-command editors and is added
// to the window when they exist; the window then synchronises the two
// pages' working copies.
#pragma once

#include "data/containers.h"
#include "data/item.h"
#include "editor/entries/cond_list.h"
#include "editor/entries/entry_page.h"
#include "ui/sheet/prop_sheet.h"

class cItemBasicPage : public cEntryPage<cItemBasicPage, cEdItem> {
 public:
  cItemBasicPage(WND_BASE_CLASS* parent, cWndManager* manager);

  void StepItemEntry(int step) { StepEntry(step); }

  cCondListCtrl m_Conds;

 private:
  friend class cEntryPage<cItemBasicPage, cEdItem>;
  void BindControls();
  void InitPage() override;
  void DrawEntry(cGdiSurface& surface) override;
  void OnInheritSource() { ChangeInheritSource(); }
  void OnInheritParent() { PullInherited(); }
  void OnGraphicKind();
  void OnGraphicList() { PickGraphic(1036, 1446, m_Data.m_nGraphicKind, false); }
  void OnMarkShow() { ApplyMarkShow(m_Data.m_nMarkShow); }
  void OnMarkList() { PickGraphic(11040, 1445, 0, true); }

  cVector<cString> m_vGraphicNames, m_vOnOffNames, m_vMarkNames, m_vJudgeNames;
};

class cItemDataWindow : public cPropSheet {
 public:
  cItemDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cItemDataWindow** slot);
  ~cItemDataWindow() override;
  void Create();

  cItemBasicPage* m_lpBasicPage = nullptr;
};

// Opens the item data window on what g_StageEdit names, in `slot` (see
// OpenBlockDataWindow).
void OpenItemDataWindow(cItemDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager);

// The item data window "アイテムデータ": a modeless sheet editing one item
// definition of the edit source in g_StageEdit.  Its first page (dialog 202)
// edits the inheritance, name, appearance conditions, start offset, graphic,
// depth, transparency and mark, writes the working copy back on Apply and
// carries the condition clipboard.  The second page (dialog 203) edits what
// happens when the item is taken: giant size, how it can be taken, whether
// it is shown over the taker's head, the sound, and the effect commands,
// written through the item-command picker.  Leaving a page hands its working
// copy to the other page.
#pragma once

#include "data/cmd.h"
#include "data/containers.h"
#include "data/item.h"
#include "editor/entries/entry_page.h"
#include "editor/flow/cond_list.h"
#include "ui/list/list.h"
#include "ui/sheet/prop_sheet.h"

class cItemCommandDialog;
class cItemDataWindow;

class cItemBasicPage : public cEntryPage<cItemBasicPage, cEdItem> {
 public:
  cItemBasicPage(WND_BASE_CLASS* parent, cWndManager* manager);

  void StepItemEntry(int step) { StepEntry(step); }

  cItemDataWindow* m_lpWindow = nullptr;
  cCondListCtrl m_Conds;

 private:
  friend class cEntryPage<cItemBasicPage, cEdItem>;
  void BindControls();
  void InitPage() override;
  void DrawEntry(cGdiSurface& surface) override;
  void OnLeave() override;
  void OnInheritSource() { ChangeInheritSource(); }
  void OnInheritParent() { PullInherited(); }
  void OnGraphicKind();
  void OnGraphicList() { PickGraphic(1036, 1446, m_Data.m_nGraphicKind, false); }
  void OnMarkShow() { ApplyMarkShow(m_Data.m_nMarkShow); }
  void OnMarkList() { PickGraphic(11040, 1445, 0, true); }

  cVector<cString> m_vGraphicNames, m_vOnOffNames, m_vMarkNames, m_vJudgeNames;
};

class cItemEffectPage : public cEntryPage<cItemEffectPage, cEdItem> {
 public:
  static constexpr int kMaxCommands = 999;

  cItemEffectPage(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cItemEffectPage() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void StepItemEffectEntry(int step) { StepEntry(step); }

  cItemDataWindow* m_lpWindow = nullptr;
  CTRL_ENTRY<CTRL_LIST_CLASS<cEdCmd>, CTRL_LIST_PARAM<cEdCmd>> m_Cmds{};
  // The item-command picker while it runs over the effect list.
  cItemCommandDialog* m_lpItemCmdDlg = nullptr;

 private:
  friend class cEntryPage<cItemEffectPage, cEdItem>;
  void BindControls();
  void InitPage() override;
  void DrawEntry(cGdiSurface& surface) override;
  void UpdateDependents() override;
  void OnLeave() override;
  void OnEntrySet() override;
  int OnListCommand(WPARAM wParam) override;
  bool OpenListMenu(WPARAM wParam, LPARAM lParam) override;

  cVector<cString> m_vGiantNames, m_vPickupNames, m_vSoundNames;
};

class cItemDataWindow : public cPropSheet {
 public:
  cItemDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cItemDataWindow** slot);
  ~cItemDataWindow() override;
  void Create();
  // Hands the working entry of page `from` (0 or 1) to the other page.
  void SyncPages(const cEdItem& entry, int from);

  cItemBasicPage* m_lpBasicPage = nullptr;
  cItemEffectPage* m_lpEffectPage = nullptr;
};

// Opens the item data window on what g_StageEdit names, in `slot` (see
// OpenBlockDataWindow).
void OpenItemDataWindow(cItemDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager,
                        bool disableOthers = true);

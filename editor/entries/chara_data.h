// The character data window "キャラデータ": a modeless sheet editing one
// character definition of the edit source in g_StageEdit, on the pages
// "1" basic (dialog 140: inheritance, name, control, force, ID, appearance
// conditions, facing, clones, start offsets), "2" display (dialog 200:
// graphic, animation set, depth, effects, mark, flight, invincibility,
// block, giant size, view), "3" ability (dialog 143: HP, SP, body attack,
// defence, action condition, group, score) and "4" the flows.  Every page
// edits its own working copy; leaving a page hands its copy to the others,
// and only Apply or OK writes it back (from the basic page).
#pragma once

#include "data/chara.h"
#include "data/containers.h"
#include "editor/entries/entry_page.h"
#include "editor/flow/cond_list.h"
#include "ui/sheet/prop_sheet.h"

class cCharaDataWindow;
class cCharaFlowPage;

// What the character pages add to the page frame: the window they belong
// to (for handing the working copy on when a page is left), the rules that
// follow who controls the character, and the boxes that follow the
// inheritance source.
template <class Page>
class cCharaPage : public cEntryPage<Page, cEdChara> {
 public:
  using Base = cEntryPage<Page, cEdChara>;
  cCharaPage(WORD resId, WND_BASE_CLASS* parent, cWndManager* manager, int index, int firstGroup, int groupCount,
             const WORD (*groups)[7])
      : Base(resId, parent, manager, index == 0, firstGroup, groupCount, groups), m_nPageIndex(index) {}

  cCharaDataWindow* m_lpWindow = nullptr;
  const int m_nPageIndex;

 protected:
  void OnLeave() override;
  // The groups `computerOnly` are enabled only for a computer-controlled
  // character, unless their box is set (then inheritance alone decides).
  void ApplyComputerOnly(std::initializer_list<int> computerOnly) {
    const int computer = this->m_Data.m_nControl == 1;
    for (int k : computerOnly)
      if (!this->Inherited(k) && !this->GroupLocked(k)) EnableGroupControls(*this, this->m_lpGroups[k], 7, computer);
  }
};

class cCharaBasicPage : public cCharaPage<cCharaBasicPage> {
 public:
  cCharaBasicPage(WND_BASE_CLASS* parent, cWndManager* manager);

  cCondListCtrl m_Conds;

 private:
  void BindControls();
  void InitPage() override;
  void DrawEntry(cGdiSurface& surface) override;
  void UpdateDependents() override;
  bool GroupLocked(int k) const override;
  void UpdateComputerOnlyControls() { ApplyComputerOnly({4, 6}); }
  void OnInheritSourceChange();
  void OnParentChange();
  void OnControlKindChange();
  void OnFacingChange() { OnPreview(); }

  cVector<cString> m_vControlNames, m_vPlayerNames, m_vJudgeNames;
};

class cCharaDisplayPage : public cCharaPage<cCharaDisplayPage> {
 public:
  cCharaDisplayPage(WND_BASE_CLASS* parent, cWndManager* manager);

 private:
  void BindControls();
  void DrawEntry(cGdiSurface& surface) override;
  void UpdateDependents() override;
  void OnGraphicKindChange();
  void OnGraphicList() { PickGraphic(1036, 1446, m_Data.m_nGraphicKind, false); }
  void OnMarkChange();
  void OnMarkList() { PickGraphic(11040, 1445, 0, true); }
  void OnViewChange();

  cVector<cString> m_vGraphicNames, m_vAnimeSetNames, m_vOnOffNames, m_vEffectNames, m_vRunNames, m_vMarkNames,
      m_vFlyingNames, m_vInvincibleNames, m_vColorNames, m_vGiantNames, m_vSightNames;
};

class cCharaAbilityPage : public cCharaPage<cCharaAbilityPage> {
 public:
  cCharaAbilityPage(WND_BASE_CLASS* parent, cWndManager* manager);

 private:
  void BindControls();
  void InitPage() override;
  void DrawEntry(cGdiSurface& surface) override;
  void UpdateDependents() override;
  void OnHasGroupChange();

  cVector<cString> m_vHitRangeNames, m_vEffectNames, m_vActRangeNames, m_vActCondNames;
};

class cCharaDataWindow : public cPropSheet {
 public:
  cCharaDataWindow(int modeless, WND_BASE_CLASS* parent, cWndManager* manager, cCharaDataWindow** slot);
  ~cCharaDataWindow() override;
  void Create();
  // Hands the working entry of page `from` to the window's other pages; a
  // character always has at least one flow, so an entry without one gets
  // a default flow first.
  void SyncPages(const cEdChara& entry, int from);

  cCharaBasicPage* m_lpBasicPage = nullptr;
  cCharaDisplayPage* m_lpDisplayPage = nullptr;
  cCharaAbilityPage* m_lpAbilityPage = nullptr;
  cCharaFlowPage* m_lpFlowPage = nullptr;
};

// Opens the character data window on what g_StageEdit names, in `slot` (see
// OpenBlockDataWindow).
void OpenCharaDataWindow(cCharaDataWindow*& slot, WND_BASE_CLASS* parent, cWndManager* manager,
                         bool disableOthers = true);

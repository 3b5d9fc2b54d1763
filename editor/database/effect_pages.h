// The effect tabs of the database window: effects (tab 4), animations cut
// frame by frame from a bitmap, with the dialog "アニメ" that edits one frame;
// and character effects (tab 5) and screen effects (tab 6), a kind and five
// parameters whose labels, ranges, defaults and note come from the kind
// tables of the data model.
#pragma once

#include "data/effect.h"
#include "editor/database/database_page.h"
#include "editor/database/record_dialog.h"

class cEffectFrameDialog;

class cEffectPage : public cDatabasePage<cEdEffect> {
 public:
  cEffectPage(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cEffectPage() override;

  static void FrameRowText(cString& text, int, const cEdEffectFrame* frame);

  // The frames of the current effect (control 1206).
  CTRL_ENTRY<CTRL_LIST_CLASS<cEdEffectFrame>, CTRL_LIST_PARAM<cEdEffectFrame>> m_FrameList;
  cEffectFrameDialog* m_lpFrameDialog = nullptr;

 protected:
  void RegisterMore() override;
  void SetSubListMenus() override;
  void SelectFirstRows() override;
  // The same-as-file rule applies from the first command on.
  void AfterFirstShow() override {}
  int OnPageCommand(WORD id, WORD code) override;
  void OnSubListCommand(WPARAM wParam) override;
  bool OpenSubListMenu(WPARAM wParam, LPARAM lParam) override;
  int ChooseBrowsed(char* path, int size) override;

 private:
  void EditFrame();
  void InsertFrame();
  // The changed frames of m_CurRecord reach the working copy.
  void StoreEffect() { m_List.m_Ctrl.StoreCurrentRecord(); }
};

// One frame of the effect shown on tab 4 ("アニメ", dialog 236): its values
// reach the frame only on OK.
class cEffectFrameDialog : public cRecordDialog {
 public:
  cEffectFrameDialog(WND_BASE_CLASS* owner, cWndManager* manager, CTRL_CLASS* anchor, int centre,
                     cEdEffectFrame* frame);
  ~cEffectFrameDialog() override;

  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  cEdEffectFrame* m_lpFrame;
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<int>, CTRL_EDITVAL_PARAM<int>>> m_vValue;
};

// The kind tables of one family of parameterised effects.
struct cEffectKindTables {
  const char* const* names;  // kind k at k - 1, ended by ""
  const char* const* notes;  // kind k at k - 1
  const cEffectParamDesc (*params)[kEffectParamCount];  // kind k at k, 0 .. kinds
  int kinds;
};

// Tabs 5 and 6: the same page over the two families' tables.
template <class T>
class cParamEffectPage : public cDatabasePage<T> {
 public:
  cParamEffectPage(int tab, WORD resId, WND_BASE_CLASS* parent, cWndManager* manager, cVector<T>* source,
                   unsigned listId, const cEffectKindTables& tables);

  // Labels, note, enabling and (with `setRanges`) ranges of the kind the
  // combo box shows; with `applyDefaults` the kind's defaults when the kind
  // differs from the one they were last applied for.
  void ApplyKind(int setRanges, int applyDefaults);
  // The five edits take -9999 .. 9999, so that another entry's values show
  // before its kind's ranges apply.
  void ResetRanges();

  cEffectKindTables m_Tables;
  cVector<cString> m_vKindNames;
  int m_nPrevKind = -1;

 protected:
  // The kind the combo box shows (0 for none).
  int ShownKind();
  // After the controls show another entry: its kind's labels and ranges
  // (also after "新規" and "クリア", so that a new entry is never held to
  // the ranges of the kind shown before).
  void ShowEntry() override;
  void AfterFirstShow() override { ApplyKind(1, 1); }
  int OnPageCommand(WORD id, WORD code) override;
  void UpdateEnables() override {}
  virtual void KindShown(int kind) { (void)kind; }
};

class cCharaEffectPage : public cParamEffectPage<cEdCharaEffect> {
 public:
  cCharaEffectPage(WND_BASE_CLASS* parent, cWndManager* manager);
  // The colour sample of kind 13.
  void Redraw() override;

 protected:
  void KindShown(int kind) override;
  void AfterMessage() override { Redraw(); }
};

class cScrEffectPage : public cParamEffectPage<cEdScrEffect> {
 public:
  cScrEffectPage(WND_BASE_CLASS* parent, cWndManager* manager);
};

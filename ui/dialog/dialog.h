// The dialog class: a window made from a dialog resource, run modal or
// modeless, with registered controls that move data between record fields
// and dialog items, notification routing and the keyboard hook.
#pragma once

#include "data/containers.h"
#include "data/msgbox.h"
#include "data/program.h"
#include "data/record.h"
#include "ui/controls/ctrl.h"
#include "ui/controls/draw.h"
#include "ui/controls/scroll.h"
#include "ui/window/hook.h"
#include "ui/window/wnd_base.h"
#include "ui/window/wnd_manager.h"

// A control object followed by its parameter record.
template <class Ctrl, class Param>
struct CTRL_ENTRY {
  Ctrl m_Ctrl;
  Param m_Param;
};

class DLG_CLASS : public WND_BASE_CLASS {
 public:
  int m_bModeless = 0;
  int m_nShowFlags = 0;  // 2 hide the other modeless windows, 4 disable them
  WNDPROC m_lpOrgWndProc = nullptr;
  int m_nResult = 0;
  cHook m_Hook;
  WND_BASE_CLASS* m_lpParentClass = nullptr;
  void* m_lpPropSheet = nullptr;
  CTRL_ENTRY<CTRL_SCROLL_CLASS, CTRL_SCROLL_PARAM> m_HScroll{};
  CTRL_ENTRY<CTRL_SCROLL_CLASS, CTRL_SCROLL_PARAM> m_VScroll{};
  // The drawing area of the windows that draw (attached by RegisterDraw).
  CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM> m_Draw{};
  int m_bUpdating = 0;
  cVector<CTRL_CLASS*> m_vecCtrl;

  DLG_CLASS(WORD resId, WND_BASE_CLASS* parent, int wndType, cWndManager* manager);
  DLG_CLASS(WORD resId, WND_BASE_CLASS* parent, int wndType, cWndManager* manager, CTRL_CLASS* anchor,
            int centre);
  DLG_CLASS(WORD resId, WND_BASE_CLASS* parent, int wndType, cWndManager* manager, int x, int y);
  DLG_CLASS(WORD resId, WND_BASE_CLASS* parent, int wndType, cWndManager* manager, WND_BASE_CLASS* owner,
            int centre);
  ~DLG_CLASS() override;

  int HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void RedrawList() override;
  virtual void OnInitDialog(WPARAM wParam, LPARAM lParam);

  // The derived dialog's procedure (a static function forwarding to WndProc).
  DLGPROC m_lpfnDlgProc = nullptr;

  int DoModal(int showFlags);
  void CreateModeless(int showFlags, int show);
  int Close(int result);
  void RestoreOthers();
  void DataToControls();
  void DataToControlsExcept(const CTRL_CLASS* ctrl);
  void RefreshControls() { DataToControls(); }
  void RefreshControlsExcept(const CTRL_CLASS* ctrl) { DataToControlsExcept(ctrl); }
  void ControlsToData();
  WORD IsControlChange(WPARAM wParam) const;
  int AcceptCommand(WPARAM) const { return 1; }
  void DestroyModeless();
  // One step of scrolling toward the mouse while it lies beyond an edge of
  // the view area; writes the bars' new positions.
  void AutoScrollAtEdge(int* x, int* y);

  template <class Ctrl, class Param>
  void RegisterControls(cVector<CTRL_ENTRY<Ctrl, Param>>& entries) {
    for (auto& entry : entries) {
      entry.m_Ctrl.Attach(this, entry.m_Param);
      m_vecCtrl.push_back(&entry.m_Ctrl);
    }
  }
  // A list entry (one per list, a plain member of the dialog).
  template <class Ctrl, class Param>
  void RegisterList(CTRL_ENTRY<Ctrl, Param>& entry) {
    entry.m_Ctrl.Attach(this, entry.m_Param);
    m_vecCtrl.push_back(&entry.m_Ctrl);
  }
  // Binds a list registered earlier to other data (the parameter record
  // that follows it in its entry) without registering it again.
  template <class Ctrl, class Param>
  void AttachList(CTRL_ENTRY<Ctrl, Param>& entry) {
    entry.m_Ctrl.Attach(this, entry.m_Param);
  }
  void RegisterDraw(CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM>& entry) {
    entry.m_Ctrl.Attach(this, entry.m_Param);
    m_vecCtrl.push_back(&entry.m_Ctrl);
  }

 private:
  void Construct(WND_BASE_CLASS* parent, int wndType, WORD resId, cWndManager* manager);
  void ApplyShowFlags(int flag);
  void LayOutScrollBars();
  void ScrollByCode(CTRL_SCROLL_CLASS& bar, WPARAM wParam);
  static LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// Class-wide ids of the horizontal and vertical scroll-bar items.
void SetScrollBarIds(int horizontal, int vertical);
// The four edge counters of AutoScrollAtEdge (left, right, top, bottom).
int* AutoScrollCounters();

// A missing id is a programming error of the dialog: reported, the error
// stop set and the program closed; null is returned.
void ReportMissingControl(unsigned id);

template <class Ctrl, class Param>
CTRL_ENTRY<Ctrl, Param>* FindControl(cVector<CTRL_ENTRY<Ctrl, Param>>& entries, unsigned id) {
  const WORD key = static_cast<WORD>(id & 0xFFFF);
  for (auto& entry : entries)
    if (entry.m_Ctrl.m_nCtrlId == key) return &entry;
  ReportMissingControl(id);
  return nullptr;
}

template <class Ctrl, class Param>
void EnableControl(cVector<CTRL_ENTRY<Ctrl, Param>>& entries, unsigned id, int flag) {
  if (auto* entry = FindControl(entries, id)) entry->m_Ctrl.Enable(flag);
}

template <class Ctrl, class Param>
void ShowControl(cVector<CTRL_ENTRY<Ctrl, Param>>& entries, unsigned id, int flag) {
  if (auto* entry = FindControl(entries, id)) entry->m_Ctrl.Show(flag);
}

// A control's notice that it got or lost the keyboard focus: no change of
// anything, so a property page does not enable its sheet's Apply button for it.
bool IsFocusNotice(WPARAM wParam, LPARAM lParam);

// The two palettes of the world-map window: the map-chip palette
// "マップチップパレット" (dialog 154: the world chips five to a row, a click
// makes a chip the pen) and the event palette "イベントパレット" (dialog
// 158: the event templates, their editing and number, and the three placing
// options).  Exactly one is open, by the palette mode of g_WorldMapEdit.
#pragma once

#include "data/worldmap.h"
#include "ui/controls/ctrl.h"
#include "ui/dialog/dialog.h"
#include "ui/list/list.h"

class cWorldMapWindow;
class cWorldEventDialog;

constexpr WORD kWorldChipPaletteDialog = 154;
constexpr WORD kWorldEventPaletteDialog = 158;
// The templates the event palette holds at least and at most.
constexpr int kWorldMinTemplates = 1;
constexpr int kWorldMaxTemplates = 99;

class cWorldChipPalette : public DLG_CLASS {
 public:
  cWorldMapWindow* m_lpMapWindow = nullptr;
  int m_nTopRow = 0;  // the first chip row shown

  cWorldChipPalette(cWorldMapWindow* owner, cWndManager* manager);
  ~cWorldChipPalette() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  void DrawChips(cGdiSurface& surface);
  void DrawChipFrame(cGdiSurface& surface);
  // The chip under a point of the view, or -1.
  int ChipAt(int x, int y) const;

 private:
  void UpdateScrollRange();
};

class cWorldEventPalette : public DLG_CLASS {
 public:
  using TemplateList = CTRL_ENTRY<CTRL_LIST_CLASS<cEdWorldEvent>, CTRL_LIST_PARAM<cEdWorldEvent>>;

  cWorldMapWindow* m_lpMapWindow = nullptr;
  cVector<cEdWorldEvent> m_vTemplates;  // the list's working copy of the map's templates
  cEdWorldEvent m_Current;
  TemplateList m_List{};
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButton;

  cWorldEventPalette(cWorldMapWindow* owner, cWndManager* manager);
  ~cWorldEventPalette() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  // The list's row becomes the event pen (none for no row or the end row).
  void SelectTemplate();
  // The list shows the map's templates again (after an undo, a load).
  void RefillTemplates();
  // The list's clipboard takes a copy of an event (the map's cut and copy).
  void SetClipboardEvent(const cEdWorldEvent& event);

 private:
  // The template of the current row in the event editor; true for OK.
  bool EditCurrent(int isNew);
  void SetTemplateCount();
  // The list's templates written to the map.
  void StoreTemplates();
};

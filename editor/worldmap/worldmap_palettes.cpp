/*
 * Runs the two modeless palettes that sit beside the world-map window. The chip palette draws the
 * map's chips five to a row from a bitmap sheet and scrolls by rows. A left click there makes the
 * clicked chip the pen in g_WorldMapEdit and redraws the map window; the pen's chip is framed and
 * named in the status bar. The event palette edits a working copy of the map's templates through
 * its list, the event dialog and a count prompt, and StoreTemplates writes that copy back and
 * marks the world map modified. SelectTemplate turns the chosen template into the event pen. Both
 * palettes save their placement to the edit config when destroyed.
 */
#include "editor/worldmap/worldmap_palettes.h"

#include <algorithm>
#include <new>

#include "data/editconfig.h"
#include "data/paths.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/shell_bars.h"
#include "editor/core/stage_edit.h"
#include "editor/worldmap/world_event_dialog.h"
#include "editor/worldmap/worldmap_edit.h"
#include "editor/worldmap/worldmap_window.h"
#include "platform/win/commctrl/bars.h"
#include "ui/sheet/input_dialogs.h"

namespace {

cWorldChipPalette* g_lpChipInstance = nullptr;
cWorldEventPalette* g_lpEventInstance = nullptr;
// A plain dialog procedure cannot reach a member, so each forwards to the one live instance and
// reports "not handled" when none exists.
INT_PTR ChipDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_lpChipInstance ? g_lpChipInstance->WndProc(hwnd, message, wParam, lParam) : 0;
}
INT_PTR EventDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_lpEventInstance ? g_lpEventInstance->WndProc(hwnd, message, wParam, lParam) : 0;
}

constexpr int kCell = 32;
constexpr int kChipsPerRow = 5;
constexpr int kChipRowsShown = 15;
constexpr int kChipPaletteW = 160;
constexpr int kChipPaletteMinH = 32, kChipPaletteMaxH = 480;
constexpr WORD kChipView = 1006;
constexpr WORD kChipStatusBar = 125;
constexpr WORD kCmdPenTool = 40044;
constexpr COLORREF kChipFrame = RGB(127, 0, 255);
constexpr int kChipBackground = 53;

constexpr WORD kTemplateList = 1241;
constexpr WORD kInsertButton = 1066;
constexpr WORD kEditButton = 1226;
constexpr WORD kDeleteButton = 1067;
constexpr WORD kCountButton = 11071;
constexpr WORD kPlacedCheck = 1037;
constexpr WORD kBeforeCheck = 1035;
constexpr WORD kNumberCheck = 1036;
constexpr WORD kListAccelerators = 108;
constexpr WORD kListMenu = 115;
constexpr WORD kCmdNewInsert = 40042;
constexpr WORD kCmdAccelCopy = 40001, kCmdAccelCut = 40009, kCmdPopupCut = 40038, kCmdPopupCopy = 40039;
// The list's slots: cut, copy, paste, (no append), insert, (no clear), delete.
constexpr WORD kTemplateAccelIds[7] = {40009, 40001, 40007, 0, 40033, 0, 40032};
constexpr WORD kTemplatePopupIds[7] = {40038, 40039, 40040, 0, 40042, 0, 40043};
constexpr int kEventPaletteMin = 100, kEventPaletteMax = 640, kEventPaletteMaxH = 480;

// Each template row shows the event's name.
void TemplateText(cString& text, int, const cEdWorldEvent* event) { FormatToString(text, "%s", event->m_strName.GetStr()); }

// The default place of a palette: just right of the window beside it (its
// whole frame, so that the palette leaves the window's vertical scroll bar
// free), 10 below its top.
POINT BesideWindow(const WND_BASE_CLASS* window) {
  POINT at{0, 0};
  // With no window, or one without a handle, the palette opens at (0, 0).
  if (!window || !window->m_hWnd) return at;
  RECT frame{};
  GetWindowRect(window->m_hWnd, &frame);
  return POINT{frame.right, frame.top + 10};
}

void StorePlacement(HWND hwnd, int record, const WND_BASE_CLASS& window) {
  RECT frame{};
  GetWindowRect(hwnd, &frame);
  // The outer frame's top-left is stored together with the view's size, not the frame's. The chip
  // palette reads that height back as its view height. The config file is saved each time a
  // palette closes.
  EditConfig.m_WindowPos[record].Set(frame.left, frame.top, window.m_rcView.right, window.m_rcView.bottom);
  EditConfig.Save(ProjectPaths[kPathEditConfig].c_str());
}

}  // namespace

// ---- the map-chip palette -------------------------------------------------------

cWorldChipPalette::cWorldChipPalette(cWorldMapWindow* owner, cWndManager* manager)
    : DLG_CLASS(kWorldChipPaletteDialog, owner, 1, manager, 0, 0), m_lpMapWindow(owner) {
  g_lpChipInstance = this;
  m_lpfnDlgProc = &ChipDlgProc;
  // Without a saved placement the palette opens at its full 480-pixel height; a saved height is
  // clamped to 32 … 480.
  int height = kChipPaletteMaxH;
  const cEdWindowPos& pos = EditConfig.m_WindowPos[kWinMapChipPalette];
  if (pos.m_bValid) {
    m_ptPos = POINT{pos.m_nX, pos.m_nY};
    height = std::clamp<int>(pos.m_nHeight, kChipPaletteMinH, kChipPaletteMaxH);
  } else {
    m_ptPos = BesideWindow(owner);
  }
  InitLayout(kChipPaletteW, height, kChipPaletteW, kChipPaletteMinH, kChipPaletteW, kChipPaletteMaxH, 0, 0, 0, 1, 2);
  m_Draw.m_Param.Set(kChipView, kChipPaletteW, kChipPaletteMaxH, -1, -1);
}

cWorldChipPalette::~cWorldChipPalette() {
  DestroyModeless();
  // The global is cleared only while it still names this object, so a newer palette's pointer
  // survives.
  if (g_lpChipInstance == this) g_lpChipInstance = nullptr;
}

void cWorldChipPalette::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  CreateShellStatusBar(*this, kChipStatusBar, 0, "");
  // The window grows no taller than its rows of chips, nor than the work area.
  const int rows = std::max(0, g_WorldMap.m_vChips.GetSize() - 1) / kChipsPerRow + 1;
  RECT work{0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int tallest = rows * kCell;
  // When the work-area query leaves an empty rectangle, only the row count and the 32 … 480 clamp
  // limit the height.
  if (work.bottom > work.top) tallest = std::min<int>(tallest, work.bottom - work.top);
  m_rcMaxView.bottom = std::clamp(tallest, kChipPaletteMinH, kChipPaletteMaxH);
  RegisterDraw(m_Draw);
  RefreshLayout();
  if (m_Draw.m_Ctrl.m_hWnd)
    SetWindowPos(m_Draw.m_Ctrl.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right, m_rcView.bottom,
                 SWP_NOZORDER);
  UpdateScrollRange();
  m_bInit = 1;
  Redraw();
}

void cWorldChipPalette::UpdateScrollRange() {
  const int chips = g_WorldMap.m_vChips.GetSize();
  // Rounds up: 12 chips give 3 rows and a scroll range of 0 … 2. The page is the number of whole
  // rows that fit in the view, at least 1.
  const int rows = (chips + kChipsPerRow - 1) / kChipsPerRow;
  m_VScroll.m_Ctrl.SetRange(0, std::max(0, rows - 1));
  m_VScroll.m_Ctrl.SetPage(std::max(1, m_rcView.bottom / kCell));
  m_nTopRow = m_VScroll.m_Ctrl.GetPos();
}

int cWorldChipPalette::ChipAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= kChipPaletteW) return -1;
  // Example: x = 70, y = 40 and top row 2 give 2 + 5 × (1 + 2) = chip 17. The width check stops a
  // click past column 4 from reaching into the next row.
  const int chip = x / kCell + kChipsPerRow * (y / kCell + m_nTopRow);
  return chip < g_WorldMap.m_vChips.GetSize() ? chip : -1;
}

void cWorldChipPalette::DrawChips(cGdiSurface& s) {
  const cGdiSurface& sheet = g_aEditorBitmaps[kBmpWorldChip].surface;
  const int count = g_WorldMap.m_vChips.GetSize();
  // One row more than fits is drawn, so a partly visible bottom row shows, up to 15 rows.
  const int rows = std::min(kChipRowsShown, m_rcView.bottom / kCell + 1);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < kChipsPerRow; ++j) {
      const int c = (i + m_nTopRow) * kChipsPerRow + j;
      // Chips are in row order, so the first missing one ends the drawing.
      if (c >= count) return;
      const int g = static_cast<int>(g_WorldMap.m_vChips[static_cast<size_t>(c)].m_nGraphic);
      // The sheet is laid out five tiles a row, like the palette, and a chip's graphic index picks
      // its tile.
      s.Blt(kCell * j, kCell * i, kCell, kCell, sheet, (g % kChipsPerRow) * kCell, (g / kChipsPerRow) * kCell, 0);
    }
  }
}

void cWorldChipPalette::DrawChipFrame(cGdiSurface& s) {
  const int e = g_WorldMapEdit.m_nPenEntry;
  // There is no frame while a selection is made (entry -1). A chip scrolled above the view gives a
  // negative y.
  if (e == -1) return;
  s.SetPen(PS_SOLID, 2, kChipFrame);
  s.FrameRect((e % kChipsPerRow) * kCell, (e / kChipsPerRow - m_nTopRow) * kCell, kCell, kCell);
  s.ReleasePen();
}

void cWorldChipPalette::Redraw() {
  if (!m_bInit || !m_Draw.m_Ctrl.m_hWnd) return;
  cGdiSurface& s = m_Draw.m_Ctrl.m_sfBack;
  const EditorPaletteEntry& back = g_EditorPalette[kChipBackground];
  s.FillRect(0, 0, kChipPaletteW, std::min(m_rcView.bottom, kChipPaletteMaxH), RGB(back.red, back.green, back.blue));
  DrawChips(s);
  DrawChipFrame(s);
  m_Draw.m_Ctrl.Present();
  const int e = g_WorldMapEdit.m_nPenEntry;
  cString status;
  // The status names the pen's chip 1-based, and is emptied when the entry is not a chip of the
  // map.
  if (e >= 0 && e < g_WorldMap.m_vChips.GetSize())
    FormatToString(status, "%d : %s", e + 1, g_WorldMap.m_vChips[static_cast<size_t>(e)].m_sName.GetStr());
  SetShellStatusText(*this, status.GetStr());
}

void cWorldChipPalette::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  // The pen command also ends any selection drag, through SetTool.
  if ((wParam & 0xFFFF) == kCmdPenTool) g_WorldMapEdit.SetTool(0);
  EndCommand();
}

LRESULT cWorldChipPalette::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The base handling runs first. Every message handled here, or by it, leads to a redraw and a
  // return of 1.
  int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_DESTROY:
      StorePlacement(hwnd, kWinMapChipPalette, *this);
      return 1;
    case WM_CLOSE:
      return 1;
    case WM_SIZE:
      // The drawing control follows the view's new size, and the scroll page is recomputed once
      // the palette is set up.
      if (m_Draw.m_Ctrl.m_hWnd)
        SetWindowPos(m_Draw.m_Ctrl.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right, m_rcView.bottom,
                     SWP_NOZORDER);
      if (m_bInit) UpdateScrollRange();
      handled = 1;
      break;
    case WM_VSCROLL:
      // The top row follows the scroll bar; the redraw below shows it.
      m_nTopRow = m_VScroll.m_Ctrl.GetPos();
      handled = 1;
      break;
    case WM_LBUTTONDOWN: {
      UpdateMouse(1, 0);
      // A click on an empty cell or outside the chips changes nothing.
      const int chip = ChipAt(m_Mouse.m_nX, m_Mouse.m_nY);
      if (chip >= 0) {
        g_WorldMapEdit.PickChip(chip);
        if (m_lpMapWindow) m_lpMapWindow->Redraw();
      }
      handled = 1;
      break;
    }
    default:
      break;
  }
  if (handled && m_hWnd) {
    Redraw();
    return 1;
  }
  return 0;
}

// ---- the event palette ----------------------------------------------------------

cWorldEventPalette::cWorldEventPalette(cWorldMapWindow* owner, cWndManager* manager)
    : DLG_CLASS(kWorldEventPaletteDialog, owner, 1, manager, 0, 0), m_lpMapWindow(owner) {
  g_lpEventInstance = this;
  m_lpfnDlgProc = &EventDlgProc;
  const cEdWindowPos& pos = EditConfig.m_WindowPos[kWinEventPalette];
  m_ptPos = pos.m_bValid ? POINT{pos.m_nX, pos.m_nY} : BesideWindow(owner);
  // The list edits m_vTemplates. StoreTemplates carries it into g_WorldMap.m_vTemplates, and the
  // count stays between kWorldMinTemplates and kWorldMaxTemplates.
  m_List.m_Param.Set(kTemplateList, &g_WorldMap.m_vTemplates, &m_vTemplates, &m_Current, 0, &TemplateText, 1,
                     kWorldMinTemplates, kWorldMaxTemplates, 0, 1, 0);
  m_vCheck.resize(3);
  // The check boxes write straight into the edit config's fields through int pointers.
  m_vCheck[0].m_Param.Set(kPlacedCheck, reinterpret_cast<int*>(&EditConfig.m_bEditPlacedEvent));
  m_vCheck[1].m_Param.Set(kBeforeCheck, reinterpret_cast<int*>(&EditConfig.m_bEditBeforePlacing));
  m_vCheck[2].m_Param.Set(kNumberCheck, reinterpret_cast<int*>(&EditConfig.m_bAutoWorldNumber));
  m_vButton.resize(1);
  m_vButton[0].m_Param.Set(kCountButton);
}

cWorldEventPalette::~cWorldEventPalette() {
  DestroyModeless();
  if (g_lpEventInstance == this) g_lpEventInstance = nullptr;
}

void cWorldEventPalette::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterList(m_List);
  m_List.m_Ctrl.SetAccelerators(kListAccelerators, kTemplateAccelIds);
  m_List.m_Ctrl.SetPopupMenu(kListMenu, kTemplatePopupIds);
  RegisterControls(m_vCheck);
  RegisterControls(m_vButton);
  DataToControls();
  const int row = g_WorldMapEdit.m_nTemplateRow;
  // The row last chosen is reselected; -1 means none. SelectTemplate then runs only after m_bInit
  // is set.
  if (row >= 0) m_List.m_Ctrl.SelectOnly(row, 1);
  m_bInit = 1;
  SelectTemplate();
}

void cWorldEventPalette::SelectTemplate() {
  cWorldMapEditState& edit = g_WorldMapEdit;
  CTRL_LIST_CLASS<cEdWorldEvent>& list = m_List.m_Ctrl;
  const int row = list.GetCurRow();
  edit.m_nTemplateRow = row;
  const int index = list.GetCurIndex();
  // An index outside the working copy leaves the event pen empty, the same "none" state Reset
  // gives a map without templates.
  if (index < 0 || index >= m_vTemplates.GetSize()) {
    edit.m_nPenEntry = -1;
    edit.m_nPenCols = edit.m_nPenRows = 0;
  } else {
    edit.m_nPenEntry = index;
    // The pen holds a copy of the template, so an edit reaches the pen only through a later
    // SelectTemplate; each command branch calls it again.
    edit.m_PenEvent = m_vTemplates[static_cast<size_t>(index)];
    edit.m_nPenCols = edit.m_nPenRows = 1;
  }
  // Choosing a template changes nothing of the map.
}

void cWorldEventPalette::RefillTemplates() {
  // Before OnInitDialog finishes there is no list to fill.
  if (!m_bInit) return;
  m_List.m_Ctrl.DataToCtrl();
  m_List.m_Ctrl.RestoreView();
  SelectTemplate();
}

void cWorldEventPalette::SetClipboardEvent(const cEdWorldEvent& event) {
  // The list's copy buffer holds this one event, ready for the list's paste.
  m_List.m_Ctrl.m_vecCopy.resize(1);
  m_List.m_Ctrl.m_vecCopy[0] = event;
}

void cWorldEventPalette::StoreTemplates() {
  // Returning early on an unchanged copy means only real changes set the modified flag.
  if (g_WorldMap.m_vTemplates == m_vTemplates) return;
  m_List.m_Ctrl.CtrlToData();
  g_StageEdit.m_bWorldMapModified = 1;
}

bool cWorldEventPalette::EditCurrent(int isNew) {
  CTRL_LIST_CLASS<cEdWorldEvent>& list = m_List.m_Ctrl;
  const int index = list.GetCurIndex();
  if (index < 0) return false;
  cEdWorldEvent* target = &m_vTemplates[static_cast<size_t>(index)];
  cWorldEventDialog* dialog = nullptr;
  // While a map window exists, the open dialog is held in its m_lpEventDialog; otherwise a local
  // holds it.
  cWorldEventDialog** holder = m_lpMapWindow ? &m_lpMapWindow->m_lpEventDialog : &dialog;
  const int result = list.EditItem(*holder, m_lpWndManager, 2, nullptr, 1, [&](CTRL_CLASS* anchor, int centre) {
    // With nothrow, a failed allocation yields null instead of an exception.
    return new (std::nothrow) cWorldEventDialog(this, m_lpWndManager, WorldEventEditContext{target, isNew}, anchor,
                                                centre);
  });
  // The templates are stored whether or not the dialog was accepted; unchanged ones cost nothing.
  StoreTemplates();
  // A result of 0 is taken as refused; the insert branch then removes the new row.
  return result != 0;
}

void cWorldEventPalette::SetTemplateCount() {
  CTRL_CLASS* anchor = nullptr;
  if (auto* entry = FindControl(m_vButton, kCountButton)) anchor = &entry->m_Ctrl;
  int count = m_vTemplates.GetSize();
  // The prompt starts at the present count; a cancelled prompt changes nothing.
  if (!InputValue(this, m_lpWndManager, &count, kWorldMinTemplates, kWorldMaxTemplates, "データ数", anchor, 0)) return;
  // New templates are default events, each with its one page.
  m_List.m_Ctrl.SetItemCount(count);
  StoreTemplates();
}

void cWorldEventPalette::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  if (!m_bInit) return;
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  // The high word carries the notification code (selection change, double click, click).
  const UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  CTRL_LIST_CLASS<cEdWorldEvent>& list = m_List.m_Ctrl;
  cWorldMapEditState& edit = g_WorldMapEdit;
  switch (id) {
    case kTemplateList:
      if (code == LBN_SELCHANGE) {
        list.SaveSelection();
        SelectTemplate();
      } else if (code == LBN_DBLCLK && list.GetCurIndex() >= 0) {
        EditCurrent(0);
        SelectTemplate();
      }
      break;
    case kEditButton:
      if (list.GetCurIndex() >= 0) {
        EditCurrent(0);
        SelectTemplate();
      }
      break;
    case kInsertButton:
    case kCmdNewInsert:
      // The menu or accelerator insert acts only while the list has the focus; the button always
      // acts.
      if (id == kCmdNewInsert && GetFocus() != list.m_hWnd) break;
      if (list.InsertItem()) {
        // The new row is reset to a default event before the dialog opens on it as new.
        m_vTemplates[static_cast<size_t>(list.GetCurIndex())].SetDefault();
        if (EditCurrent(1)) {
          SelectTemplate();
        } else {
          // A refused or cancelled insert removes the row again and stores the templates once
          // more.
          list.DeleteItems(list.m_nCurRow, 1);
          StoreTemplates();
          SelectTemplate();
        }
      }
      break;
    case kDeleteButton:
      // Templates are stored only when the list reports a deletion; the selection and the pen are
      // refreshed either way.
      if (list.DeleteItems(-1, 0)) StoreTemplates();
      list.SaveSelection();
      SelectTemplate();
      break;
    case kCountButton:
      if (code == BN_CLICKED) {
        SetTemplateCount();
        SelectTemplate();
      }
      break;
    case kPlacedCheck:
    case kBeforeCheck:
    case kNumberCheck:
      // A click on any of the three checks copies all three into the config.
      for (auto& check : m_vCheck) check.m_Ctrl.CtrlToData();
      break;
    default:
      // Other ids go to the list's accelerator handler, then to its pop-up handler; only a handled
      // command stores the templates and reselects.
      if (list.OnAccelCommand(wParam) || list.OnPopupCommand(wParam)) {
        StoreTemplates();
        list.SaveSelection();
        SelectTemplate();
      }
      break;
  }
  // A copy or a cut of a template fills the map's event clipboard too.
  if ((id == kCmdAccelCopy || id == kCmdAccelCut || id == kCmdPopupCut || id == kCmdPopupCopy) &&
      !list.m_vecCopy.empty()) {
    // Only the first event of the list's copy buffer reaches the map's clipboard; an empty buffer
    // leaves the clipboard as it was.
    edit.m_bEventClipValid = 1;
    edit.m_EventClip = list.m_vecCopy[0];
  }
  // The list's view is restored after every command, handled or not.
  list.RestoreView();
  EndCommand();
}

LRESULT cWorldEventPalette::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_DESTROY:
      StorePlacement(hwnd, kWinEventPalette, *this);
      return 1;
    case WM_CLOSE:
      return 1;
    case WM_CONTEXTMENU:
      // A context menu the list does not open falls through to the base handling's result.
      if (m_List.m_Ctrl.OpenContextMenu(wParam, lParam)) return 1;
      break;
    default:
      break;
  }
  return handled ? 1 : 0;
}

/*
 * Runs the world-map editing window: a modeless dialog with a menu, toolbar, status bar and a
 * scrollable view of 32-pixel cells, with one of two palettes open beside it. Mouse messages over
 * the view pass through OnMapMouse to ApplyPen, which paints chips or places events through
 * g_WorldMapEdit after pushing an undo snapshot. The idle step follows a right-button selection
 * drag outside the view. Menu, toolbar, accelerator and pop-up commands reach OnCommand,
 * RunCommand dispatches them, and the view is redrawn afterwards. g_WorldMap holds the data,
 * g_WorldMapEdit the pen, selection and history, and g_StageEdit's modified flag decides whether
 * closing asks to save.
 */
#include "editor/worldmap/worldmap_window.h"

#include <algorithm>
#include <new>

#include "data/editconfig.h"
#include "data/paths.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/editor_services.h"
#include "editor/core/shell_bars.h"
#include "editor/core/stage_edit.h"
#include "editor/worldmap/world_event_dialog.h"
#include "editor/worldmap/worldmap_edit.h"
#include "editor/worldmap/worldmap_palettes.h"
#include "editor/worldmap/worldmap_settings.h"
#include "platform/win/commctrl/bars.h"
#include "platform/win/menu.h"

// The window WorldMapDlgProc forwards to. The constructor sets it, and the destructor clears it
// only while it still points at that window. PushWorldMapUndo also tests it.
cWorldMapWindow* g_lpWorldMapWindow = nullptr;

namespace {

INT_PTR WorldMapDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_lpWorldMapWindow ? g_lpWorldMapWindow->WndProc(hwnd, message, wParam, lParam) : 0;
}

constexpr int kCell = 32;
constexpr int kViewMinW = 192, kViewMinH = 160;
constexpr int kViewMaxW = 640, kViewMaxH = 480;
constexpr WORD kViewItem = 1006;
constexpr WORD kToolbarId = 124;
constexpr WORD kStatusBarId = 125;
constexpr WORD kMenu = 155;
constexpr WORD kPopupMenu = 163;
constexpr WORD kAccelerators = 105;
constexpr char kPaletteButtons[] = "e_bmp\\ToolBar_WorldPalette.bmp";

constexpr COLORREF kEventFrame = RGB(255, 255, 0);
constexpr COLORREF kGrid = RGB(255, 255, 255);
constexpr COLORREF kCursorSelecting = RGB(255, 0, 128);
constexpr COLORREF kCursor = RGB(128, 0, 255);

// The index is masked to 0..255 so it always stays inside the 256-entry drawing palette.
COLORREF PaletteColour(std::uint32_t index) {
  const EditorPaletteEntry& e = g_EditorPalette[index & 0xFF];
  return RGB(e.red, e.green, e.blue);
}

// A null menu is skipped, so callers need not check whether the menu loaded.
void EnableMenuId(HMENU menu, WORD id, int enable) {
  if (menu) EnableMenuItem(menu, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

// ---- opening --------------------------------------------------------------------

void OpenWorldMapWindow(DLG_CLASS*& slot, WND_BASE_CLASS* owner, cWndManager* manager) {
  // The map is fitted to the editor's limits and the edit state is reset before the window exists,
  // so the window starts from data it can show. Any window already held in slot is deleted first.
  if (FitWorldMapToEditor(g_WorldMap)) {
    ErrorBoxF("ワールドマップが大きすぎるため、%d×%d に切り詰めました。", g_WorldMap.m_nWidth, g_WorldMap.m_nHeight);
  }
  g_WorldMapEdit.Reset(g_WorldMap);
  SafeDelete(slot);
  auto* window = new (std::nothrow) cWorldMapWindow(owner, manager);
  if (!window) {
    ReportOutOfMemory();
    return;
  }
  slot = window;
  window->CreateModeless(6, SW_SHOW);
  if (window->m_hWnd) SetFocus(window->m_hWnd);
}

// With the window open, the toolbar and menu undo states are updated too; without it, only the
// history gets the snapshot.
void PushWorldMapUndo() {
  if (g_lpWorldMapWindow) g_lpWorldMapWindow->PushUndo();
  else g_WorldMapEdit.PushUndo(g_WorldMap);
}

// ---- construction ---------------------------------------------------------------

cWorldMapWindow::cWorldMapWindow(WND_BASE_CLASS* owner, cWndManager* manager)
    : DLG_CLASS(kWorldMapDialog, owner, 1, manager, 0, 0) {
  g_lpWorldMapWindow = this;
  m_lpfnDlgProc = &WorldMapDlgProc;
  // With no saved placement, the view starts at 640×480 and the window at the owner's top-left
  // corner. A saved size is clamped between 192×160 and 640×480.
  int width = kViewMaxW, height = kViewMaxH;
  const cEdWindowPos& pos = EditConfig.m_WindowPos[kWinWorldMap];
  if (pos.m_bValid) {
    m_ptPos = POINT{pos.m_nX, pos.m_nY};
    width = std::clamp<int>(pos.m_nWidth, kViewMinW, kViewMaxW);
    height = std::clamp<int>(pos.m_nHeight, kViewMinH, kViewMaxH);
  } else if (owner && owner->m_hWnd) {
    RECT frame{};
    GetWindowRect(owner->m_hWnd, &frame);
    m_ptPos = POINT{frame.left, frame.top};
  }
  InitLayout(width, height, kViewMinW, kViewMinH, kViewMaxW, kViewMaxH, 0, 1, 1, 1, 3);
  m_Draw.m_Param.Set(kViewItem, kViewMaxW, kViewMaxH, -1, -1);
  // Opening the window starts with the map unmodified.
  g_StageEdit.m_bWorldMapModified = 0;
}

cWorldMapWindow::~cWorldMapWindow() {
  // The palettes and dialogs are deleted before the window itself is destroyed.
  SafeDelete(m_lpChipPalette);
  SafeDelete(m_lpEventPalette);
  SafeDelete(m_lpSettingsDialog);
  SafeDelete(m_lpEventDialog);
  DestroyModeless();
  if (m_hMenu) DestroyMenu(m_hMenu);
  if (g_lpWorldMapWindow == this) g_lpWorldMapWindow = nullptr;
}

void cWorldMapWindow::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  CreateShellStatusBar(*this, kStatusBarId, 1, "");
  m_hMenu = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(kMenu));
  SetMenu(m_hWnd, m_hMenu);

  CreateShellToolbar(*this, kToolbarId);
  TOOLBAR_BUTTON files[] = {
      ShellButton(STD_FILESAVE, kWmCmdSave, TBSTYLE_BUTTON, "上書き保存"),
      ShellSeparator(),
      ShellButton(STD_UNDO, kWmCmdUndo, TBSTYLE_BUTTON, "元に戻す"),
      ShellButton(STD_REDOW, kWmCmdRedo, TBSTYLE_BUTTON, "やり直し"),
      ShellSeparator(),
  };
  AddToolbarButtons(files, static_cast<int>(std::size(files)));
  TOOLBAR_BUTTON palettes[] = {
      ShellButton(0, kWmCmdChipButton, TBSTYLE_CHECKGROUP, "マップチップパレット"),
      ShellButton(1, kWmCmdEventButton, TBSTYLE_CHECKGROUP, "イベントパレット"),
  };
  AddToolbarBitmapButtons(palettes, static_cast<int>(std::size(palettes)), kPaletteButtons);
  // These calls run after the toolbar and menu are created, because each returns or skips when its
  // handle is missing.
  UpdatePaletteMenu();
  UpdatePaletteButtons();
  UpdateUndoButtons();
  UpdateUndoMenu();

  RegisterDraw(m_Draw);
  RefreshLayout();
  // m_rcView.right and bottom are used as the view's width and height, here as SetWindowPos's cx
  // and cy and elsewhere divided by the cell size.
  if (m_Draw.m_Ctrl.m_hWnd)
    SetWindowPos(m_Draw.m_Ctrl.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right, m_rcView.bottom,
                 SWP_NOZORDER);
  UpdateScrollRanges();
  AddAccelerators(m_hWnd, kAccelerators);
  HMENU popup = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(kPopupMenu));
  m_hPopupMenu = popup ? GetSubMenu(popup, 0) : nullptr;
  // m_bInit is set before the chip palette opens. WndProc and Redraw ignore the view until then.
  m_bInit = 1;
  OpenChipPalette();
}

// ---- palettes and states --------------------------------------------------------

void cWorldMapWindow::OpenChipPalette() {
  // Returns only when the chip palette already has a window. Otherwise both palettes are deleted,
  // so only a newly created chip palette remains. OpenEventPalette mirrors this.
  if (m_lpChipPalette && m_lpChipPalette->m_hWnd) return;
  SafeDelete(m_lpEventPalette);
  SafeDelete(m_lpChipPalette);
  m_lpChipPalette = new (std::nothrow) cWorldChipPalette(this, m_lpWndManager);
  if (!m_lpChipPalette) {
    ReportOutOfMemory();
    return;
  }
  m_lpChipPalette->CreateModeless(0, SW_SHOW);
}

void cWorldMapWindow::OpenEventPalette() {
  if (m_lpEventPalette && m_lpEventPalette->m_hWnd) return;
  SafeDelete(m_lpChipPalette);
  SafeDelete(m_lpEventPalette);
  m_lpEventPalette = new (std::nothrow) cWorldEventPalette(this, m_lpWndManager);
  if (!m_lpEventPalette) {
    ReportOutOfMemory();
    return;
  }
  m_lpEventPalette->CreateModeless(0, SW_SHOW);
}

void cWorldMapWindow::SetPaletteMode(int mode) {
  // The mode is read back from the edit state, not from the argument. Any mode other than the chip
  // mode opens the event palette.
  g_WorldMapEdit.SetPaletteMode(mode);
  UpdatePaletteMenu();
  UpdatePaletteButtons();
  if (g_WorldMapEdit.m_nPaletteMode == kWorldChipMode) OpenChipPalette();
  else OpenEventPalette();
}

void cWorldMapWindow::RefreshPalette() {
  // The chip palette is redrawn to show the current pen. The event palette reloads its template
  // list from the map, as after an undo or a load.
  if (g_WorldMapEdit.m_nPaletteMode == kWorldChipMode) {
    if (m_lpChipPalette) m_lpChipPalette->Redraw();
  } else if (m_lpEventPalette) {
    m_lpEventPalette->RefillTemplates();
  }
}

void cWorldMapWindow::ShowTools(int show) {
  Show(show);
  if (m_lpChipPalette && m_lpChipPalette->m_hWnd) m_lpChipPalette->Show(show);
  if (m_lpEventPalette && m_lpEventPalette->m_hWnd) m_lpEventPalette->Show(show);
}

void cWorldMapWindow::EnableTools(int enable) {
  Enable(enable);
  if (m_lpChipPalette && m_lpChipPalette->m_hWnd) m_lpChipPalette->Enable(enable);
  if (m_lpEventPalette && m_lpEventPalette->m_hWnd) m_lpEventPalette->Enable(enable);
}

void cWorldMapWindow::UpdatePaletteButtons() {
  if (!m_hToolbar) return;
  const int mode = g_WorldMapEdit.m_nPaletteMode;
  SendMessageA(m_hToolbar, TB_CHECKBUTTON, kWmCmdChipButton, mode == kWorldChipMode);
  SendMessageA(m_hToolbar, TB_CHECKBUTTON, kWmCmdEventButton, mode == kWorldEventMode);
}

void cWorldMapWindow::UpdatePaletteMenu() {
  if (!m_hMenu) return;
  const int mode = g_WorldMapEdit.m_nPaletteMode;
  ::CheckMenuItem(m_hMenu, kWmCmdChipMode, MF_BYCOMMAND | (mode == kWorldChipMode ? MF_CHECKED : MF_UNCHECKED));
  ::CheckMenuItem(m_hMenu, kWmCmdEventMode, MF_BYCOMMAND | (mode == kWorldEventMode ? MF_CHECKED : MF_UNCHECKED));
}

void cWorldMapWindow::UpdateUndoButtons() {
  if (!m_hToolbar) return;
  SendMessageA(m_hToolbar, TB_ENABLEBUTTON, kWmCmdUndo, g_WorldMapEdit.UndoCount() > 0);
  SendMessageA(m_hToolbar, TB_ENABLEBUTTON, kWmCmdRedo, g_WorldMapEdit.RedoCount() > 0);
}

void cWorldMapWindow::UpdateUndoMenu() {
  EnableMenuId(m_hMenu, kWmCmdUndo, g_WorldMapEdit.UndoCount() > 0);
  EnableMenuId(m_hMenu, kWmCmdRedo, g_WorldMapEdit.RedoCount() > 0);
}

void cWorldMapWindow::PushUndo() {
  g_WorldMapEdit.PushUndo(g_WorldMap);
  UpdateUndoButtons();
  UpdateUndoMenu();
}

void cWorldMapWindow::SetStatusText(const char* text) {
  SetShellStatusText(*this, text);
}

// ---- saving ---------------------------------------------------------------------

bool cWorldMapWindow::Save() {
  // The modified flag is cleared only when the write succeeds; a failure reports the path and
  // returns false.
  const char* path = ProjectPaths[kPathWorldMap].c_str();
  if (!g_WorldMap.Save(path)) {
    ErrorBoxF("%s の保存に失敗しました！", path);
    return false;
  }
  g_StageEdit.m_bWorldMapModified = 0;
  return true;
}

bool cWorldMapWindow::ConfirmSave() {
  // Returns false only for Cancel or a failed save, and WM_CLOSE keeps the window open in those
  // cases.
  if (!g_StageEdit.m_bWorldMapModified) return true;
  const int answer = MesBox(m_hWnd, "ワールドマップが変更された可能性があります。\n保存しますか？", "保存確認",
                            MB_YESNOCANCEL);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) return Save();
  // No: the edits are dropped by reading the file again.  A file that can
  // no longer be read leaves the map as it is, and the user is told.
  cEdWorldMap loaded(g_WorldMap);
  if (!loaded.Load(ProjectPaths[kPathWorldMap].c_str())) {
    ErrorBoxF("%s が読み込めません！\nワールドマップは編集した状態のままです。", ProjectPaths[kPathWorldMap].c_str());
    return true;
  }
  FitWorldMapToEditor(loaded);
  g_WorldMap = std::move(loaded);
  g_StageEdit.m_bWorldMapModified = 0;
  return true;
}

// ---- the view -------------------------------------------------------------------

void cWorldMapWindow::UpdateScrollRanges() {
  // The range runs from 0 to size-1 and the page is the number of whole cells visible. For
  // example, a 100-column map in a 640-pixel view gives range 0..99 and page 20.
  m_HScroll.m_Ctrl.SetRange(0, std::max(0, g_WorldMap.m_nWidth - 1));
  m_HScroll.m_Ctrl.SetPage(m_rcView.right / kCell);
  m_VScroll.m_Ctrl.SetRange(0, std::max(0, g_WorldMap.m_nHeight - 1));
  m_VScroll.m_Ctrl.SetPage(m_rcView.bottom / kCell);
  // The scroll offsets take whatever position each bar holds after its new range and page are set.
  m_nScrollX = m_HScroll.m_Ctrl.GetPos();
  m_nScrollY = m_VScroll.m_Ctrl.GetPos();
}

void cWorldMapWindow::UpdateCursorCell() {
  int x = m_Mouse.m_nX, y = m_Mouse.m_nY;
  // The mouse is clamped into the view, so the cursor stays on a visible cell even when the idle
  // step follows a drag outside it. For example, x = 70 with scroll 3 gives cell 3 + 70/32 = 5 and
  // pixel column 64.
  x = std::clamp(x, 0, std::max(0, m_rcView.right - 1));
  y = std::clamp(y, 0, std::max(0, m_rcView.bottom - 1));
  m_nCursorX = m_nScrollX + x / kCell;
  m_nCursorY = m_nScrollY + y / kCell;
  m_nCursorPX = x / kCell * kCell;
  m_nCursorPY = y / kCell * kCell;
}

void cWorldMapWindow::Redraw() {
  if (!m_bInit || !m_Draw.m_Ctrl.m_hWnd) return;
  cGdiSurface& s = m_Draw.m_Ctrl.m_sfBack;
  const cEdWorldMap& map = g_WorldMap;
  // Drawing never goes past 640×480, the size the drawing area was given in the constructor.
  const int width = std::min(m_rcView.right, kViewMaxW);
  const int height = std::min(m_rcView.bottom, kViewMaxH);

  s.FillRect(0, 0, width, height, PaletteColour(map.m_nBgColour));
  const cGdiSurface& back = g_aEditorBitmaps[kBmpWorldBack].surface;
  // The picture's source offset is the scroll times 32 pixels, so it moves with the cells.
  if (map.m_bUseBgImage && back.m_hDC) s.Blt(0, 0, width, height, back, m_nScrollX * kCell, m_nScrollY * kCell, 1);

  const cGdiSurface& chips = g_aEditorBitmaps[kBmpWorldChip].surface;
  // One extra row and column cover the partly visible cells at the right and bottom edges.
  const int rows = height / kCell + 1, cols = width / kCell + 1;
  for (int i = 0; i < rows; ++i) {
    const int y = m_nScrollY + i;
    if (y >= map.m_nHeight) break;
    for (int j = 0; j < cols; ++j) {
      const int x = m_nScrollX + j;
      if (x >= map.m_nWidth) break;
      const std::uint32_t chip = map.m_vCells.At(map.CellIndex(x, y));
      // A cell whose chip number is past the chip list draws nothing, leaving the background
      // visible.
      if (chip >= map.m_vChips.size()) continue;
      const int g = static_cast<int>(map.m_vChips[chip].m_nGraphic);
      // The chip sheet holds five graphics per row. Graphic 7, for example, is read from column 2,
      // row 1, at source (64, 32).
      s.Blt(j * kCell, i * kCell, kCell, kCell, chips, (g % 5) * kCell, (g / 5) * kCell, 0);
    }
  }
  DrawEvents(s, width, height);
  s.DrawGrid(0, 0, width, height, kCell, kCell, kGrid);
  DrawCursor(s);
  s.ReleasePen();
  m_Draw.m_Ctrl.Present();

  cString status;
  FormatToString(status, "座標 (%d,%d)", m_nCursorX, m_nCursorY);
  SetStatusText(status.GetStr());
}

void cWorldMapWindow::DrawEvents(cGdiSurface& s, int width, int height) {
  const cGdiSurface& sheet = g_aEditorBitmaps[kBmpWorldEvent].surface;
  s.SetPen(PS_SOLID, 1, kEventFrame);
  for (const cEdWorldEvent& e : g_WorldMap.m_vEvents) {
    if (e.m_vPages.empty()) continue;
    // Each event is drawn as a 16×16 icon near the top-right of its cell, 15 pixels in and 1 down.
    // Icons wholly outside the view are skipped.
    const int x = kCell * (e.m_nX - m_nScrollX) + 15;
    const int y = kCell * (e.m_nY - m_nScrollY) + 1;
    if (x + 16 < 0 || y + 16 < 0 || x >= width || y >= height) continue;
    const cEdWorldEventPage& page = e.m_vPages[0];
    // Only page 0 is drawn. Its graphic picks the sheet row, and the sheet column is 0 when the
    // page has a world number and 32 when it has none.
    const int sx = page.m_nWorldNumber != 0 ? 0 : kCell;
    s.StretchBlt(x, y, 16, 16, sheet, sx, kCell * static_cast<int>(page.m_nGraphic), kCell, kCell, 1);
    s.FrameRect(x, y, 16, 16);
    if (page.m_nEventType == 0 && page.m_nWorldNumber != 0) {
      const std::uint32_t n = page.m_nWorldNumber;
      // The number is shifted to stay roughly centred on the icon: one digit at x+4, two digits at
      // x, three or more at x-8.
      const int tx = n < 10 ? x + 4 : (n < 100 ? x : x - 8);
      s.DrawTextF(tx, y, "%d", static_cast<int>(n));
    }
  }
}

void cWorldMapWindow::DrawCursor(cGdiSurface& s) {
  const cWorldMapEditState& edit = g_WorldMapEdit;
  s.SetPen(PS_SOLID, 2, edit.m_bSelectDrag ? kCursorSelecting : kCursor);
  // The selection frame covers the anchor and cursor cells inclusively in either direction. For
  // example, anchor (5,2) and cursor (3,4) frame columns 3..5 and rows 2..4, 3×3 cells.
  if (edit.m_bSelecting) {
    const int left = std::min(edit.m_nAnchorX, m_nCursorX), right = std::max(edit.m_nAnchorX, m_nCursorX);
    const int top = std::min(edit.m_nAnchorY, m_nCursorY), bottom = std::max(edit.m_nAnchorY, m_nCursorY);
    s.FrameRect((left - m_nScrollX) * kCell, (top - m_nScrollY) * kCell, (right - left + 1) * kCell,
                (bottom - top + 1) * kCell);
  } else {
    s.FrameRect(m_nCursorPX, m_nCursorPY, edit.m_nPenCols * kCell, edit.m_nPenRows * kCell);
  }
}

// ---- the mouse ------------------------------------------------------------------

void cWorldMapWindow::OnMapMouse(UINT message, WPARAM wParam) {
  cWorldMapEditState& edit = g_WorldMapEdit;
  // The position only: the buttons are the message's own.
  UpdateMouse(1, 0);
  UpdateCursorCell();
  const bool leftPress = message == WM_LBUTTONDOWN;
  const bool rightPress = message == WM_RBUTTONDOWN;
  // Any button press over the view marks the map modified, even if nothing changes.
  if (leftPress || rightPress) g_StageEdit.m_bWorldMapModified = 1;

  if (edit.m_nTool == 0) {
    if (leftPress) {
      const bool editPlaced = EditConfig.m_bEditPlacedEvent && g_WorldMap.HasEventAt(m_nCursorX, m_nCursorY);
      // One snapshot is taken per left press, not per drag move, so a whole stroke undoes as one
      // step. In event mode no snapshot is taken when the click will open the editor on a placed
      // event or open it before placing.
      if (edit.m_nPaletteMode == kWorldChipMode || (!editPlaced && !EditConfig.m_bEditBeforePlacing)) PushUndo();
    }
    const bool drag = message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) != 0;
    if (leftPress || drag) {
      ApplyPen();
      RefreshPalette();
    }
  }
  if (edit.m_nPaletteMode == kWorldChipMode) {
    if (rightPress) {
      // In chip mode the right button drags a selection. Its release ends the selection and
      // redraws the chip palette.
      edit.BeginSelection(m_nCursorX, m_nCursorY);
    } else if (message == WM_RBUTTONUP && edit.m_bSelecting) {
      edit.EndSelection(g_WorldMap, m_nCursorX, m_nCursorY);
      if (m_lpChipPalette) m_lpChipPalette->Redraw();
    }
  }
  if ((leftPress || rightPress) && m_hWnd) SetFocus(m_hWnd);
  // A context click: the right button released with the left one up.
  if (message == WM_RBUTTONUP && !(wParam & MK_LBUTTON) && edit.m_nPaletteMode == kWorldEventMode &&
      IsActiveWindow())
    OpenPopupMenu();
}

void cWorldMapWindow::ApplyPen() {
  cWorldMapEditState& edit = g_WorldMapEdit;
  if (edit.m_nPaletteMode == kWorldChipMode) {
    edit.PaintChips(g_WorldMap, m_nCursorX, m_nCursorY);
    return;
  }
  // The event pen is a rectangle of m_nPenCols × m_nPenRows cells. Cells past the map's right or
  // bottom edge are skipped, and a pen entry of -1 places nothing.
  if (edit.m_nPenEntry == -1) return;
  for (int i = 0; i < edit.m_nPenRows; ++i)
    for (int j = 0; j < edit.m_nPenCols; ++j) {
      const int x = m_nCursorX + j, y = m_nCursorY + i;
      if (x < g_WorldMap.m_nWidth && y < g_WorldMap.m_nHeight) PlaceEventAt(x, y);
    }
}

void cWorldMapWindow::PlaceEventAt(int x, int y) {
  cWorldMapEditState& edit = g_WorldMapEdit;
  // With editing of placed events turned on, a click on an existing event opens it in the editor
  // instead of placing a copy.
  if (EditConfig.m_bEditPlacedEvent) {
    if (cEdWorldEvent* placed = g_WorldMap.FindEvent(x, y)) {
      EditEvent(placed, 0);
      return;
    }
  }
  // The placed copy lives in m_WorkEvent so the modal editor can work on it in place. Cancelling
  // the edit-before-placing dialog drops it.
  m_WorkEvent = edit.MakePlacedCopy(g_WorldMap, edit.m_PenEvent, x, y, EditConfig.m_bAutoWorldNumber);
  if (EditConfig.m_bEditBeforePlacing && !EditEvent(&m_WorkEvent, 1)) return;
  g_WorldMap.PutEvent(m_WorkEvent, x, y);
}

bool cWorldMapWindow::EditEvent(cEdWorldEvent* event, int isNew) {
  // Any earlier dialog is deleted. The new one runs modally and is deleted afterwards. A nonzero
  // result means OK; running out of memory returns false, so callers place nothing.
  SafeDelete(m_lpEventDialog);
  m_lpEventDialog = new (std::nothrow) cWorldEventDialog(this, m_lpWndManager, WorldEventEditContext{event, isNew},
                                                         nullptr, 1);
  if (!m_lpEventDialog) {
    ReportOutOfMemory();
    return false;
  }
  const int result = m_lpEventDialog->DoModal(4);
  SafeDelete(m_lpEventDialog);
  return result != 0;
}

// ---- idle and the pop-up menu ---------------------------------------------------

void cWorldMapWindow::OnIdle() {
  if (!m_bInit || !m_hWnd) return;
  cWorldMapEditState& edit = g_WorldMapEdit;
  // Over the view the window's own mouse messages see the buttons (and the
  // context click); beyond it the idle step follows a selection drag.
  if (UpdateMouse(0, 0)) return;
  UpdateMouse(1, 7);
  // While selecting, a right press drops the selection and a right release ends it. With the
  // button held, the view scrolls at its edge and the cursor cell is recomputed. Each of these
  // steps redraws.
  if (edit.m_bSelecting) {
    UpdateCursorCell();
    if (m_Mouse.m_bRPress) {
      edit.DropSelection();
    } else if (m_Mouse.m_bRRelease) {
      edit.EndSelection(g_WorldMap, m_nCursorX, m_nCursorY);
      if (m_lpChipPalette) m_lpChipPalette->Redraw();
    } else if (m_Mouse.m_bRDown) {
      AutoScrollAtEdge(&m_nScrollX, &m_nScrollY);
      UpdateCursorCell();
    }
    Redraw();
  }
}

void cWorldMapWindow::OpenPopupMenu() {
  cWorldMapEditState& edit = g_WorldMapEdit;
  // The event under the cursor is kept for the menu. Edit, Cut, Copy and Delete are enabled only
  // when there is one, Paste only with a valid clipboard, and New always.
  edit.m_lpMenuEvent = g_WorldMap.FindEvent(m_nCursorX, m_nCursorY);
  const int has = edit.m_lpMenuEvent != nullptr;
  for (WORD id : {kWmCmdEdit, kWmCmdCut, kWmCmdCopy, kWmCmdDelete}) EnableMenuId(m_hPopupMenu, id, has);
  EnableMenuId(m_hPopupMenu, kWmCmdPaste, edit.m_bEventClipValid);
  EnableMenuId(m_hPopupMenu, kWmCmdNew, 1);
  // RunCommand reads these coordinates back when a pop-up command arrives.
  m_nMenuX = m_nCursorX;
  m_nMenuY = m_nCursorY;
  if (m_hPopupMenu) TrackPopup(m_hPopupMenu);
}

// ---- commands -------------------------------------------------------------------

void cWorldMapWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  // Every accepted command is followed by EndCommand and a full redraw, whichever id it was.
  RunCommand(static_cast<WORD>(wParam & 0xFFFF));
  EndCommand();
  Redraw();
}

void cWorldMapWindow::RunCommand(WORD id) {
  cWorldMapEditState& edit = g_WorldMapEdit;
  // The pop-up commands act on the cell the menu was opened on.
  const int mx = m_nMenuX, my = m_nMenuY;
  switch (id) {
    case kWmCmdSaveKey:
    case kWmCmdSave:
      Save();
      break;
    case kWmCmdExit:
      PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
      break;
    case kWmCmdUndo:
    case kWmCmdUndoKey:
      RunUndo(0);
      break;
    case kWmCmdRedo:
    case kWmCmdRedoKey:
      RunUndo(1);
      break;
    case kWmCmdChipMode:
    case kWmCmdChipButton:
      SetPaletteMode(kWorldChipMode);
      SetFocus(m_hWnd);
      break;
    case kWmCmdEventMode:
    case kWmCmdEventButton:
      SetPaletteMode(kWorldEventMode);
      SetFocus(m_hWnd);
      break;
    case kWmCmdNextMode:
      SetPaletteMode(edit.NextMode());
      SetFocus(m_hWnd);
      break;
    case kWmCmdClearChips:
      RunClear(0);
      break;
    case kWmCmdClearEvents:
      RunClear(1);
      break;
    case kWmCmdSettings:
      RunSettings();
      break;
    case kWmCmdEdit:
      if (cEdWorldEvent* e = g_WorldMap.FindEvent(mx, my)) EditEvent(e, 0);
      break;
    case kWmCmdCut:
    case kWmCmdCopy: {
      edit.m_bEventClipValid = 1;
      cEdWorldEvent* e = g_WorldMap.FindEvent(mx, my);
      if (!e) break;
      // Only Cut pushes a snapshot, and before the event is removed, so undo restores it. The
      // event palette's list clipboard also gets the copy.
      if (id == kWmCmdCut) PushUndo();
      edit.m_EventClip = *e;
      if (m_lpEventPalette) m_lpEventPalette->SetClipboardEvent(*e);
      if (id == kWmCmdCut) {
        g_WorldMap.RemoveEvent(e);
        g_StageEdit.m_bWorldMapModified = 1;
      }
      break;
    }
    case kWmCmdPaste:
      if (!edit.m_bEventClipValid) break;
      PushUndo();
      // The pasted copy goes to the menu's cell, taking an automatic world number when the
      // configuration asks for one.
      g_WorldMap.PutEvent(edit.MakePlacedCopy(g_WorldMap, edit.m_EventClip, mx, my, EditConfig.m_bAutoWorldNumber),
                          mx, my);
      g_StageEdit.m_bWorldMapModified = 1;
      break;
    case kWmCmdNew:
      // New builds a default event placed at the menu's cell. It is added only when the editor
      // returns OK.
      m_WorkEvent.SetDefault();
      m_WorkEvent = edit.MakePlacedCopy(g_WorldMap, m_WorkEvent, mx, my, EditConfig.m_bAutoWorldNumber);
      if (EditEvent(&m_WorkEvent, 1)) g_WorldMap.PutEvent(m_WorkEvent, mx, my);
      g_StageEdit.m_bWorldMapModified = 1;
      break;
    case kWmCmdDelete:
      // Delete removes every event at the cell, and pushes a snapshot only when there is one.
      if (!g_WorldMap.HasEventAt(mx, my)) break;
      PushUndo();
      g_WorldMap.RemoveEventsAt(mx, my);
      g_StageEdit.m_bWorldMapModified = 1;
      break;
    default:
      break;
  }
  // The menu's event pointer is cleared after every command, so it is not kept past a command that
  // may have removed that event.
  edit.m_lpMenuEvent = nullptr;
}

void cWorldMapWindow::RunUndo(int redo) {
  cWorldMapEditState& edit = g_WorldMapEdit;
  // Undo and redo restore only the cells and the events. The undo buttons and menu are updated for
  // every result, while the modified flag and palette refresh happen only when a step was done.
  const WorldHistoryResult result =
      redo ? edit.Redo(g_WorldMap.m_vCells, g_WorldMap.m_vEvents) : edit.Undo(g_WorldMap.m_vCells, g_WorldMap.m_vEvents);
  if (result == WorldHistoryResult::kOutOfMemory)
    ErrorBox(redo ? "メモリが不足しているため、やり直しができませんでした。"
                  : "メモリが不足しているため、元に戻せませんでした。");
  UpdateUndoButtons();
  UpdateUndoMenu();
  if (result == WorldHistoryResult::kDone) {
    g_StageEdit.m_bWorldMapModified = 1;
    RefreshPalette();
  }
}

void cWorldMapWindow::RunClear(int events) {
  const char* question = events ? "全てのイベントをクリアしますか？" : "全てのマップチップをクリアしますか？";
  if (MesBox(m_hWnd, question, "データクリアの確認", MB_YESNO) != IDYES) return;
  // The snapshot is pushed after the confirmation and before clearing, so a clear can be undone.
  PushUndo();
  if (events) g_WorldMap.m_vEvents.clear();
  else g_WorldMap.ClearCells();
  g_StageEdit.m_bWorldMapModified = 1;
}

void cWorldMapWindow::RunSettings() {
  // The window and palettes are hidden and disabled while the modal dialog runs. After OK the map
  // is validated, WM_SIZE recomputes the scroll ranges for the new size, and the history is
  // cleared so undo cannot restore cells from before the settings change.
  ShowTools(0);
  EnableTools(0);
  SafeDelete(m_lpSettingsDialog);
  m_lpSettingsDialog = new (std::nothrow) cWorldMapSettingsDialog(this, m_lpWndManager);
  if (!m_lpSettingsDialog) {
    ReportOutOfMemory();
    return;
  }
  if (m_lpSettingsDialog->DoModal(0)) {
    g_WorldMap.Validate();
    SendMessageA(m_hWnd, WM_SIZE, 0, 0);
    RefreshPalette();
    g_WorldMapEdit.ClearHistory();
    UpdateUndoButtons();
    UpdateUndoMenu();
    g_StageEdit.m_bWorldMapModified = 1;
  }
  SafeDelete(m_lpSettingsDialog);
  ShowTools(1);
  EnableTools(1);
}

// ---- the window procedure -------------------------------------------------------

LRESULT cWorldMapWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_DESTROY: {
      RECT frame{};
      GetWindowRect(hwnd, &frame);
      // The view's width and height are stored as the window size, matching how the constructor
      // reads them back.
      EditConfig.m_WindowPos[kWinWorldMap].Set(frame.left, frame.top, m_rcView.right, m_rcView.bottom);
      EditConfig.Save(ProjectPaths[kPathEditConfig].c_str());
      g_WorldMapEdit.ClearHistory();
      EditorServices().OnWorldMapClosed();
      return 1;
    }
    case WM_SIZE:
      if (m_Draw.m_Ctrl.m_hWnd)
        SetWindowPos(m_Draw.m_Ctrl.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right, m_rcView.bottom,
                     SWP_NOZORDER);
      // The drawing area follows the view on every WM_SIZE, but the scroll ranges are updated only
      // after initialisation.
      if (m_bInit) UpdateScrollRanges();
      handled = 1;
      break;
    case WM_HSCROLL:
      m_nScrollX = m_HScroll.m_Ctrl.GetPos();
      handled = 1;
      break;
    case WM_VSCROLL:
      m_nScrollY = m_VScroll.m_Ctrl.GetPos();
      handled = 1;
      break;
    case WM_CLOSE:
      if (ConfirmSave()) Close(0);
      return 1;
    case WM_KEYDOWN:
      // Space switches to the next palette mode, as the next-mode command does.
      if (wParam == VK_SPACE) {
        SetPaletteMode(g_WorldMapEdit.NextMode());
        SetFocus(m_hWnd);
      }
      handled = 1;
      break;
    case WM_SYSCOMMAND:
      // The window cannot be minimised.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) return 1;
      // All other system commands return 0, so default handling applies.
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (m_bInit) OnMapMouse(message, wParam);
      handled = 1;
      break;
    default:
      break;
  }
  // Only handled messages for the window itself redraw and answer 1.
  if (handled && hwnd == m_hWnd && m_hWnd) {
    Redraw();
    return 1;
  }
  return 0;
}

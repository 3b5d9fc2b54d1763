/*
 * The editor's main window. It builds the menu, toolbar, status bar, map view and scroll bars,
 * then turns commands, keys and mouse input into operations on the shared g_StageEdit, g_Stage and
 * EditConfig. It owns the palette and group info tool windows and the sheets and dialogs it opens,
 * and deletes all of them in its destructor. Windows that close report back through a
 * cEditorServices object that forwards each call to g_lpMainWindow. The constructor registers the
 * instance and the services, OnInitDialog makes the controls before any state update, and
 * WM_DESTROY saves the placement and clears g_lpMainWindow before the owned windows go.
 */
#include "editor/main_window.h"

#include <algorithm>
#include <array>
#include <new>

#include "data/editconfig.h"
#include "data/helpers.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/core/editor_services.h"
#include "editor/database/database_window.h"
#include "editor/entries/block_data.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/item_data.h"
#include "editor/entries/group_info.h"
#include "editor/palette/new_stage_dialog.h"
#include "editor/palette/palette_window.h"
#include "editor/project_saves.h"
#include "editor/core/stage_edit.h"
#include "editor/stage_options.h"
#include "editor/settings/project_options.h"
#include "editor/settings/stage_settings.h"
#include "editor/core/shell_bars.h"
#include "editor/system/system_window.h"
#include "editor/test_play.h"
#include "editor/tools/bitmap_convert_dialog.h"
#include "editor/worldmap/worldmap_window.h"
#include "platform/win/commctrl/bars.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/resource_icon.h"
#include "ui/files/text_util.h"
#include "ui/sheet/prop_sheet.h"
#include "ui/sheet/sheet_size.h"

cMainWindow* g_lpMainWindow = nullptr;

namespace {

// The live main window's procedure (one main window at a time).
cMainWindow* g_lpMainInstance = nullptr;
// Forwards every message to the instance the constructor registered. Before that instance exists,
// and after the destructor clears it, the procedure returns 0.
INT_PTR MainDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_lpMainInstance ? g_lpMainInstance->WndProc(hwnd, message, wParam, lParam) : 0;
}

// Client size limits and the default placement.
constexpr int kViewMinW = 384, kViewMinH = 160;
// The constructor clamps a saved client size into these limits, so a saved width of 800 becomes
// 640 and one of 300 becomes 384. Without a valid saved placement the window starts at the maximum
// size, 640 by 480.
constexpr int kViewMaxW = 640, kViewMaxH = 480;
constexpr int kDefaultX = 50, kDefaultY = 50;

// WM_SETICON takes 0 (ICON_SMALL) for the small icon in the caption.
constexpr WPARAM kIconSmall = 0;

// The commands of windows that are not built yet, one window a line (each
// window's area takes its line out when it wires its command below): none
// now.
constexpr std::array<WORD, 0> kNotYetAvailable{};

// Menu items enabled in every state, and those that need an open stage.
constexpr WORD kAlwaysEnabled[] = {kCmdNew,      kCmdOpen,           kCmdSaveCommonPalette, kCmdDatabase,
                                   kCmdWorldMap, kCmdSystemSettings, kCmdProjectOptions,    kCmdTestPlayGame,
                                   kCmdBitmapConvert};
// These items are enabled only while a stage is open. UpdateUndoMenu then narrows Undo and Redo
// further by the history counts.
constexpr WORD kStageEnabled[] = {kCmdCloseStage,  kCmdSaveAs,       kCmdSave,          kCmdUndo,
                                  kCmdRedo,        kCmdLayerBlock,   kCmdLayerChara,    kCmdLayerItem,
                                  kCmdClearBlocks, kCmdClearCharas,  kCmdClearItems,    kCmdStageSettings,
                                  kCmdLoadStagePalette, kCmdSaveStagePalette, kCmdStageOptions, kCmdTestPlay};

// The tool windows of each layer: the common and the stage palette.
constexpr int kLayerPalettes[kLayerCount][2] = {
    {kPalCommonBlock, kPalStageBlock}, {kPalCommonChara, kPalStageChara}, {kPalCommonItem, kPalStageItem}};
// The configuration record of each palette slot.
constexpr int kPaletteRecord[kPaletteCount] = {kWinCommonBlock, kWinCommonChara, kWinCommonItem,
                                               kWinStageBlock,  kWinStageChara,  kWinStageItem};

// The high bit of GetKeyState is set while the key is down.
bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool CtrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

void ShowWindowObject(DLG_CLASS* window, int show) {
  if (window && window->m_hWnd) window->Show(show);
}

// The editor's services as the main window gives them: each request goes to
// the live main window (g_lpMainWindow) and does nothing while there is none
// (before the first is made, and from its WM_DESTROY on, while it deletes
// the windows it owns).
class cMainWindowServices final : public cEditorServices {
 public:
  HWND MainWindowHandle() override { return g_lpMainWindow ? g_lpMainWindow->m_hWnd : nullptr; }
  void Redraw() override {
    if (g_lpMainWindow) g_lpMainWindow->Redraw();
  }
  void PushUndo(int mask) override {
    if (g_lpMainWindow) g_lpMainWindow->PushUndo(mask);
  }
  void ResetHistory() override {
    if (g_lpMainWindow) g_lpMainWindow->ResetHistory();
  }
  // Returns false while there is no main window, and otherwise saves in overwrite mode (1).
  bool SaveStage() override { return g_lpMainWindow && g_lpMainWindow->SaveStage(1); }
  void UpdateTitle() override {
    if (g_lpMainWindow) g_lpMainWindow->UpdateTitle();
  }
  // Refreshes the menu checks and the toolbar check group first, then shows the palettes of the
  // new layer and hides the others.
  void OnLayerChanged(int layer) override {
    if (!g_lpMainWindow) return;
    g_lpMainWindow->UpdateLayerChecks();
    g_lpMainWindow->UpdatePaletteButtons();
    g_lpMainWindow->ShowLayerPalettes(layer);
  }
  void ShowPenState(int layer) override {
    if (g_lpMainWindow) g_lpMainWindow->ShowPenState(layer);
  }
  DLG_CLASS* PaletteWindow(int slot) override {
    if (!g_lpMainWindow || slot < 0 || slot >= kPaletteCount) return nullptr;
    return g_lpMainWindow->m_lpPaletteWnd[slot];
  }
  void OnBlockDataClosed() override { Tell(&cMainWindow::OnBlockDataClosed); }
  void OnCharaDataClosed() override { Tell(&cMainWindow::OnCharaDataClosed); }
  void OnItemDataClosed() override { Tell(&cMainWindow::OnItemDataClosed); }
  void OnStageSettingsClosed() override { Tell(&cMainWindow::OnStageSettingsClosed); }
  void OnWorldMapClosed() override { Tell(&cMainWindow::OnWorldMapClosed); }
  void OnDatabaseClosed() override { Tell(&cMainWindow::OnDatabaseClosed); }
  void OnSystemSettingsClosed() override { Tell(&cMainWindow::OnSystemSettingsClosed); }
  void OnProjectOptionsClosed() override { Tell(&cMainWindow::OnProjectOptionsClosed); }

 private:
  // Calls the member function through its pointer on the live window, so each close notice above
  // is a single line.
  static void Tell(void (cMainWindow::*notice)()) {
    if (g_lpMainWindow) (g_lpMainWindow->*notice)();
  }
};

// Made with the first main window and never destroyed, like the do-nothing
// services: windows that close while the program's statics are destroyed
// still reach a live object (which finds no main window then).
cEditorServices* MainWindowServices() {
  static cEditorServices* const services = new cMainWindowServices;
  return services;
}

}  // namespace

// True when id is not listed in kNotYetAvailable. With the list empty, every id is available.
bool IsCommandAvailable(WORD id) {
  return std::find(std::begin(kNotYetAvailable), std::end(kNotYetAvailable), id) == std::end(kNotYetAvailable);
}

// ---- construction ------------------------------------------------------------------

cMainWindow::cMainWindow(WND_BASE_CLASS* parent, cWndManager* manager)
    : DLG_CLASS(kMainWindowDialog, parent, 1, manager, kDefaultX, kDefaultY) {
  // Registered here, before the dialog exists, so that MainDlgProc reaches this object from the
  // first message on. Services installed earlier are kept.
  g_lpMainInstance = this;
  m_lpfnDlgProc = &MainDlgProc;
  if (!HasEditorServices()) SetEditorServices(MainWindowServices());
  // The pen handlers are indexed by the kPen constants.
  m_pfnPenTool[kPenNormal] = &cMainWindow::PenNormal;
  m_pfnPenTool[kPenLine] = &cMainWindow::PenLine;
  m_pfnPenTool[kPenRectangle] = &cMainWindow::PenRectangle;
  m_pfnPenTool[kPenFill] = &cMainWindow::PenFill;
  m_pfnPenTool[kPenEdit] = &cMainWindow::PenEdit;
  int width = kViewMaxW, height = kViewMaxH;
  const cEdWindowPos& pos = EditConfig.m_WindowPos[kWinMain];
  if (pos.m_bValid) {
    m_ptPos = POINT{pos.m_nX, pos.m_nY};
    // Only a valid saved record moves the window and sizes it, for example a saved height of 100
    // becomes 160.
    width = std::clamp<int>(pos.m_nWidth, kViewMinW, kViewMaxW);
    height = std::clamp<int>(pos.m_nHeight, kViewMinH, kViewMaxH);
  }
  InitLayout(width, height, kViewMinW, kViewMinH, kViewMaxW, kViewMaxH, 0, 1, 1, 1, 3);
  m_Draw.m_Param.Set(kMapViewItem, kViewMaxW, kViewMaxH, -1, -1);
  // 0 is the value restored when the world map or the stage settings close; 1 is set while a world
  // map window exists.
  g_AppWindow.m_nFocusWindow = 0;
}

cMainWindow::~cMainWindow() {
  // The sheets still open go first: each takes its window and its entry in
  // the window manager with it, which would otherwise point into this
  // window's slots once it is gone.
  SafeDelete(m_lpStageSettingsWnd);
  SafeDelete(m_lpDatabaseWnd);
  SafeDelete(m_lpSystemSettingsWnd);
  SafeDelete(m_lpProjectOptionsWnd);
  SafeDelete(m_lpNewStageDialog);
  SafeDelete(m_lpGroupInfoWnd);
  for (cPaletteWindow*& palette : m_lpPaletteWnd) SafeDelete(palette);
  SafeDelete(m_lpWorldMapWnd);
  SafeDelete(m_lpBitmapConvertDialog);
  SafeDelete(m_lpStageOptionsDialog);
  SafeDelete(m_lpSheetSizeSheet);
  SafeDelete(m_lpPlacedBlockWnd);
  SafeDelete(m_lpPlacedItemWnd);
  SafeDelete(m_lpPlacedCharaWnd);
  // Runs after every owned window is gone, so none of them outlives this window's modeless state.
  DestroyModeless();
  // Each global is cleared only if it still points here, so a newer main window stays registered.
  if (g_lpMainInstance == this) g_lpMainInstance = nullptr;
  if (g_lpMainWindow == this) g_lpMainWindow = nullptr;
}

// The order matters here. The update calls further down test m_hMenu and m_hToolbar and do nothing
// without them, so the menu and toolbar are made first.
void cMainWindow::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  HICON icon = LoadIconA(m_hInstance, MAKEINTRESOURCEA(kEditorIcon));
  if (icon) SendMessageA(m_hWnd, WM_SETICON, kIconSmall, reinterpret_cast<LPARAM>(icon));
  UpdateTitle();

  CreateShellStatusBar(*this, kMainStatusBar, 1, "");

  m_hMenu = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(kMainMenu));
  SetMenu(m_hWnd, m_hMenu);

  CreateShellToolbar(*this, kMainToolbar);
  TOOLBAR_BUTTON files[] = {
      ShellButton(STD_FILENEW, kCmdNew, TBSTYLE_BUTTON, "新規作成"),
      ShellButton(STD_FILEOPEN, kCmdOpen, TBSTYLE_BUTTON, "開く"),
      ShellButton(STD_FILESAVE, kCmdSave, TBSTYLE_BUTTON, "上書き保存"),
      ShellSeparator(),
      ShellButton(STD_UNDO, kCmdUndo, TBSTYLE_BUTTON, "元に戻す"),
      ShellButton(STD_REDOW, kCmdRedo, TBSTYLE_BUTTON, "やり直し"),
      ShellSeparator(),
  };
  AddToolbarButtons(files, static_cast<int>(std::size(files)));
  TOOLBAR_BUTTON palettes[] = {
      ShellButton(0, kCmdLayerBlockButton, TBSTYLE_CHECKGROUP, "ブロックパレット"),
      ShellButton(1, kCmdLayerCharaButton, TBSTYLE_CHECKGROUP, "キャラパレット"),
      ShellButton(2, kCmdLayerItemButton, TBSTYLE_CHECKGROUP, "アイテムパレット"),
  };
  // Each button takes the image at its index (0..2) in the bitmap strip. TBSTYLE_CHECKGROUP keeps
  // at most one of them checked, and UpdatePaletteButtons sets which one.
  AddToolbarBitmapButtons(palettes, static_cast<int>(std::size(palettes)), "e_bmp\\ToolBar_Palette.bmp");
  AddShellSeparator(*this);
  TOOLBAR_BUTTON tests[] = {
      ShellButton(0, kCmdTestPlayButton, TBSTYLE_BUTTON, "テストプレイ"),
      ShellButton(1, kCmdTestPlayGameButton, TBSTYLE_BUTTON, "ゲーム全体のテストプレイ"),
  };
  AddToolbarBitmapButtons(tests, static_cast<int>(std::size(tests)), "e_bmp\\ToolBar_TestPlay.bmp");

  UpdateMenuStates();
  UpdateToolbarStates();
  UpdateViewChecks();
  UpdateLayerChecks();
  UpdatePaletteButtons();
  UpdateUndoMenu();
  UpdateUndoButtons();

  RegisterDraw(m_Draw);
  // After the layout is refreshed, m_rcView's right and bottom are passed to SetWindowPos as the
  // view's width and height.
  RefreshLayout();
  if (m_Draw.m_Ctrl.m_hWnd)
    SetWindowPos(m_Draw.m_Ctrl.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right, m_rcView.bottom,
                 SWP_NOZORDER);

  // The view starts around the player.
  const cEdStage& stage = g_Stage;
  int px = -1, py = -1, firstX = 0, firstY = 0;
  // With a hero on the map, the view starts 10 cells left of it and 7 cells above it, clamped so
  // that a 20 by 15 view stays inside the stage. On a 100-wide stage, hero x 5 gives 0 and hero x
  // 95 gives 80. A stage narrower than 20 always starts at 0.
  if (!stage.m_vBlockMap.empty() && stage.FindHero(&px, &py) != -1) {
    firstX = std::clamp(px - 10, 0, std::max(0, stage.m_nWidth - 20));
    firstY = std::clamp(py - 7, 0, std::max(0, stage.m_nHeight - 15));
  }
  // The ranges are set before the positions so that the new stage size bounds them. The offsets
  // are then read back from the bars.
  UpdateScrollRanges();
  m_HScroll.m_Ctrl.SetPos(firstX);
  m_VScroll.m_Ctrl.SetPos(firstY);
  m_nScrollX = m_HScroll.m_Ctrl.GetPos();
  m_nScrollY = m_VScroll.m_Ctrl.GetPos();

  AddAccelerators(m_hWnd, kMainAccelerators);
  DataToControls();
  // WM_SIZE updates the scroll ranges only from this point on.
  m_bInit = 1;
}

// ---- the window procedure ----------------------------------------------------------

LRESULT cMainWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // HandleMessage runs first, and its result decides the final redraw unless a case below returns
  // early.
  int handled = HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    // The placement is saved unless the window is minimized, storing the frame's top left and the
    // view's width and height. Clearing g_lpMainWindow here turns every service call into a no-op
    // while the owned windows are deleted afterwards.
    case WM_DESTROY: {
      RECT frame{};
      GetWindowRect(hwnd, &frame);
      if (!IsIconic(hwnd))
        EditConfig.m_WindowPos[kWinMain].Set(frame.left, frame.top, m_rcView.right, m_rcView.bottom);
      SaveProjectOptionsFile();
      if (g_lpMainWindow == this) g_lpMainWindow = nullptr;
      return 1;
    }
    case WM_SIZE:
      if (m_Draw.m_Ctrl.m_hWnd)
        SetWindowPos(m_Draw.m_Ctrl.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right, m_rcView.bottom,
                     SWP_NOZORDER);
      if (m_bInit) UpdateScrollRanges();
      handled = 1;
      break;
    // When ConfirmSaveChanges refuses, the close is dropped. Otherwise this window closes and the
    // app window is destroyed.
    case WM_CLOSE:
      if (ConfirmSaveChanges()) {
        Close(0);
        if (g_AppWindow.m_hWnd) DestroyWindow(g_AppWindow.m_hWnd);
      }
      return 1;
    // Space moves to the next layer and keeps keyboard focus here. F5 and F7 are sent on as the
    // test play key commands, and Q, R and D go to the selection handler.
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        g_StageEdit.NextLayer();
        SetFocus(m_hWnd);
      } else if (wParam == VK_F5) {
        SendMessageA(hwnd, WM_COMMAND, kCmdTestPlayKey, 0);
      } else if (wParam == VK_F7) {
        SendMessageA(hwnd, WM_COMMAND, kCmdTestPlayGameKey, 0);
      } else if (wParam == 'Q' || wParam == 'R' || wParam == 'D') {
        OnSelectionKey(wParam);
      }
      handled = 1;
      break;
    case WM_SYSCOMMAND:
      // Win32 uses the low four bits of wParam internally, hence the mask. Minimizing hides the
      // tool windows and minimizes the app window, and returning 1 stops this dialog from
      // minimizing alone.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        MinimizeAll();
        return 1;
      }
      // Other system commands return 0 at once, without a redraw.
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      OnMapMouse(message);
      handled = 1;
      break;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wParam);
      handled = 1;
      break;
    // The offsets the view draws from are read from the bar after the bar moves.
    case WM_HSCROLL:
      m_nScrollX = m_HScroll.m_Ctrl.GetPos();
      handled = 1;
      break;
    case WM_VSCROLL:
      m_nScrollY = m_VScroll.m_Ctrl.GetPos();
      handled = 1;
      break;
    default:
      break;
  }
  // Only handled messages aimed at this window trigger a redraw.
  if (handled && hwnd == m_hWnd && m_hWnd) {
    Redraw();
    return 1;
  }
  return 0;
}

void cMainWindow::OnMouseWheel(WPARAM wParam) {
  // The wheel delta in the high word is read unsigned, in units of 120. A delta of +120 gives 1
  // notch and -1 cell, and +240 gives -2 cells. A delta of -120 reads as 65416, which is 545
  // notches, so it gives 1 cell.
  const int notches = static_cast<std::uint16_t>((wParam >> 16) & 0xFFFF) / 120;
  const int cells = notches < 10 ? -notches : 1;
  const int mode = g_Stage.m_nWheelMode;
  if (mode != 0 && mode != 1) return;
  // Wheel mode 0 scrolls horizontally and mode 1 vertically, and holding Ctrl swaps the axis. Any
  // other mode ignores the wheel.
  const bool horizontal = (mode == 0) != CtrlHeld();
  ScrollView(horizontal ? 0 : 1, cells);
}

void cMainWindow::ScrollView(int axis, int cells) {
  CTRL_SCROLL_CLASS& bar = axis == 0 ? m_HScroll.m_Ctrl : m_VScroll.m_Ctrl;
  bar.ScrollBy(cells);
  if (axis == 0) m_nScrollX = bar.GetPos();
  else m_nScrollY = bar.GetPos();
}

void cMainWindow::UpdateScrollRanges() {
  const cEdStage& stage = g_Stage;
  // A bar runs from cell 0 to the last cell. The page is the view's pixel size over 32, so 640 by
  // 480 gives 20 by 15 cells.
  m_HScroll.m_Ctrl.SetRange(0, std::max(0, stage.m_nWidth - 1));
  m_HScroll.m_Ctrl.SetPage(m_rcView.right / 32);
  m_VScroll.m_Ctrl.SetRange(0, std::max(0, stage.m_nHeight - 1));
  m_VScroll.m_Ctrl.SetPage(m_rcView.bottom / 32);
  m_nScrollX = m_HScroll.m_Ctrl.GetPos();
  m_nScrollY = m_VScroll.m_Ctrl.GetPos();
}

// ---- tool windows -------------------------------------------------------------------

void cMainWindow::CreateToolWindows() {
  // The shown flags of EditConfig by the current layer; every other window
  // starts hidden, all of them without a stage.
  const int open = g_StageEdit.m_bStageOpen;
  const int layer = g_StageEdit.m_nLayer;
  // A window starts shown only with a stage open, on its own layer and with its visible flag set
  // in EditConfig.
  auto shown = [&](int record, int ofLayer) {
    return open && layer == ofLayer && EditConfig.m_WindowPos[record].m_bVisible ? 1 : 0;
  };
  auto makePalette = [&](int slot, auto* list) {
    SafeDelete(m_lpPaletteWnd[slot]);
    // Slots from kPalStageBlock on are the stage palettes.
    m_lpPaletteWnd[slot] = new (std::nothrow) cPaletteWindow(this, m_lpWndManager, list, slot >= kPalStageBlock);
    if (!m_lpPaletteWnd[slot]) {
      ReportOutOfMemory();
      return;
    }
    // slot % kLayerCount gives the window's layer, because the slots run common block, chara, item
    // and then stage block, chara, item, as kPaletteRecord lists them. Slot 4, for example, gives
    // the chara layer.
    const int ofLayer = slot % kLayerCount;
    m_lpPaletteWnd[slot]->CreateModeless(0, shown(kPaletteRecord[slot], ofLayer));
  };
  cEdCommonPalette& common = g_CommonPalette;
  cEdStage& stage = g_Stage;
  makePalette(kPalCommonBlock, &common.m_vBlock);
  makePalette(kPalStageBlock, &stage.m_vBlock);
  makePalette(kPalCommonChara, &common.m_vChara);
  makePalette(kPalStageChara, &stage.m_vChara);
  SafeDelete(m_lpGroupInfoWnd);
  auto* groupInfo = new (std::nothrow) cGroupInfoWindow(this, m_lpWndManager, m_hWnd);
  // If this allocation fails, the item palettes are not made and ShowToolWindows is not reached.
  if (!groupInfo) {
    ReportOutOfMemory();
    return;
  }
  m_lpGroupInfoWnd = groupInfo;
  groupInfo->CreateModeless(0, shown(kWinGroupInfo, kLayerChara));
  makePalette(kPalCommonItem, &common.m_vItem);
  makePalette(kPalStageItem, &stage.m_vItem);
  ShowToolWindows();
}

void cMainWindow::ShowLayerPalettes(int layer) {
  const int open = g_StageEdit.m_bStageOpen;
  for (int l = 0; l < kLayerCount; ++l) {
    // Both palettes of the given layer follow their own visible flags, and the palettes of every
    // other layer are hidden. The group info window belongs to the chara layer only.
    for (int slot : kLayerPalettes[l]) {
      const int shown = open && l == layer && EditConfig.m_WindowPos[kPaletteRecord[slot]].m_bVisible;
      ShowWindowObject(m_lpPaletteWnd[slot], shown);
    }
  }
  ShowWindowObject(m_lpGroupInfoWnd,
                   open && layer == kLayerChara && EditConfig.m_WindowPos[kWinGroupInfo].m_bVisible);
}

void cMainWindow::ShowToolWindows() {
  // Shows the main window itself as well as the palettes of the current layer.
  Show(1);
  ShowLayerPalettes(g_StageEdit.m_nLayer);
}

void cMainWindow::HideToolWindows() {
  Show(0);
  for (DLG_CLASS* palette : m_lpPaletteWnd) ShowWindowObject(palette, 0);
  ShowWindowObject(m_lpGroupInfoWnd, 0);
}

void cMainWindow::MinimizeAll() {
  // Every tool window is hidden, whatever its flag, and the app window is minimized in place of
  // this one.
  m_bMinimized = 1;
  HideToolWindows();
  if (g_AppWindow.m_hWnd) ShowWindow(g_AppWindow.m_hWnd, SW_MINIMIZE);
}

void cMainWindow::RedrawLayerPalettes() {
  const int layer = g_StageEdit.m_nLayer;
  // Any value outside the three layers does nothing.
  if (layer < kLayerBlock || layer > kLayerItem) return;
  for (int slot : kLayerPalettes[layer])
    if (m_lpPaletteWnd[slot]) m_lpPaletteWnd[slot]->Redraw();
  if (layer == kLayerChara && m_lpGroupInfoWnd) m_lpGroupInfoWnd->Redraw();
}

void cMainWindow::ShowPenState(int layer) {
  if (layer < kLayerBlock || layer > kLayerItem) return;
  const cStageEditState& edit = g_StageEdit;
  // Column 1 of kLayerPalettes holds the stage palette and column 0 the common palette.
  cPaletteWindow* stage = m_lpPaletteWnd[kLayerPalettes[layer][1]];
  cPaletteWindow* common = m_lpPaletteWnd[kLayerPalettes[layer][0]];
  // Each window sets its sibling's buttons, so both toolbars agree.
  for (cPaletteWindow* palette : {stage, common}) {
    if (!palette) continue;
    palette->SetPenToolButtons(edit.m_nPenTool);
    palette->SetRightClickButtons(edit.m_nRightClickMode);
  }
}

// ---- undo ---------------------------------------------------------------------------

void cMainWindow::PushUndo(int mask) {
  // The history level is pushed first, then the toolbar and menu are updated to match the new
  // counts.
  g_StageEdit.PushUndoLevel(mask);
  UpdateUndoButtons();
  UpdateUndoMenu();
}

// One bit per layer: block gives 1, chara gives 2 and item gives 4. An out-of-range layer such as
// 5 is clamped to the item bit.
void cMainWindow::PushUndoLayer(int layer) { PushUndo(1 << std::clamp(layer, 0, 2)); }

void cMainWindow::PushUndoForEdit() {
  // Holding Shift saves every layer in the undo level, not just the current one.
  if (ShiftHeld()) PushUndo(kMaskAll);
  else PushUndoLayer(g_StageEdit.m_nLayer);
}

void cMainWindow::ResetHistory() {
  g_StageEdit.ClearHistory();
  UpdateUndoButtons();
  UpdateUndoMenu();
}

// ---- title and states ---------------------------------------------------------------

void cMainWindow::UpdateTitle() {
  if (!m_hWnd) return;
  const cString& name = g_StageEdit.m_strFileName;
  cString title;
  if (name.IsEmpty()) FormatToString(title, "%s", kEditorTitle);
  else FormatToString(title, "%s  %s", kEditorTitle, name.GetStr());
  SetWindowTextA(m_hWnd, title.GetStr());
}

void cMainWindow::EnableMenuCommand(WORD id, int enable) {
  // An item is enabled only when the caller asks for it and the command is also available.
  if (m_hMenu) EnableMenuItem(m_hMenu, id, MF_BYCOMMAND | (enable && IsCommandAvailable(id) ? MF_ENABLED : MF_GRAYED));
}

void cMainWindow::EnableToolbarButton(WORD id, int enable) {
  if (m_hToolbar)
    SendMessageA(m_hToolbar, TB_ENABLEBUTTON, id, (enable && IsCommandAvailable(id)) ? 1 : 0);
}

void cMainWindow::CheckMenuItem(WORD id, int check) {
  if (m_hMenu) ::CheckMenuItem(m_hMenu, id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

void cMainWindow::UpdateMenuStates() {
  const int open = g_StageEdit.m_bStageOpen;
  for (WORD id : kAlwaysEnabled) EnableMenuCommand(id, 1);
  for (WORD id : kStageEnabled) EnableMenuCommand(id, open);
  if (m_hMenu) DrawMenuBar(m_hWnd);
}

void cMainWindow::UpdateToolbarStates() {
  const int open = g_StageEdit.m_bStageOpen;
  // New, Open and the whole-game test are always enabled. The rest of the buttons need an open
  // stage.
  for (WORD id : {kCmdNew, kCmdOpen, kCmdTestPlayGameButton}) EnableToolbarButton(id, 1);
  for (WORD id : {kCmdSave, kCmdUndo, kCmdRedo, kCmdLayerBlockButton, kCmdLayerCharaButton, kCmdLayerItemButton,
                  kCmdTestPlayButton})
    EnableToolbarButton(id, open);
}

void cMainWindow::UpdateUndoButtons() {
  const int open = g_StageEdit.m_bStageOpen;
  EnableToolbarButton(kCmdUndo, open && g_StageEdit.m_nUndoCount > 0);
  EnableToolbarButton(kCmdRedo, open && g_StageEdit.m_nRedoCount > 0);
}

void cMainWindow::UpdateUndoMenu() {
  const int open = g_StageEdit.m_bStageOpen;
  EnableMenuCommand(kCmdUndo, open && g_StageEdit.m_nUndoCount > 0);
  EnableMenuCommand(kCmdRedo, open && g_StageEdit.m_nRedoCount > 0);
}

void cMainWindow::UpdatePaletteButtons() {
  if (!m_hToolbar) return;
  const int open = g_StageEdit.m_bStageOpen;
  const WORD buttons[kLayerCount] = {kCmdLayerBlockButton, kCmdLayerCharaButton, kCmdLayerItemButton};
  for (int layer = 0; layer < kLayerCount; ++layer) {
    BYTE state = 0;
    // Without a stage every layer button is disabled and unchecked. With one, only the current
    // layer's button is checked.
    if (open) state = TBSTATE_ENABLED | (layer == g_StageEdit.m_nLayer ? TBSTATE_CHECKED : 0);
    SendMessageA(m_hToolbar, TB_SETSTATE, buttons[layer], state);
  }
}

void cMainWindow::UpdateLayerChecks() {
  const WORD items[kLayerCount] = {kCmdLayerBlock, kCmdLayerChara, kCmdLayerItem};
  for (int layer = 0; layer < kLayerCount; ++layer) CheckMenuItem(items[layer], layer == g_StageEdit.m_nLayer);
}

void cMainWindow::UpdateViewChecks() {
  // ToggleView sets records first, first + 2 and first + 4 together, so the block record stands
  // for the whole set.
  CheckMenuItem(kCmdViewCommonPalette, EditConfig.m_WindowPos[kWinCommonBlock].m_bVisible);
  CheckMenuItem(kCmdViewStagePalette, EditConfig.m_WindowPos[kWinStageBlock].m_bVisible);
  CheckMenuItem(kCmdViewGroupInfo, EditConfig.m_WindowPos[kWinGroupInfo].m_bVisible);
}

void cMainWindow::SetStatusText(const char* text) { SetShellStatusText(*this, text); }

// ---- commands -----------------------------------------------------------------------

void cMainWindow::Rebuild() {
  const cEdStage& stage = g_Stage;
  // The undo history is sized from the stage's undo levels, pitch and height. The message is
  // posted, not sent, so the app window handles it after this call returns.
  g_StageEdit.AllocHistory(stage.m_nUndoLevels, stage.m_nPitch, stage.m_nHeight);
  UpdateUndoButtons();
  UpdateUndoMenu();
  if (g_AppWindow.m_hWnd) PostMessageA(g_AppWindow.m_hWnd, WM_USER, 1, 0);
}

void cMainWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Commands refused by AcceptCommand get no processing at all. Accepted ones reach the base class
  // before the switch.
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  if (!IsCommandAvailable(id)) return;
  const int open = g_StageEdit.m_bStageOpen;
  switch (id) {
    case kCmdNew:
    case kCmdNewKey:
      RunNewStage();
      break;
    case kCmdOpen:
    case kCmdOpenKey:
      RunOpenStage();
      break;
    case kCmdCloseStage:
      RunCloseStage();
      break;
    case kCmdSave:
    case kCmdSaveKey:
      // Save needs an open stage here. Save As is not checked here, and its menu item is disabled
      // without a stage.
      if (open) RunSave(1);
      break;
    case kCmdSaveAs:
      RunSave(0);
      break;
    case kCmdSaveCommonPalette:
      SaveCommonPalette();
      break;
    case kCmdUndo:
    case kCmdUndoKey:
    case kCmdRedo:
    case kCmdRedoKey:
      if (!open) break;
      // Either way the stage is marked modified and the current layer's palettes are redrawn.
      if (id == kCmdUndo || id == kCmdUndoKey) g_StageEdit.Undo();
      else g_StageEdit.Redo();
      UpdateUndoButtons();
      UpdateUndoMenu();
      RedrawLayerPalettes();
      g_StageEdit.m_bModified = 1;
      break;
    case kCmdLayerBlock:
    case kCmdLayerBlockButton:
    case kCmdLayerChara:
    case kCmdLayerCharaButton:
    case kCmdLayerItem:
    case kCmdLayerItemButton: {
      if (!open) break;
      const int layer = (id == kCmdLayerBlock || id == kCmdLayerBlockButton)   ? kLayerBlock
                        : (id == kCmdLayerChara || id == kCmdLayerCharaButton) ? kLayerChara
                                                                               : kLayerItem;
      g_StageEdit.SetLayer(layer);
      SetFocus(m_hWnd);
      break;
    }
    case kCmdNextLayer:
      g_StageEdit.NextLayer();
      SetFocus(m_hWnd);
      break;
    case kCmdClearAll:
      RunClearCells(kMaskAll, "全ての配置データ（ブロック・キャラ・アイテム）をクリアしますか？");
      break;
    case kCmdClearBlocks:
      RunClearCells(kMaskBlock, "全てのブロックをクリアしますか？");
      break;
    case kCmdClearCharas:
      RunClearCells(kMaskChara, "全てのキャラをクリアしますか？");
      break;
    case kCmdClearItems:
      RunClearCells(kMaskItem, "全てのアイテムをクリアしますか？");
      break;
    case kCmdViewCommonPalette:
    case kCmdViewStagePalette:
    case kCmdViewGroupInfo:
      if (open) ToggleView(id);
      break;
    case kCmdLoadStagePalette:
      // Every window is disabled while the file is read. They are enabled again before Rebuild on
      // success, and once more on every path.
      m_lpWndManager->EnableAll(0);
      if (LoadStagePalette()) {
        m_lpWndManager->EnableAll(1);
        Rebuild();
        g_StageEdit.m_bModified = 1;
      }
      m_lpWndManager->EnableAll(1);
      break;
    case kCmdSaveStagePalette:
      m_lpWndManager->EnableAll(0);
      SaveStagePalette();
      m_lpWndManager->EnableAll(1);
      break;
    case kCmdBitmapConvert:
      // The open helpers take the slot's address so that they can store the window they make in
      // it.
      OpenBitmapConvertTool(this, m_lpWndManager, &m_lpBitmapConvertDialog);
      break;
    case kCmdStageOptions:
      RunStageOptions();
      break;
    case kCmdDatabase:
      OpenDatabaseWindow(this, m_lpWndManager, &m_lpDatabaseWnd);
      break;
    case kCmdWorldMap:
      OpenWorldMapWindow(m_lpWorldMapWnd, this, m_lpWndManager);
      // The world map window, once made, holds the editor's focus.
      if (m_lpWorldMapWnd) g_AppWindow.m_nFocusWindow = 1;
      break;
    case kCmdSystemSettings:
      OpenSystemSettings(this, m_lpWndManager, &m_lpSystemSettingsWnd);
      break;
    case kCmdStageSettings:
      if (open) OpenStageSettings(this, m_lpWndManager, &m_lpStageSettingsWnd);
      break;
    case kCmdProjectOptions:
      OpenProjectOptions(this, m_lpWndManager, &m_lpProjectOptionsWnd);
      break;
    case kCmdTestPlay:
    case kCmdTestPlayKey:
    case kCmdTestPlayButton:
    case kCmdTestPlayF5:
      // Testing the stage needs one open, while testing the whole game does not.
      if (open) StartTestPlay(0);
      break;
    case kCmdTestPlayGame:
    case kCmdTestPlayGameKey:
    case kCmdTestPlayGameButton:
      StartTestPlay(1);
      break;
    default:
      break;
  }
}

void cMainWindow::RunNewStage() {
  m_lpWndManager->EnableAll(0);
  if (ConfirmSaveStage()) {
    SafeDelete(m_lpNewStageDialog);
    auto* dialog = new (std::nothrow) cNewStageDialog(this, m_lpWndManager);
    if (!dialog) {
      ReportOutOfMemory();
      return;
    }
    m_lpNewStageDialog = dialog;
    // Runs the dialog modally and deletes it afterwards. Only IDOK rebuilds the history and clears
    // the modified flag.
    const int result = dialog->DoModal(4);
    SafeDelete(m_lpNewStageDialog);
    if (result == IDOK) {
      m_lpWndManager->EnableAll(1);
      Rebuild();
      g_StageEdit.m_bModified = 0;
    }
  }
  m_lpWndManager->EnableAll(1);
}

void cMainWindow::RunOpenStage() {
  m_lpWndManager->EnableAll(0);
  // OpenStage is tried only after the current stage is saved or dropped.
  if (ConfirmSaveStage() && OpenStage()) {
    m_lpWndManager->EnableAll(1);
    Rebuild();
    g_StageEdit.m_bModified = 0;
  }
  m_lpWndManager->EnableAll(1);
}

void cMainWindow::RunCloseStage() {
  if (!ConfirmSaveStage()) return;
  SetWaitCursor();
  // The stage is reset to its defaults, and Rebuild then sizes the history for that default stage.
  g_StageEdit.m_bStageOpen = 0;
  g_StageEdit.m_strFileName = "";
  g_Stage.SetDefault();
  Rebuild();
  g_StageEdit.m_bModified = 0;
  SetArrowCursor();
}

void cMainWindow::RunSave(int overwrite) {
  m_lpWndManager->EnableAll(0);
  // The common palette is saved on every call. The modified flag is cleared only when the stage
  // save succeeds, and overwrite is 1 for Save and 0 for Save As.
  SaveCommonPalette();
  if (SaveStage(overwrite)) g_StageEdit.m_bModified = 0;
  m_lpWndManager->EnableAll(1);
  UpdateTitle();
  if (overwrite && m_hWnd) SetActiveWindow(m_hWnd);
}

void cMainWindow::RunClearCells(int mask, const char* question) {
  m_lpWndManager->EnableAll(0);
  if (MesBox(m_hWnd, question, "データクリアの確認", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    m_lpWndManager->EnableAll(1);
    // The undo level is pushed before the clear so that the clear can be undone. Each chosen map
    // keeps its size and is refilled with default cells.
    PushUndo(mask);
    cEdStage& stage = g_Stage;
    if (mask & kMaskBlock) stage.m_vBlockMap.assign(stage.m_vBlockMap.size(), cEdBlock());
    if (mask & kMaskChara) stage.m_vCharaMap.assign(stage.m_vCharaMap.size(), cEdChara());
    if (mask & kMaskItem) stage.m_vItemMap.assign(stage.m_vItemMap.size(), cEdItem());
    g_StageEdit.m_bModified = 1;
  }
  m_lpWndManager->EnableAll(1);
}

void cMainWindow::ToggleView(WORD id) {
  cEdWindowPos* records = EditConfig.m_WindowPos;
  const int layer = g_StageEdit.m_nLayer;
  if (id == kCmdViewGroupInfo) {
    // The visible flag flips and EditConfig is written at once, so the choice survives a restart.
    records[kWinGroupInfo].m_bVisible = !records[kWinGroupInfo].m_bVisible;
  } else {
    const int first = id == kCmdViewCommonPalette ? kWinCommonBlock : kWinStageBlock;
    // All three records of one palette set take the new value, which is the inverse of the block
    // record's flag.
    const int flag = !records[first].m_bVisible;
    const int kinds[3] = {first, first + 2, first + 4};
    for (int record : kinds) records[record].m_bVisible = flag;
  }
  EditConfig.Save(ProjectPaths[kPathEditConfig].c_str());
  UpdateViewChecks();
  ShowLayerPalettes(layer);
}

void cMainWindow::RunStageOptions() {
  SafeDelete(m_lpStageOptionsDialog);
  m_lpStageOptionsDialog = new (std::nothrow) cStageOptionsDialog(this, m_lpWndManager);
  if (!m_lpStageOptionsDialog) {
    ReportOutOfMemory();
    return;
  }
  // The modal dialog is deleted as soon as it returns.
  m_lpStageOptionsDialog->DoModal(4);
  SafeDelete(m_lpStageOptionsDialog);
}

// ---- close notifications ------------------------------------------------------------

namespace {

// Pen entry 0 taken again from the palette entry it was picked from, with
// the project's default inheritance of placing from that palette.
template <class T>
void ReloadPen(cVector<T>& pen, const cVector<T>& palette, int index, int kind, int defCase) {
  // An empty pen, or an index outside the palette, leaves the pen unchanged.
  if (pen.empty() || index < 0 || index >= palette.GetSize()) return;
  pen[0] = palette[static_cast<size_t>(index)];
  // The inherited placing settings are those the project gives for this palette case and kind.
  SetDefaultInheritance(pen[0], kind, static_cast<int>(g_PrjOption.m_nDefInheritSource[defCase][kind]), index,
                        g_PrjOption.m_vDefInheritCheck[defCase][kind]);
}

}  // namespace

// Shared by every close notice: the tool windows come back, every window is enabled, and the main
// window is activated.
void cMainWindow::ReturnFromClosedWindow() {
  ShowToolWindows();
  m_lpWndManager->EnableAll(1);
  if (m_hWnd) SetActiveWindow(m_hWnd);
}

void cMainWindow::OnDataWindowClosed(int kind) {
  cStageEditState& edit = g_StageEdit;
  // Leaving a data window returns to the layer recorded in m_nReturnLayer, and this is checked
  // again at the end of the method.
  if (edit.m_nReturnLayer != edit.m_nLayer) edit.SetLayer(edit.m_nReturnLayer);
  // A project default's window returns to the project options, still open.
  if (edit.m_nEditSource == kEditProjectDefault) {
    m_lpWndManager->EnableAll(1);
  } else {
    ReturnFromClosedWindow();
    RedrawLayerPalettes();
  }
  const int source = edit.m_nEditSource;
  if (source == kEditStagePalette || source == kEditCommonPalette) {
    // The palette window of the edited entry comes to the front; the pen
    // follows the edited entry.
    const bool stage = source == kEditStagePalette;
    // PaletteSlot is given 1 for the stage palette and 0 for the common one, together with the
    // layer of the edited data.
    cPaletteWindow* palette = m_lpPaletteWnd[PaletteSlot(stage ? 1 : 0, kind)];
    if (palette && palette->m_hWnd) SetActiveWindow(palette->m_hWnd);
    const int defCase = stage ? kDefInheritFromStage : kDefInheritFromCommon;
    const cEdCommonPalette& common = g_CommonPalette;
    const cEdStage& st = g_Stage;
    const int index = edit.m_nPenIndex;
    if (kind == kLayerBlock) ReloadPen(edit.m_vPenBlock, stage ? st.m_vBlock : common.m_vBlock, index, kind, defCase);
    if (kind == kLayerChara) ReloadPen(edit.m_vPenChara, stage ? st.m_vChara : common.m_vChara, index, kind, defCase);
    if (kind == kLayerItem) ReloadPen(edit.m_vPenItem, stage ? st.m_vItem : common.m_vItem, index, kind, defCase);
  }
  if (edit.m_nReturnLayer != edit.m_nLayer) edit.SetLayer(edit.m_nReturnLayer);
}

void cMainWindow::OnBlockDataClosed() { OnDataWindowClosed(kLayerBlock); }
void cMainWindow::OnCharaDataClosed() { OnDataWindowClosed(kLayerChara); }
void cMainWindow::OnItemDataClosed() { OnDataWindowClosed(kLayerItem); }

void cMainWindow::OnStageSettingsClosed() {
  g_Stage.Normalize();
  // The message is sent to this window so that the view and scroll ranges follow the new stage
  // size.
  SendMessageA(m_hWnd, WM_SIZE, 0, 0);
  for (cPaletteWindow* palette : m_lpPaletteWnd)
    if (palette) palette->UpdateLayout();
  RedrawLayerPalettes();
  // The history is sized again from the stage's undo levels, pitch and height, which these
  // settings may have changed.
  g_StageEdit.AllocHistory(g_Stage.m_nUndoLevels, g_Stage.m_nPitch, g_Stage.m_nHeight);
  UpdateUndoButtons();
  UpdateUndoMenu();
  g_AppWindow.m_nFocusWindow = 0;
  ReturnFromClosedWindow();
}

void cMainWindow::OnWorldMapClosed() {
  g_AppWindow.m_nFocusWindow = 0;
  ReturnFromClosedWindow();
}

void cMainWindow::OnDatabaseClosed() {
  // The database can change both palettes, so both are normalized before the palettes are redrawn.
  g_CommonPalette.Normalize();
  g_Stage.Normalize();
  ReturnFromClosedWindow();
  RedrawLayerPalettes();
}

// The system settings close exactly as the database does.
void cMainWindow::OnSystemSettingsClosed() { OnDatabaseClosed(); }

void cMainWindow::OnProjectOptionsClosed() {
  // Only the stage is normalized here, then the main window takes focus back and the current
  // layer's palettes are redrawn.
  g_Stage.Normalize();
  ReturnFromClosedWindow();
  RedrawLayerPalettes();
}

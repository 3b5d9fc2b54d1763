/*
 * Six tool windows, one for each pairing of common or stage palette with block, character or item
 * entries, each showing its list as a grid of cells. Each window holds a pointer to its own list
 * and shares g_StageEdit's pen, clipboard and tool state with the other five and with the main
 * window. WithKind hands a lambda the list, pen vector and clipboard of the window's kind.
 * Messages arrive through a per-slot procedure that finds the object registered in Construct and
 * cleared in the destructor. Entry edits end with the stage updated from the palettes, references
 * clamped, layout refit, the main window redrawn and usually the pen reloaded.
 */
#include "editor/palette/palette_window.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "data/editconfig.h"
#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/stage.h"
#include "editor/core/editor_services.h"
#include "editor/core/main_window_ids.h"
#include "editor/core/shell_bars.h"
#include "editor/core/stage_edit.h"
#include "editor/database/data_move_dialog.h"
#include "editor/entries/block_data.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/item_data.h"
#include "editor/mapview/map_drawing.h"
#include "platform/win/commctrl/bars.h"
#include "platform/win/menu.h"
#include "ui/sheet/input_dialogs.h"

namespace {

// Each of the six windows has its own procedure slot, so that the messages
// of every window reach its own object.
cPaletteWindow* g_lpPaletteInstance[kPaletteCount] = {};
template <int Slot>
INT_PTR PaletteDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The slot is null before Construct registers a window and after its destructor runs. Messages
  // arriving then return 0, meaning not handled.
  cPaletteWindow* window = g_lpPaletteInstance[Slot];
  return window ? window->WndProc(hwnd, message, wParam, lParam) : 0;
}
// Entry i is the procedure that reads slot i, and Construct picks it by the same PaletteSlot
// number.
constexpr DLGPROC kPaletteProcs[kPaletteCount] = {&PaletteDlgProc<0>, &PaletteDlgProc<1>, &PaletteDlgProc<2>,
                                                 &PaletteDlgProc<3>, &PaletteDlgProc<4>, &PaletteDlgProc<5>};

constexpr WORD kViewItem = 1006;
constexpr WORD kToolbarId = 124;
constexpr WORD kStatusBarId = 125;
constexpr WORD kAccelerators = 105;
constexpr int kMinHeight = 32;
constexpr int kRowsDrawn = 30;
constexpr int kGap = 8;
constexpr COLORREF kFrame = RGB(255, 255, 255);

// Commands of accelerator table 105 that act on the main window.
constexpr WORD kForwarded[] = {kCmdNewKey, kCmdOpenKey, kCmdSaveKey, kCmdTestPlayKey,
                               kCmdRedoKey, kCmdUndoKey, kCmdTestPlayGameKey};
constexpr WORD kPenButtons[] = {kPalCmdPenNormal, kPalCmdPenLine, kPalCmdPenRectangle, kPalCmdPenFill,
                                kPalCmdPenEdit};
constexpr WORD kRightButtons[] = {kPalCmdRightEdit, kPalCmdRightMenu};

const char* const kCaptions[2][3] = {
    {"[コモン]ブロックパレット", "[コモン]キャラパレット", "[コモン]アイテムパレット"},
    {"[ステージ]ブロックパレット", "[ステージ]キャラパレット", "[ステージ]アイテムパレット"}};

// The configuration record of a window: common block, stage block, common
// character, ... in EditConfig's order.
int WindowRecord(int stage, int kind) { return kWinCommonBlock + 2 * kind + (stage ? 1 : 0); }

// The overloads are chosen by a null pointer of the entry type, so a template can fetch the
// project default for its T.
const cEdBlock& DefaultEntry(const cEdBlock*) { return g_PrjOption.m_DefBlock; }
const cEdChara& DefaultEntry(const cEdChara*) { return g_PrjOption.m_DefChara; }
const cEdItem& DefaultEntry(const cEdItem*) { return g_PrjOption.m_DefItem; }

void DrawEntry(cGdiSurface& s, int x, int y, const cEdBlock& e) { DrawBlockGraphic(s, x, y, e, 0); }
void DrawEntry(cGdiSurface& s, int x, int y, const cEdChara& e) { DrawCharaGraphic(s, x, y, e, 0); }
void DrawEntry(cGdiSurface& s, int x, int y, const cEdItem& e) { DrawItemGraphic(s, x, y, e, 0); }

// The project's default inheritance of `defCase` for an entry of `kind`.
template <class T>
void ApplyDefaultInheritance(T& entry, int kind, int defCase, int parentIndex) {
  SetDefaultInheritance(entry, kind, static_cast<int>(g_PrjOption.m_nDefInheritSource[defCase][kind]), parentIndex,
                        g_PrjOption.m_vDefInheritCheck[defCase][kind]);
}

// The stage follows a change of the common palette of `kind`.
void UpdateStageFromCommon(int kind) {
  if (kind == kLayerBlock) g_Stage.UpdateBlocksFromCommon();
  else if (kind == kLayerChara) g_Stage.UpdateCharasFromCommon();
  else g_Stage.UpdateItemsFromCommon();
}
void UpdateStageFromStage(int kind) {
  if (kind == kLayerBlock) g_Stage.UpdateBlocksFromStage();
  else if (kind == kLayerChara) g_Stage.UpdateCharasFromStage();
  else g_Stage.UpdateItemsFromStage();
}

// After any renumbering, both the stage and the common palette clamp their entry references back
// into range.
void ClampAllReferences() {
  g_Stage.ClampAll(1);
  g_CommonPalette.ClampAll(1);
}

void RedrawMainWindow() { EditorServices().Redraw(); }

// The list of `kind` of the common palette or the stage palette.
template <class T>
cVector<T>& PaletteList(int stage);
template <>
cVector<cEdBlock>& PaletteList<cEdBlock>(int stage) {
  return stage ? g_Stage.m_vBlock : g_CommonPalette.m_vBlock;
}
template <>
cVector<cEdChara>& PaletteList<cEdChara>(int stage) {
  return stage ? g_Stage.m_vChara : g_CommonPalette.m_vChara;
}
template <>
cVector<cEdItem>& PaletteList<cEdItem>(int stage) {
  return stage ? g_Stage.m_vItem : g_CommonPalette.m_vItem;
}

}  // namespace

// Common windows take slots from kPalCommonBlock and stage windows from kPalStageBlock, offset by
// kind. For example, stage 1 with kind 2 gives kPalStageBlock + 2. A kind outside 0..2 is clamped
// into it.
int PaletteSlot(int stage, int kind) { return (stage ? kPalStageBlock : kPalCommonBlock) + std::clamp(kind, 0, 2); }

// ---- construction -------------------------------------------------------------

cPaletteWindow::cPaletteWindow(WND_BASE_CLASS* parent, cWndManager* manager, cVector<cEdBlock>* list, int stage)
    : DLG_CLASS(kPaletteDialog, parent, 1, manager, 0, 0), m_bStage(stage ? 1 : 0), m_nKind(kLayerBlock),
      m_lpBlocks(list) {
  Construct(parent);
}

cPaletteWindow::cPaletteWindow(WND_BASE_CLASS* parent, cWndManager* manager, cVector<cEdChara>* list, int stage)
    : DLG_CLASS(kPaletteDialog, parent, 1, manager, 0, 0), m_bStage(stage ? 1 : 0), m_nKind(kLayerChara),
      m_lpCharas(list) {
  Construct(parent);
}

cPaletteWindow::cPaletteWindow(WND_BASE_CLASS* parent, cWndManager* manager, cVector<cEdItem>* list, int stage)
    : DLG_CLASS(kPaletteDialog, parent, 1, manager, 0, 0), m_bStage(stage ? 1 : 0), m_nKind(kLayerItem),
      m_lpItems(list) {
  Construct(parent);
}

void cPaletteWindow::Construct(WND_BASE_CLASS* parent) {
  const int slot = PaletteSlot(m_bStage, m_nKind);
  // The window registers in its slot before the dialog exists, so its first messages already reach
  // it.
  g_lpPaletteInstance[slot] = this;
  m_lpfnDlgProc = kPaletteProcs[slot];
  m_lpWindowPos = &EditConfig.m_WindowPos[WindowRecord(m_bStage, m_nKind)];
  const cEdWindowPos& pos = *m_lpWindowPos;
  // Without a stored size every row shows (as far as the largest height and
  // the desktop allow).
  int height = kPaletteCell * RowCount();
  // A stored height takes precedence. Either height is then clamped between kMinHeight and
  // kPaletteMaxHeight.
  if (pos.m_bValid) height = static_cast<int>(pos.m_nHeight);
  height = std::clamp(height, kMinHeight, kPaletteMaxHeight);
  InitLayout(kPaletteWidth, height, kPaletteWidth, kMinHeight, kPaletteWidth, kPaletteMaxHeight, 0, 1, 1, 1, 2);
  if (pos.m_bValid) {
    m_ptPos = POINT{pos.m_nX, pos.m_nY};
  } else if (parent && parent->m_hWnd) {
    // Right of the main window; the stage palette below the common one.
    RECT frame{};
    GetWindowRect(parent->m_hWnd, &frame);
    RECT client{};
    GetClientRect(parent->m_hWnd, &client);
    int y = frame.top + kGap;
    if (m_bStage) {
      FitHeight();
      y = frame.top + kGap;
      DLG_CLASS* common = EditorServices().PaletteWindow(PaletteSlot(0, m_nKind));
      if (common && common->m_hWnd) {
        RECT commonFrame{};
        GetWindowRect(common->m_hWnd, &commonFrame);
        // A stage window starts below the common window of the same kind: the main window's top,
        // plus the common window's height, plus the gap.
        y = frame.top + (commonFrame.bottom - commonFrame.top) + kGap;
      }
    }
    // x is the main window's left edge, plus its client width, plus kGap.
    m_ptPos = POINT{frame.left + (client.right - client.left) + kGap, y};
  }
  m_Draw.m_Param.Set(kViewItem, kPaletteWidth, kPaletteMaxHeight, -1, -1);
}

cPaletteWindow::~cPaletteWindow() {
  SafeDelete(m_lpBlockDataWnd);
  SafeDelete(m_lpCharaDataWnd);
  SafeDelete(m_lpItemDataWnd);
  SafeDelete(m_lpDataMoveDialog);
  DestroyModeless();
  if (m_hPopupRoot) DestroyMenu(m_hPopupRoot);
  const int slot = PaletteSlot(m_bStage, m_nKind);
  // The slot is cleared only if it still names this window, so a newer window in the same slot
  // stays registered.
  if (g_lpPaletteInstance[slot] == this) g_lpPaletteInstance[slot] = nullptr;
}

void cPaletteWindow::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  SetWindowTextA(m_hWnd, kCaptions[m_bStage][m_nKind]);
  CreateShellStatusBar(*this, kStatusBarId, 1, "DLG_PLT");
  m_hMenu = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(kPaletteMenu));
  SetMenu(m_hWnd, m_hMenu);
  CreateShellToolbar(*this, kToolbarId);
  TOOLBAR_BUTTON pens[] = {
      ShellButton(0, kPalCmdPenNormal, TBSTYLE_CHECKGROUP, "普通"),
      ShellButton(1, kPalCmdPenLine, TBSTYLE_CHECKGROUP, "直線"),
      ShellButton(2, kPalCmdPenRectangle, TBSTYLE_CHECKGROUP, "矩形"),
      ShellButton(3, kPalCmdPenFill, TBSTYLE_CHECKGROUP, "塗り潰し"),
      ShellButton(4, kPalCmdPenEdit, TBSTYLE_CHECKGROUP, "パラメーターの編集"),
  };
  AddToolbarBitmapButtons(pens, static_cast<int>(std::size(pens)), "e_bmp\\ToolBar_Pen.bmp");
  AddShellSeparator(*this);
  TOOLBAR_BUTTON rights[] = {
      ShellButton(0, kPalCmdRightEdit, TBSTYLE_CHECKGROUP, "右クリックでパレットデータの編集"),
      ShellButton(1, kPalCmdRightMenu, TBSTYLE_CHECKGROUP, "右クリックでメニュー"),
  };
  AddToolbarBitmapButtons(rights, static_cast<int>(std::size(rights)), "e_bmp\\ToolBar_PltEdit.bmp");
  // Both button groups start out showing the shared pen tool and right-click mode.
  CheckPenToolButton(g_StageEdit.m_nPenTool);
  CheckRightClickButton(g_StageEdit.m_nRightClickMode);
  RefreshLayout();
  UpdateLayout();
  RegisterDraw(m_Draw);
  // The drawing control is placed and sized to the view rectangle, whose right and bottom hold its
  // size.
  if (m_Draw.m_Ctrl.m_hWnd)
    SetWindowPos(m_Draw.m_Ctrl.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right, m_rcView.bottom,
                 SWP_NOZORDER);
  AddAccelerators(m_hWnd, kAccelerators);
  DataToControls();
  m_hPopupRoot = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(kPalettePopupMenu));
  // Submenu 0 is what gets shown. The root is kept so the destructor can destroy it.
  m_hPopupMenu = m_hPopupRoot ? GetSubMenu(m_hPopupRoot, 0) : nullptr;
  m_bInit = 1;
}

// ---- the kind's members ---------------------------------------------------------

template <class F>
decltype(auto) cPaletteWindow::WithKind(F&& f) {
  cStageEditState& edit = g_StageEdit;
  // f gets the list, the pen vector and the clipboard pointer of one kind, and its result is
  // returned as is.
  if (m_nKind == kLayerBlock) return f(*m_lpBlocks, edit.m_vPenBlock, edit.m_spClipBlock);
  if (m_nKind == kLayerChara) return f(*m_lpCharas, edit.m_vPenChara, edit.m_spClipChara);
  return f(*m_lpItems, edit.m_vPenItem, edit.m_spClipItem);
}

template <class F>
decltype(auto) cPaletteWindow::WithKind(F&& f) const {
  return const_cast<cPaletteWindow*>(this)->WithKind(std::forward<F>(f));
}

int cPaletteWindow::EntryCount() const {
  return WithKind([](auto& list, auto&, auto&) { return list.GetSize(); });
}

// Rows are rounded up. With kPaletteColumns columns, 1 to kPaletteColumns entries make one row and
// one more entry makes two. An empty list still counts one row, because (-1)/columns truncates to
// 0.
int cPaletteWindow::RowCount() const { return (EntryCount() - 1) / kPaletteColumns + 1; }

int cPaletteWindow::EntryAt(int x, int y) const {
  // Outside the view the result is -1. Inside, the column is x / kPaletteCell and the row is y /
  // kPaletteCell + m_nTopRow. A cell past the last entry returns an index ≥ EntryCount, which
  // callers check.
  if (x < 0 || y < 0 || x >= kPaletteWidth || y >= m_rcView.bottom) return -1;
  return x / kPaletteCell + kPaletteColumns * (y / kPaletteCell + m_nTopRow);
}

int cPaletteWindow::EntryAtCursor() const { return EntryAt(m_Mouse.m_nX, m_Mouse.m_nY); }

cPaletteWindow* cPaletteWindow::Sibling() const {
  // The main window holds palette windows in its palette slots.
  return static_cast<cPaletteWindow*>(EditorServices().PaletteWindow(PaletteSlot(!m_bStage, m_nKind)));
}

// ---- drawing -------------------------------------------------------------------

void cPaletteWindow::Redraw() {
  if (!m_bInit || !m_Draw.m_Ctrl.m_hWnd) return;
  cGdiSurface& s = m_Draw.m_Ctrl.m_sfBack;
  const cStageEditState& edit = g_StageEdit;
  s.Clear(RGB(0, 0, 0));
  const int count = EntryCount();
  WithKind([&](auto& list, auto&, auto&) {
    for (int row = 0; row < kRowsDrawn; ++row) {
      for (int column = 0; column < kPaletteColumns; ++column) {
        const int i = (row + m_nTopRow) * kPaletteColumns + column;
        // Returning from the lambda ends both loops at the first index past the list. At most
        // kRowsDrawn rows from m_nTopRow are drawn.
        if (i >= count) return;
        DrawEntry(s, kPaletteCell * column, kPaletteCell * row, list[static_cast<size_t>(i)]);
      }
    }
  });
  // The frame's column is index % kPaletteColumns and its row is index / kPaletteColumns less the
  // top row, so the frame scrolls with the grid.
  auto frameAt = [&](int index, int style, int width) {
    s.SetPen(style, width, kFrame);
    s.FrameRect(kPaletteCell * (index % kPaletteColumns), kPaletteCell * (index / kPaletteColumns - m_nTopRow),
                kPaletteCell, kPaletteCell);
    s.ReleasePen();
  };
  // The pen gets a solid frame and the clipboard entry a dotted one, each only in the palette,
  // common or stage, it came from.
  const bool penHere = edit.m_bPenStage == m_bStage && edit.m_nPenIndex != -1;
  if (penHere) frameAt(edit.m_nPenIndex, PS_SOLID, 2);
  if (edit.m_bClipValid && edit.m_bClipStage == m_bStage && edit.m_nClipIndex != -1)
    frameAt(edit.m_nClipIndex, PS_DOT, 1);
  m_Draw.m_Ctrl.Present();
  cString status;
  // The status line shows "index : name" only for a pen index inside this list. Otherwise it is
  // cleared.
  if (penHere && edit.m_nPenIndex >= 0 && edit.m_nPenIndex < count) {
    WithKind([&](auto& list, auto&, auto&) {
      FormatToString(status, "%d : %s", edit.m_nPenIndex,
                     list[static_cast<size_t>(edit.m_nPenIndex)].m_strName.GetStr());
    });
  }
  SetShellStatusText(*this, status.GetStr());
}

// ---- layout ---------------------------------------------------------------------

void cPaletteWindow::FitHeight() {
  int maxHeight = RowCount() * kPaletteCell;
  RECT work{0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The largest view is every row, cut down so that the view plus the frame and inner heights fit
  // the desktop work area's bottom. It is never less than kMinHeight.
  if (maxHeight + m_nFrameH + m_nInnerH > work.bottom) maxHeight = work.bottom - (m_nFrameH + m_nInnerH);
  m_rcMaxView.bottom = std::max(kMinHeight, maxHeight);
  if (m_hWnd) {
    RECT frame{};
    GetWindowRect(m_hWnd, &frame);
    // A window whose top is above the screen moves down to kGap.
    if (frame.top < 0) MoveTo(frame.left, kGap);
  }
}

void cPaletteWindow::UpdateLayout() {
  FitHeight();
  if (m_hWnd) {
    // A window taller than its new largest size shrinks to it.
    if (m_rcView.bottom > m_rcMaxView.bottom) SetViewSize(m_rcView.right, m_rcMaxView.bottom);
    POINT at{0, 0};
    GetWindowPos(&at);
    MoveTo(at.x, at.y);
  }
  // The scroll range is 0 to RowCount - 1. The page is the number of whole rows visible, at least
  // 1.
  m_VScroll.m_Ctrl.SetRange(0, RowCount() - 1);
  m_VScroll.m_Ctrl.SetPage(std::max(1, m_rcView.bottom / kPaletteCell));
  m_nTopRow = m_VScroll.m_Ctrl.GetPos();
}

void cPaletteWindow::OnSized() {
  if (m_Draw.m_Ctrl.m_hWnd)
    SetWindowPos(m_Draw.m_Ctrl.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right, m_rcView.bottom,
                 SWP_NOZORDER);
  if (!m_bInit) return;
  // No empty rows below the last one while the window could show them.
  if (m_nTopRow * kPaletteCell + m_rcView.bottom > m_rcMaxView.bottom) {
    m_nTopRow = std::max(0, (m_rcMaxView.bottom - m_rcView.bottom) / kPaletteCell);
    m_VScroll.m_Ctrl.SetPos(m_nTopRow);
  }
  m_VScroll.m_Ctrl.SetPage(std::max(1, m_rcView.bottom / kPaletteCell));
  m_nTopRow = m_VScroll.m_Ctrl.GetPos();
}

void cPaletteWindow::OnWheel(WPARAM wParam) {
  // The wheel delta is read as unsigned. One notch up (120) gives 1 and scrolls up one row. Any
  // downward turn gives a value far above 10, for example 65416 / 120 = 545, and scrolls down
  // exactly one row.
  const int notches = static_cast<std::uint16_t>((wParam >> 16) & 0xFFFF) / 120;
  m_VScroll.m_Ctrl.ScrollBy(notches < 10 ? -notches : 1);
  m_nTopRow = m_VScroll.m_Ctrl.GetPos();
}

// ---- toolbars -------------------------------------------------------------------

void cPaletteWindow::CheckPenToolButton(int tool) {
  if (!m_hToolbar) return;
  for (int i = 0; i < static_cast<int>(std::size(kPenButtons)); ++i)
    SendMessageA(m_hToolbar, TB_CHECKBUTTON, kPenButtons[i], i == tool);
}

void cPaletteWindow::CheckRightClickButton(int mode) {
  if (!m_hToolbar) return;
  for (int i = 0; i < static_cast<int>(std::size(kRightButtons)); ++i)
    SendMessageA(m_hToolbar, TB_CHECKBUTTON, kRightButtons[i], i == mode);
}

void cPaletteWindow::SetPenToolButtons(int tool) {
  // Only the sibling is set here. In this window the check group already moved the check to the
  // clicked button.
  if (cPaletteWindow* other = Sibling()) other->CheckPenToolButton(tool);
}

void cPaletteWindow::SetRightClickButtons(int mode) {
  if (cPaletteWindow* other = Sibling()) other->CheckRightClickButton(mode);
}

// ---- the pen --------------------------------------------------------------------

void cPaletteWindow::LoadPen() {
  cStageEditState& edit = g_StageEdit;
  // -1 means no pen is picked.
  if (edit.m_nPenIndex == -1) return;
  const int stage = edit.m_bPenStage ? 1 : 0;
  WithKind([&](auto& own, auto& pen, auto&) {
    using T = std::decay_t<decltype(own[0])>;
    // The palette the pen was picked from, which may be the sibling's.
    cVector<T>& list = PaletteList<T>(stage);
    // A pen vector always holds at least its one entry 0 before it is filled.
    if (pen.empty()) pen.resize(1);
    if (list.empty()) return;
    // An index outside the list, for example after the list shrank, falls back to entry 0, copied
    // without inheritance.
    if (edit.m_nPenIndex < 0 || edit.m_nPenIndex >= list.GetSize()) {
      edit.m_nPenIndex = 0;
      pen[0] = list[0];
    } else {
      pen[0] = list[static_cast<size_t>(edit.m_nPenIndex)];
      // An in-range pick is copied, then given the project's default inheritance for a pen taken
      // from the stage or from the common palette, with the picked number as parent.
      ApplyDefaultInheritance(pen[0], m_nKind, stage ? kDefInheritFromStage : kDefInheritFromCommon,
                              edit.m_nPenIndex);
    }
  });
  // A freshly loaded pen always covers one cell.
  edit.m_nPenWidth = edit.m_nPenHeight = 1;
}

void cPaletteWindow::Pick(int index) {
  // Cells past the last entry and clicks outside the view (-1) leave the pen as it is.
  if (index < 0 || index >= EntryCount()) return;
  g_StageEdit.m_bPenStage = m_bStage;
  g_StageEdit.m_nPenIndex = index;
  LoadPen();
}

void cPaletteWindow::OnLButtonDown(WPARAM, LPARAM) {
  UpdateMouse(1, 0);
  Pick(EntryAtCursor());
  Redraw();
}

void cPaletteWindow::OnRButtonDown(WPARAM, LPARAM) {
  UpdateMouse(1, 0);
  cStageEditState& edit = g_StageEdit;
  // In mode 0 a right click edits the entry under the cursor. Entry 0 and cells past the end are
  // skipped.
  if (edit.m_nRightClickMode == 0) {
    const int i = EntryAtCursor();
    if (i > 0 && i < EntryCount()) {
      EditEntry(i);
      edit.m_bModified = 1;
    }
  } else if (m_bStage) {
    edit.m_bModified = 1;
  } else {
    edit.m_bCommonModified = 1;
  }
  Redraw();
}

// ---- entry operations -------------------------------------------------------------

void cPaletteWindow::RedrawDataWindow() {
  // The data window of the window's own kind is redrawn if its sheet is open.
  cPropSheet* window = m_nKind == 0   ? static_cast<cPropSheet*>(m_lpBlockDataWnd)
                       : m_nKind == 1 ? static_cast<cPropSheet*>(m_lpCharaDataWnd)
                                      : static_cast<cPropSheet*>(m_lpItemDataWnd);
  if (window && window->m_hSheetWnd) window->RedrawCurPage();
}

void cPaletteWindow::EditEntry(int index) {
  // Entry 0 is never edited.
  if (index <= 0 || index >= EntryCount()) return;
  cStageEditState& edit = g_StageEdit;
  edit.m_bPenStage = m_bStage;
  edit.m_nPenIndex = index;
  edit.m_nPenWidth = edit.m_nPenHeight = 1;
  edit.m_nEditSource = m_bStage ? kEditStagePalette : kEditCommonPalette;
  WithKind([&](auto& list, auto& pen, auto&) {
    if (pen.empty()) pen.resize(1);
    pen[0] = list[static_cast<size_t>(index)];
  });
  if (m_nKind == kLayerBlock) {
    // The data window edits the palette entry through this pointer into the list.
    edit.m_lpEditBlock = &(*m_lpBlocks)[static_cast<size_t>(index)];
    OpenBlockDataWindow(m_lpBlockDataWnd, this, m_lpWndManager);
  } else if (m_nKind == kLayerChara) {
    edit.m_lpEditChara = &(*m_lpCharas)[static_cast<size_t>(index)];
    OpenCharaDataWindow(m_lpCharaDataWnd, this, m_lpWndManager);
  } else {
    edit.m_lpEditItem = &(*m_lpItems)[static_cast<size_t>(index)];
    OpenItemDataWindow(m_lpItemDataWnd, this, m_lpWndManager);
  }
}

void cPaletteWindow::CopyToClipboard(int index) {
  if (index <= 0 || index >= EntryCount()) return;
  WithKind([&](auto& list, auto&, auto& clip) {
    // Reset then Create gives a new clipboard object, into which the entry is copied.
    clip.Reset();
    clip.Create();
    *clip = list[static_cast<size_t>(index)];
  });
}

void cPaletteWindow::PasteEntry(int index) {
  const int count = EntryCount();
  // The unsigned compare sends both negative and too-large indices to the last entry. For example,
  // with 6 entries, -1 or 9 becomes 5. An index that ends at 0 pastes nothing.
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(count)) index = count - 1;
  if (index <= 0) return;
  WithKind([&](auto& list, auto&, auto& clip) {
    if (!clip) return;
    auto& entry = list[static_cast<size_t>(index)];
    entry = *clip;
    // A common entry never inherits; a stage entry never from its own palette.
    if (!m_bStage || entry.m_nInheritSource == kInheritStage) entry.m_nInheritSource = kInheritNone;
  });
}

void cPaletteWindow::InsertNewEntry(int index) {
  if (index <= 0) return;
  cStageEditState& edit = g_StageEdit;
  WithKind([&](auto& list, auto&, auto&) {
    using T = std::decay_t<decltype(list[0])>;
    const T& entry = DefaultEntry(static_cast<const T*>(nullptr));
    // An index at or past the end is pushed onto the end. Any other index is inserted there,
    // pushing later entries down.
    if (index >= list.GetSize()) list.push_back(entry);
    else list.Insert(index, entry);
    if (m_bStage) {
      // For a stage entry the index is clamped to the entry actually added, which then gets the
      // stage's default inheritance.
      if (index >= list.GetSize()) index = list.GetSize() - 1;
      ApplyDefaultInheritance(list[static_cast<size_t>(index)], m_nKind, kDefInheritStage, index);
    }
  });
  // A clipboard entry at or after the insertion point moves down with its entry. For example, with
  // clip 5 and an insert at 3, the clip becomes 6.
  if (edit.m_bClipValid && edit.m_bClipStage == m_bStage && edit.m_nClipIndex >= index) ++edit.m_nClipIndex;
}

void cPaletteWindow::InsertCopiedEntry(int index) {
  if (index <= 0) return;
  InsertNewEntry(index);
  // The paste goes into the fresh entry at the same index. PasteEntry clamps an appended index to
  // the new last entry.
  PasteEntry(index);
  cStageEditState& edit = g_StageEdit;
  if (!edit.m_bClipCut) return;
  cPaletteWindow* source = edit.m_bClipStage == m_bStage ? this : Sibling();
  // For a cut within this palette, InsertNewEntry has already moved the clip index, so it still
  // names the cut entry. The cut entry is removed from its own palette, and then the clipboard is
  // emptied.
  const int cutIndex = edit.m_nClipIndex;
  if (source) source->DeleteEntry(cutIndex);
  edit.m_bClipCut = 0;
  edit.m_bClipValid = 0;
}

void cPaletteWindow::DeleteEntry(int index) {
  if (index <= 0 || index >= EntryCount()) return;
  WithKind([&](auto& list, auto&, auto&) { list.Erase(index, 1); });
  cStageEditState& edit = g_StageEdit;
  // A clipboard entry that is deleted empties the clipboard. One after it moves up by one.
  if (edit.m_bClipValid && edit.m_bClipStage == m_bStage) {
    if (edit.m_nClipIndex == index) {
      edit.m_bClipValid = 0;
      edit.m_bClipCut = 0;
    } else if (edit.m_nClipIndex > index) {
      --edit.m_nClipIndex;
    }
  }
  // A pen on the deleted entry falls back to entry 0, and one after it moves up by one. Either way
  // the pen is reloaded. A pen on entry 0 is left alone.
  if (edit.m_bPenStage == m_bStage && edit.m_nPenIndex >= 1) {
    if (edit.m_nPenIndex == index) {
      edit.m_nPenIndex = 0;
      LoadPen();
    } else if (edit.m_nPenIndex > index) {
      --edit.m_nPenIndex;
      LoadPen();
    }
  }
}

void cPaletteWindow::FinishEdit(int loadPen) {
  // The stage is always refreshed from the common palette, whichever palette was edited.
  UpdateStageFromCommon(m_nKind);
  ClampAllReferences();
  UpdateLayout();
  RedrawMainWindow();
  if (loadPen) LoadPen();
}

bool cPaletteWindow::ConfirmRenumber() {
  // Stage palettes never ask. Only changes that renumber the common palette need confirming.
  if (m_bStage) return true;
  return MesBox(m_hWnd,
                "コモンパレットのデータの番号が変わります。\n"
                "開いていないステージで、番号でコモンパレットのデータを継承・参照しているものは、"
                "別のデータを指すようになります。\n続けますか？",
                "コモンパレットの変更の確認", MB_YESNO | MB_ICONWARNING) == IDYES;
}

void cPaletteWindow::ChangeCount() {
  cStageEditState& edit = g_StageEdit;
  const int oldCount = EntryCount();
  // The number shown and asked for excludes entry 0. For example, 10 entries show 9; entering 5
  // gives 6 entries and, for the common palette, asks first.
  int value = oldCount - 1;
  POINT at{0, 0};
  if (m_hWnd) GetWindowPos(&at);
  // Every managed window is disabled while the number is being entered.
  if (m_lpWndManager) m_lpWndManager->EnableAll(0);
  const int ok = InputValue(this, m_lpWndManager, &value, 1, kPaletteMaxValue, "データ数", at.x, at.y);
  if (m_lpWndManager) m_lpWndManager->EnableAll(1);
  if (!ok) return;
  value = std::clamp(value, 1, kPaletteMaxValue);
  const int newCount = value + 1;
  // Dropping entries of the common palette changes what their numbers name.
  if (newCount < oldCount && !ConfirmRenumber()) return;
  WithKind([&](auto& list, auto&, auto&) {
    using T = std::decay_t<decltype(list[0])>;
    // Shrinking drops entries from the end. Growing adds project default entries, and on a stage
    // those new entries get the stage's default inheritance.
    list.resize(static_cast<size_t>(newCount), DefaultEntry(static_cast<const T*>(nullptr)));
    if (m_bStage)
      for (int i = oldCount; i < newCount; ++i)
        ApplyDefaultInheritance(list[static_cast<size_t>(i)], m_nKind, kDefInheritStage, i);
  });
  if (m_bStage) {
    UpdateStageFromStage(m_nKind);
    edit.m_bModified = 1;
  } else {
    UpdateStageFromCommon(m_nKind);
    edit.m_bCommonModified = 1;
  }
  // The clipboard is emptied because its index may no longer name the same entry.
  edit.ClearClipboard();
  ClampAllReferences();
  UpdateLayout();
  RedrawMainWindow();
  LoadPen();
}

void cPaletteWindow::RunDataMove() {
  if (!ConfirmRenumber()) return;
  POINT at{0, 0};
  if (m_hWnd) GetWindowPos(&at);
  SafeDelete(m_lpDataMoveDialog);
  if (m_nKind == kLayerBlock)
    m_lpDataMoveDialog = new (std::nothrow) cDataMoveDialog(this, m_lpWndManager, m_lpBlocks, m_bStage, at.x, at.y);
  else if (m_nKind == kLayerChara)
    m_lpDataMoveDialog = new (std::nothrow) cDataMoveDialog(this, m_lpWndManager, m_lpCharas, m_bStage, at.x, at.y);
  else
    m_lpDataMoveDialog = new (std::nothrow) cDataMoveDialog(this, m_lpWndManager, m_lpItems, m_bStage, at.x, at.y);
  // The stage is refreshed from the common palette before the dialog runs, even if allocation
  // failed.
  UpdateStageFromCommon(m_nKind);
  if (!m_lpDataMoveDialog) {
    ReportOutOfMemory();
    return;
  }
  m_lpDataMoveDialog->DoModal(4);
  SafeDelete(m_lpDataMoveDialog);
  // After the dialog, references are clamped to the possibly reordered list and the pen is
  // reloaded.
  ClampAllReferences();
  UpdateLayout();
  RedrawMainWindow();
  LoadPen();
}

// ---- commands -------------------------------------------------------------------

void cPaletteWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  cStageEditState& edit = g_StageEdit;
  HWND main = EditorServices().MainWindowHandle();
  // Forwarded and pen-tool commands return before the entry operations.
  if (std::find(std::begin(kForwarded), std::end(kForwarded), id) != std::end(kForwarded)) {
    if (main) SendMessageA(main, WM_COMMAND, id, 0);
    return;
  }
  for (int i = 0; i < static_cast<int>(std::size(kPenButtons)); ++i) {
    if (id != kPenButtons[i]) continue;
    edit.SetPenTool(i);
    SetPenToolButtons(i);
    return;
  }
  const int index = edit.m_nPenIndex;
  // The entry operations act on the entry picked in this palette.
  const bool pickedHere = edit.m_bPenStage == m_bStage && index > 0 && index < EntryCount();
  // Whether the cut entry lies in the common palette (taking it out there
  // renumbers the common palette).
  const bool cutFromCommon = edit.m_bClipValid && edit.m_bClipCut && !edit.m_bClipStage;
  switch (id) {
    case kCmdNextLayer:
      // A next-layer command reaches the main window as a Space key press.
      if (main) SendMessageA(main, WM_KEYDOWN, VK_SPACE, 0);
      break;
    case kCmdTestPlayF5:
      if (main) SendMessageA(main, WM_COMMAND, kCmdTestPlayKey, 0);
      break;
    case kPalCmdRightEdit:
    case kPalCmdRightMenu: {
      const int mode = id == kPalCmdRightEdit ? 0 : 1;
      edit.SetRightClickMode(mode);
      SetRightClickButtons(mode);
      break;
    }
    case kPalCmdCount:
      ChangeCount();
      break;
    case kPalCmdDataMove:
      RunDataMove();
      break;
    case kPalCmdEdit:
      if (!pickedHere) break;
      EditEntry(index);
      ClampAllReferences();
      edit.ClearClipboard();
      RedrawMainWindow();
      break;
    case kPalCmdCut:
    case kPalCmdCopy:
      if (!pickedHere) break;
      CopyToClipboard(index);
      edit.m_bClipValid = 1;
      edit.m_nClipIndex = index;
      edit.m_bClipStage = edit.m_bPenStage;
      edit.m_bClipCut = id == kPalCmdCut ? 1 : 0;
      break;
    case kPalCmdPaste:
      // A cut entry cannot be pasted over another. It can only be inserted.
      if (!pickedHere || !edit.m_bClipValid || edit.m_bClipCut) break;
      PasteEntry(index);
      FinishEdit(1);
      break;
    case kPalCmdInsertCopy:
      if (!pickedHere || !edit.m_bClipValid) break;
      // The user is asked when inserting into the common palette, or when the cut source is
      // common, since its removal renumbers it.
      if ((!m_bStage || cutFromCommon) && !ConfirmRenumber()) break;
      InsertCopiedEntry(index);
      FinishEdit(1);
      break;
    case kPalCmdAppendCopy:
      if (!edit.m_bClipValid) break;
      if (cutFromCommon && !ConfirmRenumber()) break;
      InsertCopiedEntry(kPaletteAppend);
      // The pen is not reloaded because appending moves no earlier entry. A cut source's
      // DeleteEntry reloads the pen itself.
      FinishEdit(0);
      break;
    case kPalCmdInsertNew:
      if (!pickedHere || !ConfirmRenumber()) break;
      InsertNewEntry(index);
      FinishEdit(1);
      break;
    case kPalCmdAppendNew:
      InsertNewEntry(kPaletteAppend);
      FinishEdit(0);
      break;
    case kPalCmdDelete:
      if (!pickedHere || !ConfirmRenumber()) break;
      DeleteEntry(index);
      FinishEdit(1);
      break;
    default:
      break;
  }
}

// ---- the pop-up menu --------------------------------------------------------------

void cPaletteWindow::OpenPopupMenu() {
  // The entry under the cursor is picked first, so that the menu's commands act on it.
  Pick(EntryAtCursor());
  Redraw();
  const int i = EntryAtCursor();
  if (i < 0 || i >= EntryCount() || !m_hPopupMenu) return;
  const cStageEditState& edit = g_StageEdit;
  auto enable = [&](WORD id, bool on) { EnableMenuItem(m_hPopupMenu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  const bool clip = edit.m_bClipValid != 0;
  enable(kPalCmdPaste, clip);
  enable(kPalCmdInsertCopy, clip);
  enable(kPalCmdAppendCopy, clip);
  // Entry 0 allows only the append commands and, while the clipboard is filled, append copy.
  for (WORD id : {kPalCmdEdit, kPalCmdCut, kPalCmdCopy, kPalCmdInsertNew, kPalCmdDelete}) enable(id, i > 0);
  if (i == 0) {
    enable(kPalCmdPaste, false);
    enable(kPalCmdInsertCopy, false);
  } else if (clip) {
    // Paste is enabled only for a copied entry, not a cut one.
    enable(kPalCmdPaste, !edit.m_bClipCut);
  }
  enable(kPalCmdAppendNew, true);
  TrackPopup(m_hPopupMenu);
}

// ---- the window procedure -----------------------------------------------------------

LRESULT cPaletteWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int handled = HandleMessage(hwnd, message, wParam, lParam);
  HWND main = EditorServices().MainWindowHandle();
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_CLOSE:
      // The main window shows and hides the palettes.
      return 1;
    case WM_DESTROY: {
      RECT frame{};
      GetWindowRect(hwnd, &frame);
      // The position and view size are stored and saved, except while the window is minimized.
      if (m_lpWindowPos && !IsIconic(hwnd)) {
        m_lpWindowPos->Set(frame.left, frame.top, m_rcView.right, m_rcView.bottom);
        EditConfig.Save(ProjectPaths[kPathEditConfig].c_str());
      }
      return 1;
    }
    case WM_SIZE:
      OnSized();
      handled = 1;
      break;
    case WM_VSCROLL:
      m_nTopRow = m_VScroll.m_Ctrl.GetPos();
      handled = 1;
      break;
    case WM_MOUSEWHEEL:
      OnWheel(wParam);
      handled = 1;
      break;
    case WM_KEYDOWN:
      // Space, F5 and F7 go to the main window as its next-layer key and its two test-play
      // commands.
      if (main && wParam == VK_SPACE) SendMessageA(main, WM_KEYDOWN, VK_SPACE, 0);
      else if (main && wParam == VK_F5) SendMessageA(main, WM_COMMAND, kCmdTestPlayKey, 0);
      else if (main && wParam == VK_F7) SendMessageA(main, WM_COMMAND, kCmdTestPlayGameKey, 0);
      handled = 1;
      break;
    case WM_RBUTTONUP:
      // A context click: the right button released with the left one up.
      if (m_bInit && g_StageEdit.m_nRightClickMode == 1 && !(wParam & MK_LBUTTON) && IsActiveWindow()) {
        UpdateMouse(1, 0);
        OpenPopupMenu();
      }
      handled = 1;
      break;
    default:
      break;
  }
  // Every handled message redraws the window. Unhandled ones return 0.
  if (handled && m_hWnd) {
    Redraw();
    return 1;
  }
  return 0;
}

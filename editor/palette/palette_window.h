// The palette windows: six modeless tool windows beside the main window,
// one on the common palette and one on the stage palette for each kind of
// entry (block, character, item).  A window shows its list as 32 x 32 chips
// eight to a row; the left button picks an entry into the pen, the right
// button opens the entry's data window or a pop-up menu (cut, copy, paste,
// insert, delete), and the menu changes the number of entries or runs the
// data-move dialog.  Its toolbar chooses the pen tool and what the right
// button does; both palettes of a kind show the same choice.
//
// Entry 0 of every list is the empty entry: it can be picked (to erase) but
// is never edited, cut, copied, overwritten, inserted before or deleted here.
#pragma once

#include "data/block.h"
#include "data/chara.h"
#include "data/containers.h"
#include "data/item.h"
#include "ui/dialog/dialog.h"

class cBlockDataWindow;
class cCharaDataWindow;
class cItemDataWindow;
class cDataMoveDialog;
class cEdWindowPos;

constexpr WORD kPaletteDialog = 103;
constexpr WORD kPaletteMenu = 168;
constexpr WORD kPalettePopupMenu = 179;

// Commands of the palette windows (menu 168, pop-up 179, the toolbar).
enum : WORD {
  kPalCmdPenNormal = 40044,
  kPalCmdPenLine = 40045,
  kPalCmdPenRectangle = 40046,
  kPalCmdPenFill = 40047,
  kPalCmdPenEdit = 40087,
  kPalCmdCount = 40088,         // "データ数の変更(&C)"
  kPalCmdDataMove = 40089,      // "データの移動(&M)"
  kPalCmdRightEdit = 40139,     // right button edits the entry
  kPalCmdRightMenu = 40140,     // right button opens the menu
  kPalCmdEdit = 40141,
  kPalCmdCut = 40142,
  kPalCmdCopy = 40143,
  kPalCmdPaste = 40144,
  kPalCmdDelete = 40145,
  kPalCmdInsertNew = 40146,
  kPalCmdInsertCopy = 40147,
  kPalCmdAppendCopy = 40151,
  kPalCmdAppendNew = 40152,
};

// The index that stands for "after the last entry" in the insert commands.
constexpr int kPaletteAppend = 9999;
// Entries a palette holds at most (the count change asks for 1..9999 more
// than entry 0).
constexpr int kPaletteMaxValue = 9999;
constexpr int kPaletteColumns = 8;
constexpr int kPaletteCell = 32;
constexpr int kPaletteWidth = kPaletteColumns * kPaletteCell;
constexpr int kPaletteMaxHeight = 960;

class cPaletteWindow : public DLG_CLASS {
 public:
  int m_nTopRow = 0;  // the first entry row shown
  int m_bStage = 0;   // 1 the stage palette, 0 the common palette
  int m_nKind = 0;    // 0 block, 1 character, 2 item
  // The bound list (not owned); only the one of m_nKind is set.
  cVector<cEdBlock>* m_lpBlocks = nullptr;
  cVector<cEdChara>* m_lpCharas = nullptr;
  cVector<cEdItem>* m_lpItems = nullptr;
  // The data window of an entry of this palette (owned); only the one of
  // m_nKind is used.
  cBlockDataWindow* m_lpBlockDataWnd = nullptr;
  cCharaDataWindow* m_lpCharaDataWnd = nullptr;
  cItemDataWindow* m_lpItemDataWnd = nullptr;
  cDataMoveDialog* m_lpDataMoveDialog = nullptr;  // while it runs
  cEdWindowPos* m_lpWindowPos = nullptr;          // this window's record in EditConfig

  cPaletteWindow(WND_BASE_CLASS* parent, cWndManager* manager, cVector<cEdBlock>* list, int stage);
  cPaletteWindow(WND_BASE_CLASS* parent, cWndManager* manager, cVector<cEdChara>* list, int stage);
  cPaletteWindow(WND_BASE_CLASS* parent, cWndManager* manager, cVector<cEdItem>* list, int stage);
  ~cPaletteWindow() override;

  void OnIdle() override {}
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(WPARAM wParam, LPARAM lParam) override;
  void OnRButtonDown(WPARAM wParam, LPARAM lParam) override;
  // A quick second click on the same entry acts as the first one did.
  void OnLButtonDblClk(WPARAM wParam, LPARAM lParam) override { OnLButtonDown(wParam, lParam); }
  void OnRButtonDblClk(WPARAM wParam, LPARAM lParam) override { OnRButtonDown(wParam, lParam); }
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  // ---- entries ----
  int EntryCount() const;
  // The entry under the mouse (the last UpdateMouse), or -1 beyond the view.
  int EntryAtCursor() const;
  // The entry at a point of the view, or -1 beyond it (not checked
  // against the count).
  int EntryAt(int x, int y) const;
  // Rows of the grid: (count - 1) / 8 + 1.
  int RowCount() const;
  // Opens the data window of an entry (nothing for entry 0, -1 or beyond
  // the list).
  void EditEntry(int index);
  // The current page of this palette's open data window drawn again (its
  // preview moves with the animation); nothing while none is open.
  void RedrawDataWindow();
  // Pen entry 0 taken again from the palette the pen was picked from.
  void LoadPen();
  void CopyToClipboard(int index);
  void PasteEntry(int index);
  void InsertNewEntry(int index);
  void InsertCopiedEntry(int index);
  void DeleteEntry(int index);
  // After an entry operation: the stage follows the common palette, the
  // references are clamped, the layout and the main window redrawn.
  void FinishEdit(int loadPen);
  // The count change (menu 40088) and the data-move dialog (40089).
  void ChangeCount();
  void RunDataMove();
  // Asks before an edit of the common palette that renumbers its entries
  // (stages not open that inherit by number then point elsewhere); true to
  // go on.  Always true for a stage palette.
  bool ConfirmRenumber();

  // ---- layout ----
  // The largest client height: the rows of the list, at most what the
  // desktop's work area holds.
  void FitHeight();
  void UpdateLayout();
  int MaxClientHeight() const { return m_rcMaxView.bottom; }

  // ---- the toolbars of the two windows of a kind ----
  // The sibling window (the other palette of this kind) shows `tool` /
  // `mode` checked.
  void SetPenToolButtons(int tool);
  void SetRightClickButtons(int mode);
  // This window's own toolbar shows them.
  void CheckPenToolButton(int tool);
  void CheckRightClickButton(int mode);
  cPaletteWindow* Sibling() const;

  // The pop-up menu of the right button (first submenu of menu 179).
  HMENU m_hPopupMenu = nullptr;
  HMENU m_hPopupRoot = nullptr;

 private:
  void Construct(WND_BASE_CLASS* parent);
  void OpenPopupMenu();
  void OnWheel(WPARAM wParam);
  void OnSized();
  void Pick(int index);
  // Calls f(list, pen, clipboard) with the members of the window's kind.
  template <class F>
  decltype(auto) WithKind(F&& f);
  template <class F>
  decltype(auto) WithKind(F&& f) const;
};

// The main window's slot of a palette (kPalCommonBlock .. kPalStageItem).
int PaletteSlot(int stage, int kind);

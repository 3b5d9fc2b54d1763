// The editor's main window: the modeless dialog 104 with menu 128, a
// toolbar, a status bar, the map view of the open stage and its two scroll
// bars.  It carries the stage-file commands, undo and redo, the layer
// choice, the clears and the view toggles of the tool windows, and opens
// every settings window.  It owns the six palette windows, the group info
// window, the world map window and the settings windows.  The application
// window makes it at start-up and makes it anew after a stage is made,
// opened or closed; g_lpMainWindow points to the live one.
//
// The map view inside it (drawing, the mouse, the pen tools) lives in
// editor/map_view.cpp, its stage-file commands in editor/stage_files.cpp;
// the stage edit state and the undo history in editor/core/stage_edit.h.
// The windows below never include this header: they reach the main window
// through the editor's services (editor/core/editor_services.h), which it
// installs.
#pragma once

#include "data/block.h"
#include "data/chara.h"
#include "data/item.h"
#include "editor/core/main_window_ids.h"
#include "ui/dialog/dialog.h"

class cBlockDataWindow;
class cCharaDataWindow;
class cItemDataWindow;
class cPaletteWindow;
class cPropSheet;
class cSheetSizeSheet;
class cStageOptionsDialog;

// The commands whose windows are not built yet: their menu items and buttons
// stay disabled and the commands do nothing.  Each window's own files take
// its command out of this list when they land.
bool IsCommandAvailable(WORD id);

class cMainWindow : public DLG_CLASS {
 public:
  // ---- owned windows (the class of each window's own area; base pointers
  //      until that area lands) ----
  DLG_CLASS* m_lpNewStageDialog = nullptr;         // dialog 247
  cPaletteWindow* m_lpPaletteWnd[kPaletteCount] = {};  // dialog 103 each, slots above
  DLG_CLASS* m_lpGroupInfoWnd = nullptr;           // dialog 271
  DLG_CLASS* m_lpWorldMapWnd = nullptr;            // dialog 152
  cPropSheet* m_lpStageSettingsWnd = nullptr;
  cStageOptionsDialog* m_lpStageOptionsDialog = nullptr;  // dialog 195
  cPropSheet* m_lpDatabaseWnd = nullptr;
  cPropSheet* m_lpSystemSettingsWnd = nullptr;
  cPropSheet* m_lpProjectOptionsWnd = nullptr;
  DLG_CLASS* m_lpBitmapConvertDialog = nullptr;    // dialog 188
  cSheetSizeSheet* m_lpSheetSizeSheet = nullptr;   // the start-up calibration
  // The data windows opened on placed objects from the map view while the
  // stage palette of the kind, which holds them otherwise, is not made.
  cBlockDataWindow* m_lpPlacedBlockWnd = nullptr;
  cCharaDataWindow* m_lpPlacedCharaWnd = nullptr;
  cItemDataWindow* m_lpPlacedItemWnd = nullptr;

  // The pen tools, by m_nPenTool: normal, line, rectangle, fill, edit.
  void (cMainWindow::*m_pfnPenTool[5])(UINT message);

  int m_nScrollX = 0;    // first map column shown
  int m_nScrollY = 0;    // first map row shown
  int m_bMinimized = 0;  // the tool windows are hidden because the window was minimised

  // The flood fill's working state.
  cEdBlock m_FillBlock;
  cEdChara m_FillChara;
  cEdItem m_FillItem;
  int* m_pnFillDone = nullptr;
  int m_nFillDepth = 0;

  cMainWindow(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cMainWindow() override;

  void OnIdle() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  // ---- tool windows ----
  void CreateToolWindows();
  void ShowToolWindows();
  void HideToolWindows();
  void MinimizeAll();
  // The tool windows of `layer` shown by their saved flags, the others'
  // hidden (the main window itself untouched).
  void ShowLayerPalettes(int layer);
  void RedrawLayerPalettes();
  // The palette windows of `layer` show the pen tool and the right-button
  // mode of the stage edit state.
  void ShowPenState(int layer);

  // ---- undo ----
  // Stores the stage's cell maps of the layers in `mask` (1 block,
  // 2 character, 4 item) as a new undo level and empties the redo ring.
  // Every editor calls it before it changes placed objects.
  void PushUndo(int mask);
  void PushUndoLayer(int layer);
  // All three layers while Shift is held, else the current layer.
  void PushUndoForEdit();
  void ResetHistory();

  // ---- stage files ----
  // The open-file chooser, then the stage read on the loader thread; true
  // when a stage was opened.
  bool OpenStage();
  // Writes the stage: over its file (overwrite) when it has a name of the
  // current data version, else under a name the user chooses.  True when
  // the stage is stored (nothing written when unchanged); false when the
  // write failed (the user has been told) or the chooser was cancelled.
  bool SaveStage(int overwrite);
  bool LoadStagePalette();
  bool SaveStagePalette();
  // Writes the common palette; false (the user told, the flag kept) when
  // the write failed.
  bool SaveCommonPalette();
  // Asks whether to save the stage and the common palette when they
  // changed; false when the user cancelled or a save failed.
  bool ConfirmSaveChanges();
  // The stage's part of it, asked before another stage replaces the open
  // one.
  bool ConfirmSaveStage();
  void CheckStageFileExists();
  void UpdateTitle();

  // ---- state refreshers ----
  void UpdateMenuStates();
  void UpdateToolbarStates();
  void UpdateViewChecks();
  void UpdateLayerChecks();
  void UpdatePaletteButtons();
  void UpdateUndoButtons();
  void UpdateUndoMenu();
  void CheckMenuItem(WORD id, int check);

  // ---- close notifications of the windows the main window opens ----
  void OnBlockDataClosed();
  void OnCharaDataClosed();
  void OnItemDataClosed();
  void OnStageSettingsClosed();
  void OnWorldMapClosed();
  void OnDatabaseClosed();
  void OnSystemSettingsClosed();
  void OnProjectOptionsClosed();

  // ---- the map view (editor/map_view.cpp) ----
  // The mouse messages from WM_MOUSEMOVE to WM_RBUTTONDBLCLK.
  void OnMapMouse(UINT message);
  // The selection keys Q, R and D.
  void OnSelectionKey(WPARAM key);
  void UpdateCursorCell(int x, int y);
  void PutPen(int cell, int pen);
  void PenNormal(UINT message);
  void PenLine(UINT message);
  void PenRectangle(UINT message);
  void PenFill(UINT message);
  void PenEdit(UINT message);
  void OnSelectMouse(UINT message);
  void CopySelectionToPen();
  void DeleteSelection();
  void TurnSelection();
  void PickToClipboard(int column, int row);
  void EditPlacedObject();
  void DrawCursor();
  void DrawPenCell(int x, int y, int pen);

  // ---- for the stage-file and dialog commands ----
  // The scroll bars' ranges and pages for the stage size and the client
  // area, and the view's first cell taken from them.
  void UpdateScrollRanges();
  // Scrolls the view by whole cells on one axis (0 horizontal).
  void ScrollView(int axis, int cells);

 private:
  // Rebuild after a stage was made, opened, closed or its palette loaded:
  // the history made anew for the stage and the application window asked
  // to make a new main window.
  void Rebuild();
  void RunNewStage();
  void RunOpenStage();
  void RunCloseStage();
  void RunSave(int overwrite);
  void RunClearCells(int mask, const char* question);
  void ToggleView(WORD id);
  void RunStageOptions();
  void OnMouseWheel(WPARAM wParam);
  void SetStatusText(const char* text);
  void EnableToolbarButton(WORD id, int enable);
  void EnableMenuCommand(WORD id, int enable);
  void OnDataWindowClosed(int kind);
  // Back from a window that hid the tool windows and disabled the editor's
  // windows while it was open: the tool windows show again, every window is
  // enabled and the main window is the active one (keys such as Ctrl+S and
  // F5 reach it, not the palette shown last).
  void ReturnFromClosedWindow();
};

extern cMainWindow* g_lpMainWindow;

// The world-map window "ワールドマップ" (dialog 152 with menu 155, a
// toolbar, a status bar and both scroll bars): the world map g_WorldMap drawn
// cell by cell, painted with chips in chip mode and given events in event
// mode, with its own three-level undo and redo (g_WorldMapEdit).  Exactly one
// palette is open beside it: the map-chip palette or the event palette.
// While it is open the other windows of the editor are hidden and disabled.
#pragma once

#include "data/worldmap.h"
#include "ui/dialog/dialog.h"

class cWorldChipPalette;
class cWorldEventPalette;
class cWorldEventDialog;
class cWorldMapSettingsDialog;

constexpr WORD kWorldMapDialog = 152;

// Command ids of menu 155, the toolbar, pop-up menu 163 and accelerator
// table 105 as this window reads them.
enum : WORD {
  kWmCmdSaveKey = 40005,      // Ctrl+S
  kWmCmdRedoKey = 40010,      // Ctrl+Y
  kWmCmdUndoKey = 40011,      // Ctrl+Z
  kWmCmdSave = 40015,
  kWmCmdNew = 40028,
  kWmCmdCut = 40038,
  kWmCmdCopy = 40039,
  kWmCmdPaste = 40040,
  kWmCmdDelete = 40043,
  kWmCmdEventMode = 40050,
  kWmCmdUndo = 40052,
  kWmCmdRedo = 40053,
  kWmCmdExit = 40055,
  kWmCmdSettings = 40056,
  kWmCmdClearChips = 40066,
  kWmCmdClearEvents = 40068,
  kWmCmdChipButton = 40071,
  kWmCmdEventButton = 40072,
  kWmCmdChipMode = 40073,
  kWmCmdNextMode = 40163,     // Space
  kWmCmdEdit = 50059,
};

class cWorldMapWindow : public DLG_CLASS {
 public:
  cWorldChipPalette* m_lpChipPalette = nullptr;
  cWorldEventPalette* m_lpEventPalette = nullptr;
  cWorldMapSettingsDialog* m_lpSettingsDialog = nullptr;
  cWorldEventDialog* m_lpEventDialog = nullptr;
  int m_nScrollX = 0;  // the top-left cell shown
  int m_nScrollY = 0;
  // The cell under the mouse and its pixel position in the view, and the
  // cell where the pop-up menu was opened.
  int m_nCursorX = 0, m_nCursorY = 0;
  int m_nCursorPX = 0, m_nCursorPY = 0;
  int m_nMenuX = 0, m_nMenuY = 0;
  HMENU m_hPopupMenu = nullptr;
  cEdWorldEvent m_WorkEvent;  // the event "新規作成" and "配置直前に編集" edit

  cWorldMapWindow(WND_BASE_CLASS* owner, cWndManager* manager);
  ~cWorldMapWindow() override;

  void OnIdle() override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  // One undo level of the map, the redo levels dropped, the buttons updated.
  void PushUndo();
  void RefreshPalette();
  void OpenChipPalette();
  void OpenEventPalette();
  // The palette mode changed: the pens swapped, the checks and the palette.
  void SetPaletteMode(int mode);
  // Writes data\WorldMap.dat; false (the user told) when it cannot be.
  bool Save();
  // Asks about unsaved changes; false when the window is to stay open.
  bool ConfirmSave();
  void ShowTools(int show);
  void EnableTools(int enable);
  void UpdatePaletteButtons();
  void UpdatePaletteMenu();
  void UpdateUndoButtons();
  void UpdateUndoMenu();
  // The cell under the mouse, the position clamped to the view.
  void UpdateCursorCell();

  // The event editor on `event`, run modally with the other windows
  // disabled; true for OK.
  bool EditEvent(cEdWorldEvent* event, int isNew);

 private:
  void OnMapMouse(UINT message, WPARAM wParam);
  void ApplyPen();
  void PlaceEventAt(int x, int y);
  void OpenPopupMenu();
  void RunCommand(WORD id);
  void RunSettings();
  void RunUndo(int redo);
  void RunClear(int events);
  void UpdateScrollRanges();
  void DrawEvents(cGdiSurface& surface, int width, int height);
  void DrawCursor(cGdiSurface& surface);
  void SetStatusText(const char* text);
};

// The live world-map window, or null.
extern cWorldMapWindow* g_lpWorldMapWindow;

// The main window's "ワールドマップ" command: the edit state reset, the old
// window in `slot` deleted and a new one made, shown with the other windows
// hidden and disabled, and focused.  A map larger than the editor edits is
// cut to 200 × 150 first (the user is told).
void OpenWorldMapWindow(DLG_CLASS*& slot, WND_BASE_CLASS* owner, cWndManager* manager);

// An undo level of the map before an editor of events writes: through the
// window when it is open (its buttons follow), else into the state alone.
void PushWorldMapUndo();

// The editor's application window: a hidden top-level window of the class
// "Mirelune_Editor" titled "Mirelune" that owns everything else.  It owns
// the main window and makes it anew on request (WM_USER with wParam 1),
// ends the message loop when destroyed, hides and restores the tool windows
// when the editor is deactivated, minimised or restored, asks the exit
// question on Escape and WM_CLOSE (then the save questions of what changed),
// and receives the test-play reports of the game (WM_COPYDATA).
#pragma once

#include "ui/window/wnd_base.h"

class cMainWindow;

// The window class and title of the application window.
constexpr const char* kEditorWindowClass = "Mirelune_Editor";
constexpr const char* kEditorTitle = "Mirelune";

class cAppWindow : public WND_CLASS {
 public:
  cMainWindow* m_lpMainWindow = nullptr;  // owned
  // Which window holds the editor's focus: 0 the main window, 1 the world
  // map window.
  int m_nFocusWindow = 0;
  int m_bCreated = 0;

  cAppWindow() = default;
  ~cAppWindow() override;

  // The procedure of the window class: every message to g_AppWindow.
  static LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  void OnCommand(WPARAM wParam, LPARAM lParam) override { WND_CLASS::OnCommand(wParam, lParam); }
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}
  void OnCreate(WPARAM wParam, LPARAM lParam) override { m_bCreated = 1; }

  // Deletes the main window there is and makes and shows a new one.
  void OpenMainWindow();
  // Back from minimised: this window restored and, when the main window was
  // minimised with its tool windows, those shown again.
  void RestoreToolWindows();
  // A test-play report: dwData 0 the end (the history made anew, the main
  // window activated, the running flag cleared), 1 the start (nothing).
  void OnCopyData(WPARAM wParam, const COPYDATASTRUCT* data);
  // The new main window after a stage was made, opened or closed: the
  // stage edit state is reset keeping the file name, the open flag and the
  // modified flags.
  void OnRebuild(WPARAM wParam);
  // Before the editor ends from this window: the save questions of a
  // changed world map (while its window is open), stage and common palette.
  // False when the user cancelled or a save they chose failed: the editor
  // stays open.
  bool ConfirmSaveChanges();
  // Deletes the main window (its destruction stores its placement).
  void DeleteMainWindow();
};

extern cAppWindow g_AppWindow;

// Registers the window class (icon 103, arrow cursor, light grey brush);
// false when it cannot be.
bool RegisterEditorWindowClass();
void UnregisterEditorWindowClass();

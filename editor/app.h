// The editor program's life cycle: the entry with its single-instance check
// and message loop, the start-up steps (folders, the editor configuration,
// the project with every picture the editor draws with, the last stage,
// System.ini, music, the preview player, the windows, the property-sheet
// calibration and the timed backup), the idle step and the shut-down.
// Everything here runs on the UI thread.
#pragma once

#include "data/cstring.h"
#include "editor/core/editor_services.h"
#include "media/animator.h"
#include "platform/base/wintypes.h"
#include "ui/window/wnd_manager.h"

// Set as the last step of AppInit; AppExit saves the configuration only
// when it is set.
extern int g_bAppReady;
// The editor is active (WM_ACTIVATEAPP); cleared by a test-play start and
// while the game runs full screen at 640 x 480.
extern int g_bAppActive;
// The next idle pass gives the keyboard focus to the main window or the
// world map window (the application window's m_nFocusWindow).
extern int g_bFocusRequest;
// The current folder at start-up (the project folder).
extern cString g_strCurrentFolder;
// The editor's shared cursor record (the map view's cursor cell).
extern cMenuCursor g_EditCursor;

// The program: runs the editor in the current folder and returns the exit
// code (0 when start-up did not go through).
int AppWinMain(const char* commandLine, int showCommand);
// Every start-up step; false ends the program.
bool AppInit();
// The project with every picture the editor draws with; false (reported)
// when a file cannot be read.
bool LoadProject();
// Opens the stage the configuration names (none for an empty path) and
// makes the undo history; false when the stage file cannot be opened.
bool ReopenLastStage(const char* path);
// One pass of the idle work; always true.
bool IdleProc();
// One message of the main loop: the window manager's pre-translation
// (accelerators, modeless dialogs and sheets) first, else translated and
// dispatched.
void AppDispatchMessage(MSG* message);
// What AppInit made, released; the configuration and the variable names
// saved when start-up went through and no error stopped the editor.
void AppExit();

void SetDataVersion(DWORD version, int removeCR);
void GetCurrentFolder();

// The timed backup of data\ and e_data\ (the project option "バックアップ"):
// runs when `minutes` (since the system started) reach the interval after
// the last backup, or lie before it (a restart).  1 when a backup ran.
int RunTimedBackup(DWORD minutes);

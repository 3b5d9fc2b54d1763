// The file and folder choosers the pages let the user pick files with, and
// the yes/no box that confirms quitting.  Start folders are relative to the
// current folder (the project folder); the choosers return full paths and
// leave the current folder unchanged.
#pragma once

#include "data/containers.h"
#include "data/cstring.h"
#include "ui/win.h"

// An open-file chooser for one file (several with `multi`).  `buffer` (of
// `size` bytes) is cleared first and receives the chosen full path; with
// `files` (passed empty) each chosen file's full path is appended to it.  1
// when the user chose, 0 when cancelled.
int ChooseOpenFile(HWND owner, char* buffer, int size, const char* startFolder, const char* title,
                   const char* filter, const char* defaultExtension, int multi, cVector<cString>* files);
// A save-file chooser; `buffer` is MAX_PATH bytes.  With `keep` the buffer's
// text is offered as the name, otherwise it is cleared first.  The user is
// asked before an existing file is replaced.
int ChooseSaveFile(HWND owner, char* buffer, const char* startFolder, const char* title, const char* filter,
                   const char* defaultExtension, int keep);
// A folder chooser opening on `startFolder`; `buffer` (MAX_PATH bytes) is
// cleared first and receives the chosen folder's full path.
int ChooseFolder(HWND owner, char* buffer, const char* startFolder, const char* title);
// The folder chooser's callback: selects the start folder (`data`) when the
// chooser opens and shows the selected folder's path as the status text.
int BrowseFolderCallback(HWND window, UINT message, LPARAM lParam, LPARAM data);

// 1 when the user answered yes to "終了しますか？" ("Would you like to
// quit?" with the English flag).
int ConfirmExit(HWND owner, int english);

// The names an open-file chooser wrote into `buffer` (at most `size` bytes):
// one full path, or a folder followed by file names (each ended by a NUL,
// the list by a second NUL); full paths are appended to `out`.
void SplitChosenFiles(const char* buffer, int size, cVector<cString>& out);

// While the drawing layer runs full screen through DirectDraw or Direct3D:
// before a chooser, the hook (systems of version 6.0 on, outside a window)
// and a black palette entry 0 (DirectDraw at 8 bits); after it, entry 0 as
// the drawing layer's table has it.  `hook` is set when the chooser is to
// use OpenFileHookProc.
void FullScreenBeforeChooser(bool* hook);
void FullScreenAfterChooser();

// The open and save choosers' hook: every message gets the default
// processing.
UINT_PTR OpenFileHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Message boxes and error reports of both programs.
//
// Every box goes through MesBox: while the drawing layer runs full screen it
// installs its own box (DDMesBox) here and the box is shown through it;
// otherwise the system message box of the platform is shown.  Errors carry
// the caption "エラー" and an OK button.  The "debug" boxes report internal
// inconsistencies only while the error log is switched on.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win/messagebox.h"

// A box owned by `owner`; the id of the button that closed it (through the
// drawing layer's box: 1 when shown, 0 when it could not be).
int MesBox(HWND owner, const char* text, const char* caption, UINT type);
// MesBox owned by the active window.
int MesBoxActive(const char* text, const char* caption, UINT type);
// MesBoxActive with the caption "エラー" and an OK button.
int ErrorBox(const char* text);
// Formats into 1024 bytes (a longer text is cut, never in the middle of a
// double-byte character) and shows it as ErrorBox does.
int ErrorBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ErrorBoxOwnedF(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
// While the error log is off: nothing (the text is not even formatted), 0.
// While it is on: as ErrorBoxF.
int DebugErrorBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "メモリが不足しています！" in an error box, then the error stop is set and
// WM_CLOSE is posted to the program's window (g_hWnd).
void ReportOutOfMemory();
// "システムリソース不足です！" as a debug box and a beep, then as above.
void ReportNoResources();

// The drawing layer's box, set while it runs full screen (nullptr otherwise).
using DDMesBoxHook = int (*)(const char* text, const char* caption, UINT type);
void SetDDMesBoxHook(DDMesBoxHook hook);

// Tests may take every box in place of the system box (nullptr: the system
// box again).
using MessageBoxHandler = int (*)(const char* text, const char* caption, UINT type);
void SetMessageBoxHandler(MessageBoxHandler handler);

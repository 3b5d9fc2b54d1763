// Accelerator tables: keys that stand for commands.  A table is a list of
// ACCEL entries (menu_template.h) kept under a handle; TranslateAcceleratorA
// turns a matching key message into WM_COMMAND with 1 in the high word.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win/menu_template.h"
#include "platform/win/messages.h"

constexpr DWORD ERROR_INVALID_ACCEL_HANDLE = 1403;

// An ACCELERATORS resource (nullptr with the last error set).
HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR name);
// A table of `count` entries (at least one).
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
// Copies up to `count` entries; with no destination, answers the number of
// entries of the table.  0 for no table.
int CopyAcceleratorTableA(HACCEL table, ACCEL* destination, int count);
BOOL DestroyAcceleratorTable(HACCEL table);

// For WM_KEYDOWN/WM_SYSKEYDOWN, an FVIRTKEY entry matches the key when Shift,
// Ctrl and Alt are held exactly as its FSHIFT, FCONTROL and FALT say; for
// WM_CHAR/WM_SYSCHAR, an entry without FVIRTKEY matches the character (with
// FALT for WM_SYSCHAR).  The first match sends WM_COMMAND (MAKELONG(cmd, 1),
// 0) to the window and answers TRUE; otherwise FALSE and nothing is sent.
// A command that is an item of the window's menu goes as if the menu were
// opened: WM_INITMENU (and WM_INITMENUPOPUP for its pop-up) first, unless
// the window is disabled or the mouse captured, and no WM_COMMAND when the
// item is greyed or disabled then (the key is still taken: TRUE).
int TranslateAcceleratorA(HWND hwnd, HACCEL table, const MSG* msg);
inline int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
  return TranslateAcceleratorA(hwnd, table, msg);
}

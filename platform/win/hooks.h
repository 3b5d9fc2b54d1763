// Thread keyboard hooks: a procedure that sees every key message the
// desktop's input makes for a thread, before the thread gets it from its
// queue, and may swallow it.
//
// Only the keys of the desktop go through hooks: a key message that a
// program posts does not (so a hook may post keys on without seeing them
// again).  The procedure runs on the thread that takes the message.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win/messages.h"

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_KEYBOARD = 2;
// Codes of a keyboard hook call.
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;  // the message stays in the queue (PM_NOREMOVE)

constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
constexpr DWORD ERROR_INVALID_FILTER_PROC = 1427;
constexpr DWORD ERROR_HOOK_NEEDS_HMOD = 1428;
constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;

// WH_KEYBOARD only.  `threadId` is the thread whose keys the hook sees; 0
// (every thread of the program) needs a module.  The newest hook is called
// first.  The procedure gets the virtual key as wParam and the key data as
// lParam (repeat count in bits 0-15, scan code 16-23, extended key 24, Alt
// held 29, previously down 30, released 31); a nonzero answer swallows the
// key, and CallNextHookEx hands it to the next hook.
HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hook);

namespace winhooks {
// Posts a key or mouse-button message made by the desktop's input, with the
// key state as it is now (hooks see the keys; GetKeyState answers with that
// state once the message is taken).
BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the calling thread's keyboard hooks for a key message taken from the
// queue (`removed` false: only looked at, HC_NOREMOVE); true when a hook
// swallowed it.
bool KeyboardHooksSwallow(const MSG& msg, bool removed);
}  // namespace winhooks

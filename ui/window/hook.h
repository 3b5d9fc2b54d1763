// The keyboard hook: one thread hook, installed by the first dialog that
// opens, that reposts the keys typed in the active dialog to the dialog
// window (navigation and function keys as the forwarded-key message), keeps
// the state of the Ctrl key and swallows Escape in every other window but a
// box that runs a modal loop of its own (a file chooser, a message box).
#pragma once

#include "ui/win.h"

class cHook {
 public:
  HWND m_hWnd = nullptr;
  int m_bModelessDlg = 0;

  cHook() = default;
  virtual ~cHook() = default;

  // Marks the window as served by this object and installs the thread hook
  // when none is; 1 when a hook is installed (before or now).
  int KeyboardHook(HWND dialog, int modeless);
  static int IsForwardKey(WPARAM key);
};

extern int g_bCtrlDown;

// The hook procedure: code, virtual key, key data.
LRESULT KeyboardHookProc(int code, WPARAM key, LPARAM keyData);
// An accelerator took this key-down: the copy the hook posted to the active
// dialog for the same key event is taken out of the queue, so the key acts
// once (as the accelerator's command) and not a second time as a key.
void DropHookedKeyDown(const MSG& keyDown);
void UnhookKeyboard();
// 1 while the thread hook is installed.
int IsKeyboardHooked();

#include "ui/window/hook.h"

#include <cstring>

#include "data/msgbox.h"

int g_bCtrlDown = 0;

namespace {
constexpr char kHookProp[] = "cHook";
HHOOK g_hHook = nullptr;

// Every window of the thread shares the thread's input context, so a window
// always has one; it composes while the input method holds unconfirmed text
// for it or for one of its children (the focused edit of a dialog).
bool HasInputContext(HWND) { return true; }
bool IsComposing(HWND window) {
  const ImeComposition composition = GetImeComposition();
  if (composition.text.empty() || !composition.hwnd) return false;
  return composition.hwnd == window || IsChild(window, composition.hwnd);
}

LRESULT PassOn(int code, WPARAM key, LPARAM keyData) { return CallNextHookEx(g_hHook, code, key, keyData); }

// The focused control is a combo box with its list open (or the edit field
// of one): the open list takes Escape, which closes it.
bool ComboListOpen() {
  HWND focus = GetFocus();
  for (HWND w : {focus, focus ? GetParent(focus) : nullptr}) {
    char cls[16] = {0};
    if (w && GetClassNameA(w, cls, sizeof cls) && std::strcmp(cls, "ComboBox") == 0)
      return SendMessageA(w, CB_GETDROPPEDSTATE, 0, 0) != 0;
  }
  return false;
}

// The copy of a key-down the hook last posted to a dialog, so that an
// accelerator taking the key itself can take the copy back.
struct KeyDownCopy {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM key = 0;
  LPARAM data = 0;
};
KeyDownCopy g_lastCopy;

void PostKeyDownCopy(HWND window, UINT message, WPARAM key, LPARAM keyData) {
  PostMessageA(window, message, key, keyData);
  g_lastCopy = KeyDownCopy{window, message, key, keyData};
}
}  // namespace

int cHook::IsForwardKey(WPARAM key) {
  switch (key) {
    case VK_SPACE: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_DELETE:
      return 1;
    default:
      return key >= VK_F1 && key <= VK_F8 ? 1 : 0;
  }
}

int cHook::KeyboardHook(HWND dialog, int modeless) {
  m_hWnd = dialog;
  m_bModelessDlg = modeless;
  SetPropA(dialog, kHookProp, reinterpret_cast<HANDLE>(this));
  if (!g_hHook) g_hHook = SetWindowsHookExA(WH_KEYBOARD, &KeyboardHookProc, nullptr, GetCurrentThreadId());
  return g_hHook ? 1 : 0;
}

void UnhookKeyboard() {
  if (!g_hHook) return;
  UnhookWindowsHookEx(g_hHook);
  g_hHook = nullptr;
}

int IsKeyboardHooked() { return g_hHook ? 1 : 0; }

LRESULT KeyboardHookProc(int code, WPARAM key, LPARAM keyData) {
  if (code < 0 || code == HC_NOREMOVE) return PassOn(code, key, keyData);
  // While a menu of the thread is open its loop takes the keys (Escape
  // closes it): nothing is posted to a dialog behind it, nothing swallowed.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(0, &gui) && (gui.flags & GUI_INMENUMODE)) return PassOn(code, key, keyData);
  HWND active = GetActiveWindow();
  auto* hook = active ? reinterpret_cast<cHook*>(GetPropA(active, kHookProp)) : nullptr;
  const bool context = active && HasInputContext(active);
  if (active && !context) DebugErrorBoxF("Err ImmGetContext");
  const bool composing = context && IsComposing(active);
  if (!hook) {
    // Escape closes nothing of the editor's by itself; a box running its own
    // modal loop (a file chooser, a message box) is cancelled by it, and so
    // is a combo box's open list.
    if (context && !composing && key == VK_ESCAPE && !IsInModalLoop(active) && !ComboListOpen()) return 1;
    return PassOn(code, key, keyData);
  }
  if (hook->m_hWnd != active) return PassOn(code, key, keyData);
  // The flag follows the keyboard: a Ctrl let go while another window had
  // the keys (the dialog that Ctrl+Enter closed, a window without a hook)
  // is let go here too, at the next key of a hooked dialog.
  if (!(GetKeyState(VK_CONTROL) & 0x8000)) g_bCtrlDown = 0;
  if (keyData & (LPARAM{1} << 31)) {
    if (key == VK_CONTROL) g_bCtrlDown = 0;
    if (!(hook->m_bModelessDlg && g_bCtrlDown == 1)) PostMessageA(active, WM_KEYUP, key, keyData);
    return PassOn(code, key, keyData);
  }
  if (key == VK_RETURN) {
    if (composing) return PassOn(code, key, keyData);
  } else if (key == VK_TAB) {
    return PassOn(code, key, keyData);
  } else {
    if (context && !composing && cHook::IsForwardKey(key)) {
      PostKeyDownCopy(active, uimsg::kForwardedKey, key, keyData);
      return PassOn(code, key, keyData);
    }
    if (key == VK_CONTROL) g_bCtrlDown = 1;
  }
  if (!(hook->m_bModelessDlg && g_bCtrlDown == 1)) PostKeyDownCopy(active, WM_KEYDOWN, key, keyData);
  return PassOn(code, key, keyData);
}

void DropHookedKeyDown(const MSG& keyDown) {
  const KeyDownCopy copy = g_lastCopy;
  g_lastCopy = KeyDownCopy{};
  if (!copy.window || copy.key != keyDown.wParam || copy.data != keyDown.lParam) return;
  MSG queued{};
  if (!PeekMessageA(&queued, copy.window, copy.message, copy.message, PM_REMOVE)) return;
  // Another message of that kind was first in the queue: it goes back.
  if (queued.wParam != copy.key || queued.lParam != copy.data)
    PostMessageA(queued.hwnd, queued.message, queued.wParam, queued.lParam);
}

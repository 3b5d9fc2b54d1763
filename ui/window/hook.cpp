#include "ui/window/hook.h"

#include "data/msgbox.h"

int g_bCtrlDown = 0;

namespace {
constexpr char kHookProp[] = "cHook";
constexpr int kHcNoRemove = 3;
int g_bHooked = 0;

// Whether the window is composing input-method text.  The platform keeps
// every window's input context; a composition is pending while the
// composition string is not empty.  Without composition support every
// window has a context with an empty composition.
bool HasInputContext(HWND) { return true; }
bool IsComposing(HWND) { return false; }

LRESULT PassOn(int, WPARAM, LPARAM) { return 0; }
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
  // The thread hook of the platform calls KeyboardHookProc for every key
  // event the thread takes from its queue.
  g_bHooked = 1;
  return 1;
}

void UnhookKeyboard() { g_bHooked = 0; }

int IsKeyboardHooked() { return g_bHooked; }

LRESULT KeyboardHookProc(int code, WPARAM key, LPARAM keyData) {
  if (code < 0 || code == kHcNoRemove) return PassOn(code, key, keyData);
  HWND active = GetActiveWindow();
  auto* hook = active ? reinterpret_cast<cHook*>(GetPropA(active, kHookProp)) : nullptr;
  const bool context = active && HasInputContext(active);
  if (active && !context) DebugErrorBoxF("Err ImmGetContext");
  const bool composing = context && IsComposing(active);
  if (!hook) {
    if (context && !composing && key == VK_ESCAPE) return 1;
    return PassOn(code, key, keyData);
  }
  if (hook->m_hWnd != active) return PassOn(code, key, keyData);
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
      PostMessageA(active, uimsg::kForwardedKey, key, keyData);
      return PassOn(code, key, keyData);
    }
    if (key == VK_CONTROL) g_bCtrlDown = 1;
  }
  if (!(hook->m_bModelessDlg && g_bCtrlDown == 1)) PostMessageA(active, WM_KEYDOWN, key, keyData);
  return PassOn(code, key, keyData);
}

#include "ui/window/wnd_manager.h"

#include "ui/window/wnd_base.h"

// Modeless property sheets and accelerator tables join the manager with the
// platform's sheets and accelerators; until then it offers dialog navigation.
int cWndManager::PreTranslateMessage(MSG* message) {
  for (WND_BASE_CLASS* window : m_vecWnd)
    if (window->m_hWnd && IsDialogMessageA(window->m_hWnd, message)) return 1;
  return 0;
}

void cWndManager::ShowAll(int flag) {
  for (WND_BASE_CLASS* window : m_vecWnd) ShowWindow(window->m_hWnd, flag ? SW_SHOW : SW_HIDE);
}

void cWndManager::EnableAll(int flag) {
  for (WND_BASE_CLASS* window : m_vecWnd) {
    if (flag) window->RemoveStyle(WS_DISABLED);
    else window->AddStyle(WS_DISABLED);
  }
}

int cWndManager::Remove(WND_BASE_CLASS* window) {
  for (auto it = m_vecWnd.begin(); it != m_vecWnd.end(); ++it) {
    if (*it == window) {
      m_vecWnd.erase(it);
      return 1;
    }
  }
  return 0;
}

#include "ui/window/wnd_manager.h"

#include "ui/sheet/prop_sheet.h"
#include "ui/window/hook.h"
#include "ui/window/wnd_base.h"

namespace {
HWND CurrentPage(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessageA(sheet, uimsg::kPsmGetCurrentPageHwnd, 0, 0));
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp: the keys that
// turn a sheet's pages.  A page is a listed modeless dialog too, and its
// dialog navigation would take Ctrl+Tab for a plain Tab.
bool IsPageTurnKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || !(GetKeyState(VK_CONTROL) & 0x8000)) return false;
  return message.wParam == VK_TAB || message.wParam == VK_NEXT || message.wParam == VK_PRIOR;
}

bool IsInside(HWND ancestor, HWND hwnd) { return hwnd && (hwnd == ancestor || IsChild(ancestor, hwnd)); }
}  // namespace

int cWndManager::PreTranslateMessage(MSG* message) {
  // Copies: translating an accelerator runs commands that may open or close
  // windows and sheets.
  const std::vector<WND_BASE_CLASS*> windows = m_vecWnd;
  for (WND_BASE_CLASS* window : windows)
    if (window->TranslateAccelerators(message)) {
      if (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) DropHookedKeyDown(*message);
      return 1;
    }
  for (size_t i = 0; i < m_vecSheet.size(); ++i) {
    const SheetEntry entry = m_vecSheet[i];
    HWND hwnd = entry.sheet->m_hSheetWnd;
    if (!hwnd || CurrentPage(hwnd)) continue;
    // The user closed the sheet: its window goes now and the object with it.
    entry.sheet->DestroySheetWindow();
    entry.release(entry.slot);
    return 1;
  }
  if (message && IsPageTurnKey(*message)) {
    for (const SheetEntry& entry : m_vecSheet) {
      HWND hwnd = entry.sheet->m_hSheetWnd;
      if (hwnd && IsInside(hwnd, message->hwnd) &&
          SendMessageA(hwnd, uimsg::kPsmIsDialogMessage, 0, reinterpret_cast<LPARAM>(message)))
        return 1;
    }
  }
  for (WND_BASE_CLASS* window : m_vecWnd)
    if (window->m_hWnd && IsDialogMessageA(window->m_hWnd, message)) return 1;
  for (const SheetEntry& entry : m_vecSheet) {
    HWND hwnd = entry.sheet->m_hSheetWnd;
    if (hwnd && SendMessageA(hwnd, uimsg::kPsmIsDialogMessage, 0, reinterpret_cast<LPARAM>(message))) return 1;
  }
  return 0;
}

void cWndManager::ShowAll(int flag) {
  for (WND_BASE_CLASS* window : m_vecWnd) ShowWindow(window->m_hWnd, flag ? SW_SHOW : SW_HIDE);
  for (const SheetEntry& entry : m_vecSheet)
    if (entry.sheet->m_hSheetWnd) ShowWindow(entry.sheet->m_hSheetWnd, flag ? SW_SHOW : SW_HIDE);
}

void cWndManager::EnableAll(int flag) {
  for (WND_BASE_CLASS* window : m_vecWnd) {
    if (flag) window->RemoveStyle(WS_DISABLED);
    else window->AddStyle(WS_DISABLED);
  }
  for (const SheetEntry& entry : m_vecSheet) {
    if (!entry.sheet->m_hSheetWnd) continue;
    if (flag) entry.sheet->RemoveStyle(WS_DISABLED);
    else entry.sheet->AddStyle(WS_DISABLED);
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

void cWndManager::RemoveSheet(const cPropSheet* sheet) {
  for (auto it = m_vecSheet.begin(); it != m_vecSheet.end(); ++it) {
    if (it->sheet == sheet) {
      m_vecSheet.erase(it);
      return;
    }
  }
}

#include "platform/win/accel.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/errors.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messaging.h"
#include "platform/win/resource.h"
#include "platform/win/window.h"

namespace {

std::mutex g_mutex;
std::map<HACCEL, std::vector<ACCEL>> g_tables;
std::uintptr_t g_next = 0x5000;  // handles are never reused

HACCEL Store(std::vector<ACCEL> entries) {
  std::lock_guard<std::mutex> lock(g_mutex);
  HACCEL h = reinterpret_cast<HACCEL>(g_next);
  g_next += 4;
  g_tables[h] = std::move(entries);
  return h;
}

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool Matches(const ACCEL& a, const MSG& msg) {
  const BYTE mods = FSHIFT | FCONTROL | FALT;
  if (a.fVirt & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (a.key != (msg.wParam & 0xFFFF)) return false;
    BYTE held = 0;
    if (Held(VK_SHIFT)) held |= FSHIFT;
    if (Held(VK_CONTROL)) held |= FCONTROL;
    if (Held(VK_MENU)) held |= FALT;
    return (a.fVirt & mods) == held;
  }
  if (msg.message == WM_CHAR) return !(a.fVirt & FALT) && a.key == (msg.wParam & 0xFF);
  if (msg.message == WM_SYSCHAR) return (a.fVirt & FALT) && a.key == (msg.wParam & 0xFF);
  return false;
}

// Where a command sits in a menu: the menu holding the item and, for an
// item of a pop-up, the pop-up's parent and position there.
struct CommandPlace {
  HMENU holder = nullptr;
  HMENU parent = nullptr;
  int position = -1;
};

bool FindCommand(HMENU menu, UINT command, CommandPlace* place, int depth = 0) {
  const int count = GetMenuItemCount(menu);
  if (count <= 0 || depth > 16) return false;
  for (int i = 0; i < count; ++i) {
    if (GetSubMenu(menu, i) == nullptr && GetMenuItemID(menu, i) == command) {
      place->holder = menu;
      return true;
    }
  }
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    if (sub != nullptr && FindCommand(sub, command, place, depth + 1)) {
      if (place->parent == nullptr) {
        place->parent = menu;
        place->position = i;
      }
      return true;
    }
  }
  return false;
}

// The command of an accelerator that is an item of the window's menu goes
// as if the menu were opened: the window first hears WM_INITMENU (and
// WM_INITMENUPOPUP for the pop-up holding the item), unless it is disabled
// or the mouse is captured, and the command is sent only if the item is
// enabled then.
bool MenuAllowsCommand(HWND hwnd, WORD command) {
  if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) return true;
  HMENU menu = GetMenu(hwnd);
  CommandPlace place;
  if (menu == nullptr || !FindCommand(menu, command, &place)) return true;
  if (GetCapture() != nullptr || !IsWindowEnabled(hwnd)) return true;
  SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  if (place.parent != nullptr)
    SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(place.holder),
                 MAKELONG(static_cast<WORD>(place.position), FALSE));
  const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
  return state == static_cast<UINT>(-1) || !(state & (MF_GRAYED | MF_DISABLED));
}

}  // namespace

HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR name) {
  std::vector<ACCEL> entries;
  if (!LoadAcceleratorTable(module, name, entries)) {
    if (GetLastError() == 0) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The resource marks its last entry; the table keeps only the flags that
  // mean something to the program.
  for (ACCEL& a : entries) a.fVirt &= FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;
  return Store(std::move(entries));
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Store(std::vector<ACCEL>(entries, entries + count));
}

int CopyAcceleratorTableA(HACCEL table, ACCEL* destination, int count) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_tables.find(table);
  if (it == g_tables.end()) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  const int n = static_cast<int>(it->second.size());
  if (!destination) return n;
  const int copied = std::max(0, std::min(n, count));
  for (int i = 0; i < copied; ++i) destination[i] = it->second[static_cast<size_t>(i)];
  return copied;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_tables.erase(table)) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return FALSE;
  }
  return TRUE;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, const MSG* msg) {
  if (!msg || !IsWindow(hwnd)) return 0;
  WORD command = 0;
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_tables.find(table);
    if (it == g_tables.end()) {
      SetLastError(ERROR_INVALID_ACCEL_HANDLE);
      return 0;
    }
    for (const ACCEL& a : it->second)
      if (Matches(a, *msg)) {
        command = a.cmd;
        found = true;
        break;
      }
  }
  if (!found) return 0;
  // A key an accelerator took is no lone Alt or F10 for the menu bar.
  winmenu::CancelAltTap();
  // A greyed menu item's accelerator takes its key and does nothing.
  if (MenuAllowsCommand(hwnd, command)) SendMessageA(hwnd, WM_COMMAND, MAKELONG(command, 1), 0);
  return 1;
}

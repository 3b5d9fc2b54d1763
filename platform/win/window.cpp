#include "platform/win/window.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/base/errors.h"
#include "platform/thread/threads.h"
#include "platform/win/messaging.h"
#include "platform/win/window_table.h"

namespace wintable {
namespace {

std::mutex g_mutex;
std::map<std::string, std::shared_ptr<WindowClass>> g_classes;  // by lower-case name
ATOM g_nextAtom = 0xC000;
std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> g_windows;
std::uintptr_t g_nextHandle = 0x10000;
std::unordered_map<DWORD, HWND> g_active;  // per thread

std::string Lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A window lives as long as its thread: the windows of a thread that has
// ended are forgotten when next looked up.
std::shared_ptr<Window> FindLocked(HWND hwnd) {
  auto it = g_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == g_windows.end()) return nullptr;
  if (!ThreadHasQueue(it->second->threadId)) {
    g_windows.erase(it);
    return nullptr;
  }
  return it->second;
}

ATOM Register(const std::string& name, std::shared_ptr<WindowClass> cls) {
  if (name.empty() || !cls->proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  const std::string key = Lower(name.c_str());
  if (g_classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  cls->name = name;
  cls->atom = g_nextAtom++;
  g_classes[key] = cls;
  return cls->atom;
}

}  // namespace

std::mutex& Mutex() { return g_mutex; }

std::shared_ptr<Window> Find(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return FindLocked(hwnd);
}

DWORD OwnerThread(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto w = FindLocked(hwnd);
  return w ? w->threadId : 0;
}

LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto w = FindLocked(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

std::vector<HWND> TopLevelWindows() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::map<std::uintptr_t, HWND> ordered;  // creation order
  for (auto& [key, w] : g_windows)
    if (!w->parent && ThreadHasQueue(w->threadId)) ordered[key] = w->hwnd;
  std::vector<HWND> out;
  for (auto& [key, h] : ordered) out.push_back(h);
  return out;
}

}  // namespace wintable

using wintable::Window;
using wintable::WindowClass;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->clsExtra = wc->cbClsExtra;
  cls->wndExtra = wc->cbWndExtra < 0 ? 0 : wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  cls->menuName = wc->lpszMenuName ? wc->lpszMenuName : "";
  return wintable::Register(wc->lpszClassName, cls);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSA plain{wc->style,         wc->lpfnWndProc, wc->cbClsExtra,    wc->cbWndExtra,
                  wc->hInstance,     wc->hIcon,       wc->hCursor,       wc->hbrBackground,
                  wc->lpszMenuName,  wc->lpszClassName};
  return RegisterClassA(&plain);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto it = wintable::g_classes.find(wintable::Lower(className));
  if (it == wintable::g_classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (auto& [key, w] : wintable::g_windows) {
    if (w->cls == it->second) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  }
  wintable::g_classes.erase(it);
  return TRUE;
}

namespace {
// Removes a window from the table; the caller has sent its last messages.
void Forget(HWND hwnd, DWORD threadId) {
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    wintable::g_windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
    auto it = wintable::g_active.find(threadId);
    if (it != wintable::g_active.end() && it->second == hwnd) wintable::g_active.erase(it);
  }
  msgqueue::DropWindowMessages(threadId, hwnd);
}
}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  auto w = std::make_shared<Window>();
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    auto it = wintable::g_classes.find(wintable::Lower(className));
    if (it == wintable::g_classes.end()) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (parent && !wintable::FindLocked(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    w->cls = it->second;
    w->proc = w->cls->proc;
    w->threadId = GetCurrentThreadId();
    w->parent = parent;
    w->style = style;
    w->exStyle = exStyle;
    w->title = windowName ? windowName : "";
    const int left = x == CW_USEDEFAULT ? 0 : x;
    const int top = y == CW_USEDEFAULT ? 0 : y;
    const int cx = width == CW_USEDEFAULT ? 0 : width;
    const int cy = height == CW_USEDEFAULT ? 0 : height;
    w->rect = RECT{left, top, left + cx, top + cy};
    w->menu = menu;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(w->cls->wndExtra), 0);
    wintable::g_nextHandle += 4;
    w->hwnd = reinterpret_cast<HWND>(wintable::g_nextHandle);
    wintable::g_windows[wintable::g_nextHandle] = w;
  }
  const HWND hwnd = w->hwnd;
  CREATESTRUCTA cs{param,  instance,
                   menu,   parent,
                   static_cast<int>(w->rect.bottom - w->rect.top),
                   static_cast<int>(w->rect.right - w->rect.left),
                   static_cast<int>(w->rect.top),
                   static_cast<int>(w->rect.left),
                   static_cast<LONG>(style),
                   windowName, className, exStyle};
  const LPARAM lp = reinterpret_cast<LPARAM>(&cs);
  if (!wintable::Deliver(hwnd, WM_NCCREATE, 0, lp)) {
    if (IsWindow(hwnd)) {
      wintable::Deliver(hwnd, WM_NCDESTROY, 0, 0);
      Forget(hwnd, w->threadId);
    }
    return nullptr;
  }
  if (wintable::Deliver(hwnd, WM_CREATE, 0, lp) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> children;
  DWORD threadId = 0;
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    auto w = wintable::FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;
    w->destroying = true;
    threadId = w->threadId;
    auto it = wintable::g_active.find(threadId);
    if (it != wintable::g_active.end() && it->second == hwnd) wintable::g_active.erase(it);
  }
  wintable::Deliver(hwnd, WM_DESTROY, 0, 0);
  {
    std::lock_guard<std::mutex> lock(wintable::g_mutex);
    std::map<std::uintptr_t, HWND> ordered;
    for (auto& [key, w] : wintable::g_windows)
      if (w->parent == hwnd) ordered[key] = w->hwnd;
    for (auto& [key, h] : ordered) children.push_back(h);
  }
  for (HWND child : children) DestroyWindow(child);
  wintable::Deliver(hwnd, WM_NCDESTROY, 0, 0);
  Forget(hwnd, threadId);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return hwnd && wintable::Find(hwnd) ? TRUE : FALSE; }

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent);
    case GWLP_ID:
      return reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default:
      break;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  LONG_PTR value;
  std::memcpy(&value, w->extra.data() + index, sizeof(value));
  return value;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->parent);
      w->parent = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      old = reinterpret_cast<LONG_PTR>(w->menu);
      w->menu = reinterpret_cast<HMENU>(value);
      return old;
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      break;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(&old, w->extra.data() + index, sizeof(old));
  std::memcpy(w->extra.data() + index, &value, sizeof(value));
  return old;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  const DWORD thread = wintable::OwnerThread(hwnd);
  if (processId) *processId = thread ? static_cast<DWORD>(getpid()) : 0;
  return thread;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  const std::string cls = className ? wintable::Lower(className) : std::string();
  std::map<std::uintptr_t, HWND> ordered;
  for (auto& [key, w] : wintable::g_windows) {
    if (w->parent || w->destroying || !ThreadHasQueue(w->threadId)) continue;
    if (className && wintable::Lower(w->cls->name.c_str()) != cls) continue;
    if (windowName && w->title != windowName) continue;
    ordered[key] = w->hwnd;
  }
  return ordered.empty() ? nullptr : ordered.begin()->second;
}

HWND GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto w = wintable::FindLocked(hwnd);
  return w ? w->parent : nullptr;
}

HWND GetActiveWindow() {
  const DWORD self = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  auto it = wintable::g_active.find(self);
  return it == wintable::g_active.end() ? nullptr : it->second;
}

HWND SetActiveWindow(HWND hwnd) {
  const DWORD self = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(wintable::g_mutex);
  if (hwnd) {
    auto w = wintable::FindLocked(hwnd);
    if (!w || w->threadId != self) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  auto it = wintable::g_active.find(self);
  HWND previous = it == wintable::g_active.end() ? nullptr : it->second;
  if (hwnd)
    wintable::g_active[self] = hwnd;
  else
    wintable::g_active.erase(self);
  return previous;
}

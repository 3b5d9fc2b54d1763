/*
 * Keeps one process-wide list of keyboard hooks, newest first, guarded by a mutex, and runs them
 * as a chain. SetWindowsHookExA checks its arguments and puts a hook with a new handle at the
 * front. KeyboardHooksSwallow calls the first hook that serves the calling thread, and each hook's
 * CallNextHookEx finds the next one after its own handle. PostInputMessage queues desktop input to
 * the window's owning thread along with the current key state.
 */
#include "platform/win/hooks.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/base/errors.h"
#include "platform/thread/threads.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

struct Hook {
  HHOOK handle;
  DWORD thread;  // 0: every thread
  HOOKPROC proc;
};

std::mutex g_mutex;
std::vector<Hook> g_hooks;  // newest first
std::uintptr_t g_next = 0x7000;

bool Applies(const Hook& h, DWORD thread) { return h.thread == 0 || h.thread == thread; }

// The first hook after `after` (nullptr: the first of all) that serves the
// thread.
bool NextHook(HHOOK after, DWORD thread, Hook* out) {
  // The matching hook is copied out under the lock and its procedure is called only after the lock
  // is released, so a procedure can call CallNextHookEx without locking the mutex a second time.
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_hooks.begin();
  if (after) {
    it = std::find_if(g_hooks.begin(), g_hooks.end(), [&](const Hook& h) { return h.handle == after; });
    // A handle that is no longer listed, for example one unhooked during the chain, ends the
    // chain, and CallNextHookEx then answers 0.
    if (it == g_hooks.end()) return false;
    ++it;
  }
  for (; it != g_hooks.end(); ++it)
    if (Applies(*it, thread)) {
      *out = *it;
      return true;
    }
  return false;
}

bool IsKeyMessage(UINT m) {
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

}  // namespace

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
  if (idHook != WH_KEYBOARD) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return nullptr;
  }
  if (threadId == 0 && !module) {
    SetLastError(ERROR_HOOK_NEEDS_HMOD);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  HHOOK h = reinterpret_cast<HHOOK>(g_next);
  g_next += 4;
  // Inserting at the front makes the newest hook the first one called.
  g_hooks.insert(g_hooks.begin(), Hook{h, threadId, proc});
  return h;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  Hook next{};
  if (!NextHook(hook, GetCurrentThreadId(), &next)) return 0;
  return next.proc(code, wParam, lParam);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = std::find_if(g_hooks.begin(), g_hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == g_hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  g_hooks.erase(it);
  return TRUE;
}

namespace winhooks {

BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD owner = GetWindowThreadProcessId(hwnd, nullptr);
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  // An owner of 0 means there is no such window, so the post fails with an invalid-handle error.
  if (!owner || !msgqueue::Post(owner, m, wininput::NoteInputState())) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

bool KeyboardHooksSwallow(const MSG& msg, bool removed) {
  if (!IsKeyMessage(msg.message)) return false;
  Hook first{};
  if (!NextHook(nullptr, GetCurrentThreadId(), &first)) return false;
  const LRESULT r = first.proc(removed ? HC_ACTION : HC_NOREMOVE, msg.wParam, msg.lParam);
  // A nonzero answer swallows the key only when it was removed; an HC_NOREMOVE look never drops
  // it.
  return removed && r != 0;
}

}  // namespace winhooks

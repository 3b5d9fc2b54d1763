#include "platform/win/messaging.h"

#include <atomic>

#include "platform/base/errors.h"
#include "platform/thread/threads.h"
#include "platform/win/window.h"
#include "platform/win/window_table.h"

namespace {
std::atomic<bool> g_inlineSends{false};

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

bool Matches(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (hwnd == kThreadMessagesOnly) {
    if (m.hwnd) return false;
  } else if (hwnd && m.hwnd != hwnd) {
    return false;
  }
  if (filterMin == 0 && filterMax == 0) return true;
  return m.message >= filterMin && m.message <= filterMax;
}
}  // namespace

void SetInlineSends(bool inlineSends) { g_inlineSends.store(inlineSends); }
bool GetInlineSends() { return g_inlineSends.load(); }

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  ThreadSafePoint();
  MSG m{};
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  if (!msgqueue::Post(threadId, m)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
  ThreadSafePoint();
  if (hwnd == HWND_BROADCAST) {
    for (HWND top : wintable::TopLevelWindows()) PostMessageA(top, message, wParam, lParam);
    return TRUE;
  }
  const DWORD owner = wintable::OwnerThread(hwnd);
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  if (!owner || !msgqueue::Post(owner, m)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ThreadSafePoint();
  const DWORD owner = wintable::OwnerThread(hwnd);
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (owner == GetCurrentThreadId() || g_inlineSends.load())
    return wintable::Deliver(hwnd, message, wParam, lParam);
  return msgqueue::Call(owner, [=] { return wintable::Deliver(hwnd, message, wParam, lParam); });
}

BOOL SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ThreadSafePoint();
  const DWORD owner = wintable::OwnerThread(hwnd);
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (owner == GetCurrentThreadId() || g_inlineSends.load()) {
    wintable::Deliver(hwnd, message, wParam, lParam);
    return TRUE;
  }
  return msgqueue::CallAsync(owner, [=] { wintable::Deliver(hwnd, message, wParam, lParam); })
             ? TRUE
             : FALSE;
}

void PostQuitMessage(int exitCode) { msgqueue::PostQuit(exitCode); }

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  ThreadSafePoint();
  msgqueue::PumpEvents();
  msgqueue::ServeCalls();
  const bool found = msgqueue::Take(
      msg, [&](const MSG& m) { return Matches(m, hwnd, filterMin, filterMax); },
      (removeFlags & PM_REMOVE) != 0);
  return found ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (hwnd && hwnd != kThreadMessagesOnly && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  MSG local{};
  MSG* out = msg ? msg : &local;
  for (;;) {
    ThreadSafePoint();
    msgqueue::PumpEvents();
    msgqueue::ServeCalls();
    if (msgqueue::Take(
            out, [&](const MSG& m) { return Matches(m, hwnd, filterMin, filterMax); }, true))
      return out->message == WM_QUIT ? FALSE : TRUE;
    msgqueue::WaitForNew(0xFFFFFFFF);
  }
}

BOOL WaitMessage() {
  ThreadSafePoint();
  msgqueue::WaitForNew(0xFFFFFFFF);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  ThreadSafePoint();
  if (!msg || !msg->hwnd) return 0;
  return wintable::Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
}

bool RunModalLoop(const std::function<bool()>& finished) {
  MSG msg{};
  while (!finished()) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    msgqueue::WaitForNew(1);
  }
  return true;
}

#include "platform/win/messaging.h"

#include <atomic>

#include "platform/base/errors.h"
#include "platform/thread/clock.h"
#include "platform/thread/threads.h"
#include "platform/win/hooks.h"
#include "platform/win/host_input.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/timers.h"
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

thread_local std::function<bool()> t_idleHook;

// Runs the thread's idle hook (a test script) once; true when it did work.
// The hook may run again inside what it does (a modal loop it opened).
bool RunIdleHook() {
  if (!t_idleHook) return false;
  std::function<bool()> hook = t_idleHook;
  return hook();
}

// After the posted messages: WM_PAINT of windows with an update area, then
// WM_TIMER of due timers (neither is ever in the queue itself).
// A key of the desktop's input goes through the thread's keyboard hooks
// first; a swallowed key is gone and the next message is looked for.  Taking
// a message of the desktop's input moves the key state GetKeyState answers
// with to the keys as they were when it was made.
bool TakeMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
  for (;;) {
    std::uint64_t input = 0;
    if (!msgqueue::Take(
            msg, [&](const MSG& m) { return Matches(m, hwnd, filterMin, filterMax); }, remove,
            &input))
      break;
    // The keys are as they were when the desktop's input made the message.
    if (input && remove) {
      wininput::InputTaken(input);
      HostInputTaken(msg);
    }
    if (input && winhooks::KeyboardHooksSwallow(*msg, remove)) continue;
    return true;
  }
  if (winpaint::TakePaint(msg, hwnd, filterMin, filterMax)) return true;
  return wintimers::TakeDue(msg, hwnd, filterMin, filterMax, remove);
}

// The longest wait before something made up (a timer) can be due.
DWORD WaitLimit() {
  const DWORD next = wintimers::MsUntilNext();
  if (next == 0xFFFFFFFF) return 0xFFFFFFFF;
  // Under the virtual clock the time moves only when told; look again soon.
  return IsVirtualClock() ? std::min<DWORD>(next, 10) : next;
}
}  // namespace

void SetThreadIdleHook(std::function<bool()> hook) { t_idleHook = std::move(hook); }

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
  MSG local{};
  MSG* out = msg ? msg : &local;
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  if (TakeMessage(out, hwnd, filterMin, filterMax, remove)) return TRUE;
  if (RunIdleHook() && TakeMessage(out, hwnd, filterMin, filterMax, remove)) return TRUE;
  return FALSE;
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
    if (TakeMessage(out, hwnd, filterMin, filterMax, true))
      return out->message == WM_QUIT ? FALSE : TRUE;
    if (RunIdleHook()) continue;
    msgqueue::WaitForNew(WaitLimit());
  }
}

BOOL WaitMessage() {
  ThreadSafePoint();
  if (winpaint::ThreadNeedsPaint() || wintimers::MsUntilNext() == 0) return TRUE;
  if (RunIdleHook()) return TRUE;
  msgqueue::WaitForNew(WaitLimit());
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  ThreadSafePoint();
  if (!msg) return 0;
  // A WM_TIMER carrying a procedure that SetTimer was given calls it (any
  // other value is not called: a posted WM_TIMER cannot run code).
  if (msg->message == WM_TIMER && msg->lParam &&
      wintimers::IsTimerProc(msg->hwnd, msg->wParam, msg->lParam)) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (msg->message == WM_PAINT) {
    winpaint::BeforeDispatch(msg->hwnd);
    const LRESULT r = wintable::Deliver(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
    winpaint::AfterDispatch(msg->hwnd);
    return r;
  }
  return wintable::Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN: {
      const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
      const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
      int ch = 0;
      switch (msg->wParam) {
        case VK_RETURN:
          ch = ctrl ? 0x0A : 0x0D;
          break;
        case VK_BACK:
          ch = ctrl ? 0x7F : 0x08;
          break;
        case VK_TAB:
          ch = ctrl ? 0 : 0x09;
          break;
        case VK_ESCAPE:
          ch = 0x1B;
          break;
        default:
          if (ctrl && !alt && msg->wParam >= 'A' && msg->wParam <= 'Z')
            ch = static_cast<int>(msg->wParam - 'A' + 1);
          break;
      }
      if (ch && msg->hwnd) PostMessageA(msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg->lParam);
      return TRUE;
    }
    case WM_SYSKEYDOWN: {
      // A letter or digit with Alt: WM_SYSCHAR (mnemonics of menu bars and
      // dialogs).
      const UINT vk = static_cast<UINT>(msg->wParam);
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      int ch = 0;
      if (vk >= 'A' && vk <= 'Z') ch = shift ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
      if (vk >= '0' && vk <= '9') ch = static_cast<int>(vk);
      if (ch && (msg->lParam & KF_ALTDOWN_BIT) && msg->hwnd)
        PostMessageA(msg->hwnd, WM_SYSCHAR, static_cast<WPARAM>(ch), msg->lParam);
      return TRUE;
    }
    case WM_KEYUP:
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
    // PeekMessage may have run the idle hook, and what it did may have
    // ended the loop.
    if (finished()) break;
    if (!RunIdleHook()) msgqueue::WaitForNew(1);
  }
  return true;
}

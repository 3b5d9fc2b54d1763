/*
 * Keeps the timers of all threads in one mutex-guarded list. SetTimer and KillTimer edit it from
 * any thread, while TakeDue, MsUntilNext and IsTimerProc act for the calling thread only. Due
 * times are absolute timeGetTime values compared by signed difference, so they survive the clock
 * wrapping. TakeDue hands out the earliest due timer and, when removing it, makes it due one
 * interval after now.
 */
#include "platform/win/timers.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/base/errors.h"
#include "platform/thread/clock.h"
#include "platform/thread/threads.h"
#include "platform/win/window.h"
#include "platform/win/window_table.h"

namespace {

// `thread` is the thread whose message functions take the timer; `hwnd` is null for a thread
// timer; `due` is an absolute clock value.
struct Timer {
  DWORD thread;
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  DWORD due;
};

std::mutex g_mutex;
std::vector<Timer> g_timers;
// Thread timer ids are taken by pre-increment, so the first one is 0x7F01; they are never reused.
UINT_PTR g_nextId = 0x7F00;

// Whether `due` has come at `now` (the clock wraps after 49.7 days).
bool IsDue(DWORD due, DWORD now) { return static_cast<std::int32_t>(now - due) >= 0; }

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    // A window timer belongs to the thread owning the window, which need not be the caller.
    thread = wintable::OwnerThread(hwnd);
    if (!thread) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  // Intervals below 10 ms are raised to 10 ms, as on the original platform.
  elapse = std::max<UINT>(elapse, 10);
  std::lock_guard<std::mutex> lock(g_mutex);
  // A thread timer always gets a fresh id; the `id` passed in is ignored.
  if (!hwnd) id = ++g_nextId;
  const DWORD due = timeGetTime() + elapse;
  // A timer with the same window and id (and, without a window, the same thread) is replaced in
  // place, and its due time restarts from now.
  for (Timer& t : g_timers)
    if (t.hwnd == hwnd && t.id == id && (hwnd || t.thread == thread)) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = due;
      return hwnd ? 1 : id;
    }
  g_timers.push_back(Timer{thread, hwnd, id, elapse, proc, due});
  // A new window timer with id 0 returns 1, so 0 keeps meaning failure.
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = std::find_if(g_timers.begin(), g_timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == g_timers.end()) return FALSE;
  g_timers.erase(it);
  return TRUE;
}

namespace wintimers {

bool TakeDue(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
  // A filter of 0 to 0 accepts everything; otherwise WM_TIMER must lie inside it.
  if (!(filterMin == 0 && filterMax == 0) && (WM_TIMER < filterMin || WM_TIMER > filterMax))
    return false;
  // As with PeekMessage: -1 takes only thread timers, null takes every timer of the thread, and
  // any other handle takes only that window's timers.
  const HWND threadOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
  const DWORD self = GetCurrentThreadId();
  const DWORD now = timeGetTime();
  std::lock_guard<std::mutex> lock(g_mutex);
  Timer* best = nullptr;
  for (Timer& t : g_timers) {
    if (t.thread != self || !IsDue(t.due, now)) continue;
    if (hwnd == threadOnly ? t.hwnd != nullptr : (hwnd && t.hwnd != hwnd)) continue;
    // The earliest due time wins, by signed difference so the comparison holds across the clock
    // wrap.
    if (!best || static_cast<std::int32_t>(t.due - best->due) < 0) best = &t;
  }
  if (!best) return false;
  if (out) {
    *out = MSG{};
    out->hwnd = best->hwnd;
    out->message = WM_TIMER;
    out->wParam = best->id;
    // lParam carries the timer procedure so that dispatching can call it.
    out->lParam = reinterpret_cast<LPARAM>(best->proc);
    out->time = now;
  }
  // A peek without removing leaves the timer due. Removing makes it due `elapse` after now, so
  // with a 100 ms timer taken 350 ms late the next one comes 100 ms later, not at once.
  if (remove) best->due = now + best->elapse;
  return true;
}

DWORD MsUntilNext() {
  const DWORD self = GetCurrentThreadId();
  const DWORD now = timeGetTime();
  std::lock_guard<std::mutex> lock(g_mutex);
  DWORD best = INFINITE;
  for (const Timer& t : g_timers) {
    if (t.thread != self) continue;
    const std::int32_t left = static_cast<std::int32_t>(t.due - now);
    // Overdue timers count as 0 ms left.
    const DWORD ms = left <= 0 ? 0 : static_cast<DWORD>(left);
    best = std::min(best, ms);
  }
  return best;
}

bool IsTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc) {
  if (!proc) return false;
  const DWORD self = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const Timer& t : g_timers)
    if (t.hwnd == hwnd && t.id == id && (hwnd || t.thread == self) &&
        reinterpret_cast<LPARAM>(t.proc) == proc)
      return true;
  return false;
}

void DropWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Removes every timer of the window, whichever thread set it.
  g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                 g_timers.end());
}

}  // namespace wintimers

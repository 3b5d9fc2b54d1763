/*
 * Keeps the program kind, the top-level window and an optional close handler in atomics so any
 * thread may read or set them. RequestProgramClose counts each request before handing it to the
 * installed handler or, without one, closing g_hWnd itself.
 */
#include "data/program.h"

#include "data/log.h"
#include "platform/thread/threads.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"

std::atomic<HWND> g_hWnd{nullptr};

namespace {
std::atomic<ProgramKind> g_kind{ProgramKind::Editor};
std::atomic<CloseRequestHandler> g_closeHandler{nullptr};
std::atomic<int> g_closeRequests{0};

void PostCloseTo(HWND window) {
  // A null window falls back to g_hWnd; with neither, nothing is posted.
  if (!window) window = g_hWnd.load();
  if (window) PostMessageA(window, WM_CLOSE, 0, 0);
}

// Destroys the window on the thread that owns it.
void DestroyOnOwnerThread(HWND window) {
  const DWORD owner = GetWindowThreadProcessId(window, nullptr);
  // Zero means the handle no longer names a window, so there is nothing to destroy.
  if (!owner) return;
  if (owner == GetCurrentThreadId()) {
    DestroyWindow(window);
  } else {
    msgqueue::CallAsync(owner, [window] { DestroyWindow(window); });
  }
}
}  // namespace

ProgramKind GetProgramKind() { return g_kind.load(); }
void SetProgramKind(ProgramKind kind) { g_kind.store(kind); }

void SetProgramWindow(HWND window) {
  g_hWnd.store(window);
  SetPostCloseHandler(window ? &PostCloseTo : nullptr);
}

void SetCloseRequestHandler(CloseRequestHandler handler) { g_closeHandler.store(handler); }

void RequestProgramClose(CloseReason reason) {
  g_closeRequests.fetch_add(1);
  if (CloseRequestHandler h = g_closeHandler.load()) {
    h(reason);
    return;
  }
  const HWND window = g_hWnd.load();
  if (!window) return;
  if (GetProgramKind() == ProgramKind::Editor && reason == CloseReason::CheckedAccess)
    DestroyOnOwnerThread(window);
  else
    PostMessageA(window, WM_CLOSE, 0, 0);
}

int GetCloseRequestCount() { return g_closeRequests.load(); }

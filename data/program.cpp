#include "data/program.h"

#include <atomic>

namespace {
std::atomic<ProgramKind> g_kind{ProgramKind::Editor};
std::atomic<CloseRequestHandler> g_closeHandler{nullptr};
std::atomic<int> g_closeRequests{0};
}  // namespace

ProgramKind GetProgramKind() { return g_kind.load(); }
void SetProgramKind(ProgramKind kind) { g_kind.store(kind); }

void SetCloseRequestHandler(CloseRequestHandler handler) { g_closeHandler.store(handler); }

void RequestProgramClose(CloseReason reason) {
  g_closeRequests.fetch_add(1);
  if (CloseRequestHandler h = g_closeHandler.load()) h(reason);
}

int GetCloseRequestCount() { return g_closeRequests.load(); }

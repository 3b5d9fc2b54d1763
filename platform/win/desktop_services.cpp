/*
 * One atomic pointer holds the installed services; any thread may read or replace it.
 */
#include "platform/win/desktop_services.h"

#include <atomic>

namespace {
std::atomic<DesktopServices*> g_services{nullptr};
}  // namespace

DesktopServices* GetDesktopServices() { return g_services.load(); }

void SetDesktopServices(DesktopServices* services) { g_services.store(services); }

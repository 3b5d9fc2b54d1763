/*
 * Holds the installed play shell and falls back to a default one, whose replay set-up seeds from
 * the clock.
 */
#include "play/play_shell.h"

#include "platform/thread/clock.h"

namespace {

cPlayShell g_NoShell;
// Null means no shell was installed, so PlayShell hands out g_NoShell.
cPlayShell* g_lpShell = nullptr;

}  // namespace

std::uint32_t cPlayShell::ReplaySetup() { return timeGetTime(); }

void SetPlayShell(cPlayShell* shell) { g_lpShell = shell; }
cPlayShell& PlayShell() { return g_lpShell ? *g_lpShell : g_NoShell; }

// The command host in use: the one installed, else the default host (the
// play scene's, which it makes the default when it is made), else a host
// that does nothing.
#include "runtime/cmd_host.h"

#include <string>

namespace {

cCmdHost g_NoHost;
cCmdHost* g_lpDefaultHost = nullptr;
cCmdHost* g_lpHost = nullptr;

}  // namespace

void SetCmdHost(cCmdHost* host) { g_lpHost = host; }
void SetDefaultCmdHost(cCmdHost* host) { g_lpDefaultHost = host; }
cCmdHost& CmdHost() { return g_lpHost ? *g_lpHost : g_lpDefaultHost ? *g_lpDefaultHost : g_NoHost; }

bool IsProjectRelativePath(const char* path) {
  if (!path || !*path) return false;
  const std::string p = path;
  if (p[0] == '\\' || p[0] == '/') return false;
  if (p.size() >= 2 && p[1] == ':') return false;  // a drive
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find_first_of("\\/", start);
    if (end == std::string::npos) end = p.size();
    if (end - start == 2 && p.compare(start, 2, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

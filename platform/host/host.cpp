#include "platform/host/host.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/host/headless_host.h"
#include "platform/host/sdl_host.h"

namespace {
std::mutex g_hostMutex;
std::unique_ptr<Host> g_host;

bool DisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<Host> MakeHost(HostKind kind) {
  if (kind == HostKind::Auto) kind = ChosenHostKind();
  if (kind == HostKind::Sdl2) {
    std::unique_ptr<Host> sdl = SdlHost::Create();
    if (sdl) return sdl;
  }
  return std::make_unique<HeadlessHost>();
}
}  // namespace

HostKind ChosenHostKind() {
  const char* forced = std::getenv("MIRELUNE_HOST");
  if (forced && std::strcmp(forced, "headless") == 0) return HostKind::Headless;
  if (forced && std::strcmp(forced, "sdl2") == 0) return HostKind::Sdl2;
  return DisplayNamed() ? HostKind::Sdl2 : HostKind::Headless;
}

Host& GetHost() {
  std::lock_guard<std::mutex> lock(g_hostMutex);
  if (!g_host) g_host = MakeHost(HostKind::Auto);
  return *g_host;
}

HostKind InitHost(HostKind kind) {
  std::lock_guard<std::mutex> lock(g_hostMutex);
  g_host.reset();
  g_host = MakeHost(kind);
  return std::strcmp(g_host->Name(), "sdl2") == 0 ? HostKind::Sdl2 : HostKind::Headless;
}

void SetHost(std::unique_ptr<Host> host) {
  std::unique_ptr<Host> old;
  {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    old = std::move(g_host);
    g_host = std::move(host);
  }
}

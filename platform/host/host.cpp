#include "platform/host/host.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/audio/mixer.h"
#include "platform/gfx/display.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/thread/threads.h"
#include "platform/win/window_display.h"

HostBackend::HostBackend() : m_uiThread(GetCurrentThreadId()) {}

namespace {
std::recursive_mutex g_hostMutex;
// The installed backend.  Never destroyed: a process that ends with its
// host still installed (an exit from a library's error handler) leaves the
// desktop's windows and connection to the desktop, instead of taking them
// down from the exit handlers, in the middle of whatever the library was
// doing and after the threads' records are gone.
std::unique_ptr<HostBackend>& TheHost() {
  static auto* host = new std::unique_ptr<HostBackend>();
  return *host;
}
HostBackend* g_pumpHost = nullptr;  // the installed backend when it has a pump

void PumpInstalled();

bool DisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// What InitHost found: whether it ended without the desktop nobody asked it
// to go without, and the display named then.
bool g_lacksDisplay = false;
std::string g_namedDisplay;

std::unique_ptr<HostBackend> ChooseBackend() {
  const char* forced = std::getenv("MIRELUNE_HOST");
  const bool headlessAsked = forced && std::strcmp(forced, "headless") == 0;
  bool wantSdl = DisplayNamed();
  if (headlessAsked) wantSdl = false;
  if (forced && std::strcmp(forced, "sdl2") == 0) wantSdl = true;
  if (wantSdl) {
    if (std::unique_ptr<HostBackend> sdl = SdlBackend::Create()) return sdl;
  }
  g_lacksDisplay = !headlessAsked;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  g_namedDisplay = (x11 && *x11) ? x11 : (wayland && *wayland) ? wayland : "";
  return std::make_unique<HeadlessBackend>();
}
}  // namespace

// The one place that lends a backend's parts to the platform and takes them
// back.
class HostInstaller {
 public:
  static void Install(HostBackend& host) {
    SetWindowDisplay(host.MakeWindowDisplay());
    SetGfxDisplay(host.MakeGfxDisplay());
    SetAudioOutputFactory([&host] { return host.OpenAudioOutput(); });
    SetDesktopServices(&host);
    if (host.HasEventPump()) {
      g_pumpHost = &host;
      msgqueue::SetEventPump(host.m_uiThread, &PumpInstalled);
    }
    host.Installed();
  }
  static void Remove(HostBackend& host) {
    host.Removing();
    if (g_pumpHost == &host) {
      msgqueue::SetEventPump(0, nullptr);
      g_pumpHost = nullptr;
    }
    SetDesktopServices(nullptr);
    SetAudioOutputFactory(nullptr);
    SetGfxDisplay(nullptr);
    SetWindowDisplay(nullptr);
  }
  static void Pump(HostBackend& host) { host.PumpEvents(); }
};

namespace {
void PumpInstalled() {
  if (HostBackend* host = g_pumpHost) HostInstaller::Pump(*host);
}
}  // namespace

HostBackend& InitHost() {
  std::lock_guard<std::recursive_mutex> lock(g_hostMutex);
  if (!TheHost()) {
    TheHost() = ChooseBackend();
    HostInstaller::Install(*TheHost());
  }
  return *TheHost();
}

void InstallHost(std::unique_ptr<HostBackend> backend) {
  std::lock_guard<std::recursive_mutex> lock(g_hostMutex);
  g_lacksDisplay = false;  // a backend made by the caller is the one it wanted
  if (TheHost()) {
    HostInstaller::Remove(*TheHost());
    TheHost().reset();
  }
  TheHost() = std::move(backend);
  if (TheHost()) HostInstaller::Install(*TheHost());
}

HostBackend& GetHost() {
  std::lock_guard<std::recursive_mutex> lock(g_hostMutex);
  if (TheHost()) return *TheHost();
  return InitHost();
}

bool HostLacksDisplay(std::string* named) {
  std::lock_guard<std::recursive_mutex> lock(g_hostMutex);
  if (named) *named = g_namedDisplay;
  return TheHost() && g_lacksDisplay;
}

bool HostIsInstalled() {
  std::lock_guard<std::recursive_mutex> lock(g_hostMutex);
  return TheHost() != nullptr;
}

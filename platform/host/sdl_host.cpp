/*
 * Implements the host over SDL2 video, with every SDL call kept on the thread that called Create.
 * Methods that touch SDL run their work there directly, or hand it over with msgqueue::Call and
 * return the lambda's result. The HWND-to-window map is the only state other threads read, always
 * under m_mutex. Create registers PumpEvents as that thread's event pump and installs an
 * SdlDisplay, and the destructor undoes both before SDL stops.
 */
#include "platform/host/sdl_host.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/host/sdl_present.h"
#include "platform/thread/threads.h"
#include "platform/win/messagebox.h"
#include "platform/win/messaging.h"

extern char** environ;

namespace {
// Read by PumpCurrentHost, since the pump registered with msgqueue takes no argument; set in
// Create and cleared in the destructor before SDL shuts down.
std::atomic<SdlHost*> g_pumpHost{nullptr};

void PumpCurrentHost() {
  if (SdlHost* host = g_pumpHost.load()) host->PumpEvents();
}

// The button texts of the system's boxes.
const char* ButtonText(int id) {
  // Any id not listed falls back to OK. These texts go through SjisToUtf8 along with the box's own
  // text before SDL sees them.
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "キャンセル";
    case IDABORT: return "中止(A)";
    case IDRETRY: return "再試行(R)";
    case IDIGNORE: return "無視(I)";
    case IDYES: return "はい(Y)";
    case IDNO: return "いいえ(N)";
    case IDTRYAGAIN: return "再実行(T)";
    case IDCONTINUE: return "続行(C)";
    default: return "OK";
  }
}
}  // namespace

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp looks the program up on PATH; a nonzero result means it never started, so no
  // reaper thread is made.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // A detached thread waits on the child so it is reaped when it ends, without the caller
  // blocking.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

SdlHost::SdlHost() { m_uiThread = GetCurrentThreadId(); }

std::unique_ptr<SdlHost> SdlHost::Create() {
  // Keeps SDL from installing its own SIGINT and SIGTERM handlers.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  std::unique_ptr<SdlHost> host(new SdlHost());
  g_pumpHost.store(host.get());
  // g_pumpHost is stored first, so the pump registered here already finds this host.
  msgqueue::SetEventPump(host->m_uiThread, &PumpCurrentHost);
  // Finished frames of the graphics devices are shown in the host's windows.
  SetGfxDisplay(std::make_unique<SdlDisplay>(host.get()));
  return host;
}

SdlHost::~SdlHost() {
  // The display's renderers go before SDL does.
  if (dynamic_cast<SdlDisplay*>(&GetGfxDisplay())) SetGfxDisplay(nullptr);
  msgqueue::SetEventPump(0, nullptr);
  g_pumpHost.store(nullptr);
  // Windows still open are destroyed before the video subsystem stops.
  for (auto& [hwnd, window] : m_windows) SDL_DestroyWindow(window);
  m_windows.clear();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

int SdlHost::ShowMessageBoxHere(const char* text, const char* caption, UINT type) {
  // What other threads sent so far is served before the box takes the thread.
  msgqueue::ServeCalls();
  int ids[3];
  const int count = MessageBoxButtons(type, ids);
  // The default-button bits start at bit 8, so MB_DEFBUTTON2 (0x100) gives index 1; an index past
  // the buttons, such as the third of OK/Cancel, falls back to the first.
  int defaultIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (defaultIndex >= count) defaultIndex = 0;
  SDL_MessageBoxButtonData buttons[3];
  for (int i = 0; i < count; ++i) {
    buttons[i].flags = 0;
    if (i == defaultIndex) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape picks Cancel, the lone OK of a one-button box, or No of Yes/No.
    if (ids[i] == IDCANCEL || (count == 1 && ids[i] == IDOK) ||
        ((type & MB_TYPEMASK) == MB_YESNO && ids[i] == IDNO))
      buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[i].buttonid = ids[i];
    buttons[i].text = ButtonText(ids[i]);
  }
  std::vector<std::string> utf8Buttons;
  for (int i = 0; i < count; ++i) utf8Buttons.push_back(SjisToUtf8(buttons[i].text));
  // The pointers are taken only once the vector is full, so no push_back can move the strings
  // under them.
  for (int i = 0; i < count; ++i) buttons[i].text = utf8Buttons[i].c_str();
  const std::string utf8Text = SjisToUtf8(text);
  const std::string utf8Caption = SjisToUtf8(caption);
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONEXCLAMATION: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = nullptr;
  data.title = utf8Caption.c_str();
  data.message = utf8Text.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int chosen = 0;
  // A box that cannot be shown answers 0, which is no button id.
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return 0;
  // Closing the box without a button is its escape button.
  if (chosen < 0) {
    // The last button flagged for escape wins; with none flagged the answer stays 0.
    chosen = 0;
    for (int i = 0; i < count; ++i)
      if (buttons[i].flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) chosen = ids[i];
  }
  return chosen;
}

int SdlHost::ShowMessageBox(HWND, const char* text, const char* caption, UINT type) {
  if (GetCurrentThreadId() == m_uiThread) return ShowMessageBoxHere(text, caption, type);
  // A null text or caption becomes empty, and both are copied before the work goes to the UI
  // thread.
  const std::string t = text ? text : "";
  const std::string c = caption ? caption : "";
  return static_cast<int>(msgqueue::Call(
      m_uiThread, [&] { return static_cast<LRESULT>(ShowMessageBoxHere(t.c_str(), c.c_str(), type)); }));
}

void SdlHost::Beep(UINT) {
  // SDL has no system sound; the beep stays silent.
}

bool SdlHost::GetScreenSize(int* width, int* height) {
  auto ask = [&]() -> LRESULT {
    SDL_DisplayMode mode{};
    // Asks display 0; on failure the outputs are left untouched and false is returned.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    if (width) *width = mode.w;
    if (height) *height = mode.h;
    return 1;
  };
  if (GetCurrentThreadId() == m_uiThread) return ask() != 0;
  return msgqueue::Call(m_uiThread, ask) != 0;
}

bool SdlHost::OpenFolder(const std::string& hostFolder) {
  return SpawnDetached({"xdg-open", hostFolder});
}

bool SdlHost::OpenWindow(HWND hwnd, const char* title, int width, int height) {
  auto open = [&]() -> LRESULT {
    const std::string utf8 = SjisToUtf8(title ? title : "");
    SDL_Window* window = SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    if (!window) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(hwnd);
    // A second open for the same HWND replaces its window, destroying the old one.
    if (it != m_windows.end()) SDL_DestroyWindow(it->second);
    m_windows[hwnd] = window;
    return 1;
  };
  if (GetCurrentThreadId() == m_uiThread) return open() != 0;
  return msgqueue::Call(m_uiThread, open) != 0;
}

void SdlHost::CloseWindow(HWND hwnd) {
  auto close = [&]() -> LRESULT {
    SDL_Window* window = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto it = m_windows.find(hwnd);
      if (it == m_windows.end()) return 0;
      window = it->second;
      m_windows.erase(it);
    }
    SDL_DestroyWindow(window);
    return 1;
  };
  if (GetCurrentThreadId() == m_uiThread)
    close();
  else
    msgqueue::Call(m_uiThread, close);
}

SDL_Window* SdlHost::NativeWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_windows.find(hwnd);
  return it != m_windows.end() ? it->second : nullptr;
}

bool SdlHost::HasWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_windows.count(hwnd) != 0;
}

void SdlHost::PumpEvents() {
  // Off the UI thread nothing is polled, keeping SDL on its own thread.
  if (GetCurrentThreadId() != m_uiThread) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Only close requests are translated; every other event polled here is dropped.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
      HWND target = nullptr;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [hwnd, window] : m_windows)
          if (SDL_GetWindowID(window) == event.window.windowID) target = hwnd;
      }
      // Posted after the lock is released, to the last HWND whose window ID matched.
      if (target) PostMessageA(target, WM_CLOSE, 0, 0);
    }
  }
}

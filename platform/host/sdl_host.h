// The host with a display, over SDL2.  SDL is called on the host's own thread
// only; message boxes asked for on other threads are carried over to it.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/host.h"

struct SDL_Window;

class SdlHost : public Host {
 public:
  // A host on the calling thread; nullptr when SDL's video cannot start.
  static std::unique_ptr<SdlHost> Create();
  ~SdlHost() override;
  const char* Name() const override { return "sdl2"; }

  int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) override;
  void Beep(UINT type) override;
  bool GetScreenSize(int* width, int* height) override;
  bool OpenFolder(const std::string& hostFolder) override;
  bool OpenWindow(HWND hwnd, const char* title, int width, int height) override;
  void CloseWindow(HWND hwnd) override;
  bool HasWindow(HWND hwnd) override;

  // Turns waiting SDL events into messages (closing a window posts WM_CLOSE).
  void PumpEvents();
  // The SDL window of a window (nullptr when it has none).
  SDL_Window* NativeWindow(HWND hwnd);

 private:
  SdlHost();
  int ShowMessageBoxHere(const char* text, const char* caption, UINT type);

  std::mutex m_mutex;
  std::map<HWND, SDL_Window*> m_windows;
};

// Starts a program with an argument vector (no shell) and reaps it when it
// ends; false when it cannot be started.
bool SpawnDetached(const std::vector<std::string>& argv);

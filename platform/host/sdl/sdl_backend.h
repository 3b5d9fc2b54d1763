// The backend with a desktop, over SDL2: every top-level window is an SDL
// window (sdl_windows.h), frames of the graphics devices are shown in them
// (sdl_present.h), sound goes to SDL's audio device, and the event pump turns
// SDL's events into the window layer's host input (sdl_events.h).  SDL is
// called on the backend's thread only; requests from other threads are
// carried over to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host.h"

class SdlDisplay;
union SDL_Event;
class SdlWindowDisplay;

class SdlBackend : public HostBackend {
 public:
  // A backend on the calling thread; nullptr when SDL's video cannot start.
  static std::unique_ptr<SdlBackend> Create();
  ~SdlBackend() override;

  bool HasDesktop() const override { return true; }
  bool OpenFolder(const std::string& hostFolder) override;

  int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) override;
  void Beep(UINT type) override;
  bool SetClipboardText(const std::string& utf8) override;
  std::string GetClipboardText() override;
  void StartTextInput(HWND top, const RECT& caret) override;
  void StopTextInput() override;

  // The parts while installed (nullptr before).
  SdlWindowDisplay* Windows() const { return m_windows; }
  SdlDisplay* Display() const { return m_display; }

 protected:
  std::unique_ptr<GfxDisplay> MakeGfxDisplay() override;
  std::unique_ptr<WindowDisplay> MakeWindowDisplay() override;
  std::unique_ptr<AudioOutput> OpenAudioOutput() override;
  bool HasEventPump() const override { return true; }
  void PumpEvents() override;
  void Removing() override;

 private:
  SdlBackend();
  template <typename F>
  auto OnUiThread(F&& f) -> decltype(f());
  // Whether the next desktop event, a key, waits for the message of the
  // key before it to be taken.
  bool HoldKey(const SDL_Event& next);
  // What becomes of the next desktop event if it is a key that the library
  // only restates as the keyboard focus leaves or reaches a window (see
  // sdl_backend.cpp): left out, or told with no window (the key state
  // follows it, no message does).
  enum class Restated { No, Dropped, Windowless };
  Restated RestatedKey(const SDL_Event& next);
  // Counts the modifiers the library reports as pressed right after a
  // window's gain of the focus (`gained`, just taken from the queue).
  void NoteRestatedPresses(const SDL_Event& gained);

  SdlWindowDisplay* m_windows = nullptr;
  SdlDisplay* m_display = nullptr;
  std::uint32_t m_holdingSince = 0;  // when a key began to wait (0: none waits)
  // A window's loss of the desktop's focus that left none of the program's
  // windows with it, held for a moment: the focus passing from one of the
  // program's windows to another is reported as a loss, then a gain.
  std::uint32_t m_lossWindow = 0;  // its SDL window id (0: none held)
  std::uint32_t m_lossSince = 0;
  std::vector<int> m_restatedUp;      // modifiers whose restated release was kept back
  // Presses of modifiers the library queued right behind a gain of the
  // focus, still to be taken.
  int m_restatedPresses = 0;
};

// Starts a program with an argument vector (no shell) and reaps it when it
// ends; false when it cannot be started.
bool SpawnDetached(const std::vector<std::string>& argv);

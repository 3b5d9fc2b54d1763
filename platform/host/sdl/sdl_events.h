// SDL events as the window layer's host input (platform/win/host_input.h).
// The translation is a function of the event and of what the backend knows
// about its windows, so that tests can feed it events and see the calls.
#pragma once

#include <SDL_events.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// Where translated input goes: the same calls as platform/win/host_input.h.
class HostInputTarget {
 public:
  virtual ~HostInputTarget() = default;
  virtual void WindowMoved(HWND top, const RECT& client) = 0;
  virtual void WindowCloseRequested(HWND top) = 0;
  virtual void WindowShowChanged(HWND top, int showCommand) = 0;
  virtual void WindowFocus(HWND top, bool gained) = 0;
  virtual void WindowExposed(HWND top) = 0;
  virtual void MouseMove(HWND top, int x, int y) = 0;
  virtual void MouseButton(HWND top, int button, bool down, int x, int y) = 0;
  virtual void MouseWheel(HWND top, int delta, int x, int y) = 0;
  virtual void MouseLeft() = 0;
  virtual void Key(HWND top, UINT vk, UINT scanCode, bool extended, bool down, bool repeat) = 0;
  virtual void Text(HWND top, const char* utf8) = 0;
  virtual void Composition(HWND top, const char* utf8, int cursor) = 0;
  // Files dropped onto the window (host paths); the desktop gives no point.
  virtual void FilesDropped(HWND top, const std::vector<std::string>& hostPaths) {}
  // The desktop took the keyboard or the pointer for a chord of its own, or
  // gave it back.
  virtual void DesktopGrab() = 0;
};

// The target that calls the window layer.
HostInputTarget& WindowLayerInput();

struct SdlEventContext {
  // The top-level window of an SDL window id (nullptr: not one of ours).
  std::function<HWND(Uint32 windowId)> topOf;
  // The client area of a top-level window in screen coordinates, as the
  // desktop's events told it up to the event being translated.
  std::function<RECT(HWND top)> clientOf;
  // Whether the pointer is still over one of the program's windows.
  std::function<bool()> pointerInside;
  // Whether a top-level window never takes the activation: an owned pop-up
  // (a drop-down list, a menu, a tooltip) shown without it.
  std::function<bool(HWND top)> neverActive;
  // The program's top-level window holding the desktop's keyboard now
  // (nullptr: none of the program's).
  std::function<HWND()> keyboardHolder;
};

// Translates one event; events of no window of ours are dropped, and of the
// window system's own messages only those of the desktop's grabs are told
// (sdl_x11.h).  Returns true when the event meant something to the window
// layer.
bool TranslateSdlEvent(const SDL_Event& event, const SdlEventContext& context, HostInputTarget& target);

#include "platform/host/sdl/sdl_events.h"

#include "platform/host/sdl/sdl_keys.h"
#include "platform/host/sdl/sdl_x11.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"

namespace {

class WindowLayerTarget : public HostInputTarget {
 public:
  void WindowMoved(HWND top, const RECT& client) override { HostWindowMoved(top, client); }
  void WindowCloseRequested(HWND top) override { HostWindowCloseRequested(top); }
  void WindowShowChanged(HWND top, int showCommand) override { HostWindowShowChanged(top, showCommand); }
  void WindowFocus(HWND top, bool gained) override { HostWindowFocus(top, gained); }
  void WindowExposed(HWND top) override { HostWindowExposed(top); }
  void MouseMove(HWND top, int x, int y) override { HostMouseMove(top, x, y); }
  void MouseButton(HWND top, int button, bool down, int x, int y) override {
    HostMouseButton(top, button, down, x, y);
  }
  void MouseWheel(HWND top, int delta, int x, int y) override { HostMouseWheel(top, delta, x, y); }
  void MouseLeft() override { HostMouseLeft(); }
  void Key(HWND top, UINT vk, UINT scanCode, bool extended, bool down, bool repeat) override {
    HostKey(top, vk, scanCode, extended, down, repeat);
  }
  void Text(HWND top, const char* utf8) override { HostText(top, utf8); }
  void Composition(HWND top, const char* utf8, int cursor) override { HostComposition(top, utf8, cursor); }
  void FilesDropped(HWND top, const std::vector<std::string>& hostPaths) override {
    HostFilesDropped(top, hostPaths, -1, -1);
  }
  void DesktopGrab() override { HostDesktopGrab(); }
};

// SDL's buttons as the host input's: 1 left, 2 right, 3 middle.
int ButtonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

bool TranslateWindowEvent(const SDL_WindowEvent& e, HWND top, const SdlEventContext& context,
                          HostInputTarget& target) {
  switch (e.event) {
    case SDL_WINDOWEVENT_MOVED: {
      RECT client = context.clientOf ? context.clientOf(top) : RECT{};
      const LONG w = client.right - client.left, h = client.bottom - client.top;
      client = RECT{e.data1, e.data2, e.data1 + w, e.data2 + h};
      target.WindowMoved(top, client);
      return true;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      RECT client = context.clientOf ? context.clientOf(top) : RECT{};
      client.right = client.left + e.data1;
      client.bottom = client.top + e.data2;
      target.WindowMoved(top, client);
      return true;
    }
    case SDL_WINDOWEVENT_CLOSE: target.WindowCloseRequested(top); return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      // A pop-up that never takes the activation is passed by the desktop's
      // focus (a desktop without a window manager gives each window it maps
      // the focus) without a change of activation: its owner stays active.
      // A loss that ends on one of the program's windows is none: the
      // program stays active, and the window that has the focus now is
      // activated by its gain.
      auto neverActive = [&](HWND h) { return context.neverActive && context.neverActive(h); };
      if (neverActive(top)) return false;
      const bool gained = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      if (!gained && context.keyboardHolder && context.keyboardHolder()) return false;
      target.WindowFocus(top, gained);
      return true;
    }
    case SDL_WINDOWEVENT_MINIMIZED: target.WindowShowChanged(top, SW_MINIMIZE); return true;
    case SDL_WINDOWEVENT_MAXIMIZED: target.WindowShowChanged(top, SW_MAXIMIZE); return true;
    case SDL_WINDOWEVENT_RESTORED: target.WindowShowChanged(top, SW_RESTORE); return true;
    case SDL_WINDOWEVENT_EXPOSED: target.WindowExposed(top); return true;
    case SDL_WINDOWEVENT_LEAVE:
      if (context.pointerInside && context.pointerInside()) return false;
      target.MouseLeft();
      return true;
    default: return false;
  }
}

}  // namespace

HostInputTarget& WindowLayerInput() {
  static WindowLayerTarget target;
  return target;
}

bool TranslateSdlEvent(const SDL_Event& event, const SdlEventContext& context, HostInputTarget& target) {
  auto topOf = [&](Uint32 id) -> HWND { return context.topOf ? context.topOf(id) : nullptr; };
  switch (event.type) {
    case SDL_WINDOWEVENT: {
      HWND top = topOf(event.window.windowID);
      return top && TranslateWindowEvent(event.window, top, context, target);
    }
    case SDL_MOUSEMOTION: {
      HWND top = topOf(event.motion.windowID);
      if (!top) return false;
      target.MouseMove(top, event.motion.x, event.motion.y);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND top = topOf(event.button.windowID);
      const int button = ButtonOf(event.button.button);
      if (!top || button == 0) return false;
      target.MouseButton(top, button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      HWND top = topOf(event.wheel.windowID);
      if (!top || event.wheel.y == 0) return false;
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      target.MouseWheel(top, notches * 120, event.wheel.mouseX, event.wheel.mouseY);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A key of a window the program no longer has (one that closed while
      // the key was held: SDL lets go of the keys it held when it loses the
      // keyboard) still moves the key state, with no window to tell.
      HWND top = topOf(event.key.windowID);
      const SdlVirtualKey key =
          SdlScancodeToVirtualKey(event.key.keysym.scancode, (event.key.keysym.mod & KMOD_NUM) != 0);
      if (key.vk == 0) return false;
      target.Key(top, key.vk, key.scanCode, key.extended, event.type == SDL_KEYDOWN, event.key.repeat != 0);
      return true;
    }
    case SDL_TEXTINPUT: {
      HWND top = topOf(event.text.windowID);
      if (!top || event.text.text[0] == '\0') return false;
      target.Text(top, event.text.text);
      return true;
    }
    case SDL_TEXTEDITING: {
      HWND top = topOf(event.edit.windowID);
      if (!top) return false;
      target.Composition(top, event.edit.text, event.edit.start);
      return true;
    }
    case SDL_DROPFILE: {
      // One event per file, each delivered as a drop of its own.
      HWND top = topOf(event.drop.windowID);
      if (!top || !event.drop.file) return false;
      target.FilesDropped(top, {std::string(event.drop.file)});
      return true;
    }
    case SDL_SYSWMEVENT:
      // Whichever of the program's windows it reached: the Alt held across
      // the chord is the program's, wherever its keys go.
      if (!SdlIsDesktopGrab(event.syswm.msg)) return false;
      target.DesktopGrab();
      return true;
    default: return false;
  }
}

// The SDL2 backend's input: SDL scan codes as virtual-key codes with their
// documented values, and SDL events translated into the window layer's
// host input, fed as SDL_Event values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/sdl/sdl_events.h"
#include "platform/host/sdl/sdl_keys.h"

// tests/platform/sdl_x_window.cpp, kept apart from the X headers.
SDL_Event XWindowSystemEvent(const std::string& type, const std::string& mode, bool x11);

namespace {

// Each row gives the virtual key, scan code and extended flag expected for one SDL scan code, all
// read with Num Lock on. Keys that share a virtual key differ only in scan code or flag: Return
// and keypad Enter both give 0x0D and 0x1C, and only keypad Enter is extended. Left and right Ctrl
// both give 0x11 and 0x1D, and only the right one is extended.
TEST(SdlKeys, ScancodesBecomeTheDocumentedVirtualKeys) {
  struct Case {
    SDL_Scancode scancode;
    UINT vk;
    UINT scan;
    bool extended;
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, 0x41, 0x1E, false},           {SDL_SCANCODE_Z, 0x5A, 0x2C, false},
      {SDL_SCANCODE_Q, 0x51, 0x10, false},           {SDL_SCANCODE_1, 0x31, 0x02, false},
      {SDL_SCANCODE_9, 0x39, 0x0A, false},           {SDL_SCANCODE_0, 0x30, 0x0B, false},
      {SDL_SCANCODE_RETURN, 0x0D, 0x1C, false},      {SDL_SCANCODE_KP_ENTER, 0x0D, 0x1C, true},
      {SDL_SCANCODE_ESCAPE, 0x1B, 0x01, false},      {SDL_SCANCODE_SPACE, 0x20, 0x39, false},
      {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E, false},   {SDL_SCANCODE_TAB, 0x09, 0x0F, false},
      {SDL_SCANCODE_LEFT, 0x25, 0x4B, true},         {SDL_SCANCODE_UP, 0x26, 0x48, true},
      {SDL_SCANCODE_RIGHT, 0x27, 0x4D, true},        {SDL_SCANCODE_DOWN, 0x28, 0x50, true},
      {SDL_SCANCODE_INSERT, 0x2D, 0x52, true},       {SDL_SCANCODE_DELETE, 0x2E, 0x53, true},
      {SDL_SCANCODE_HOME, 0x24, 0x47, true},         {SDL_SCANCODE_END, 0x23, 0x4F, true},
      {SDL_SCANCODE_PAGEUP, 0x21, 0x49, true},       {SDL_SCANCODE_PAGEDOWN, 0x22, 0x51, true},
      {SDL_SCANCODE_F1, 0x70, 0x3B, false},          {SDL_SCANCODE_F10, 0x79, 0x44, false},
      {SDL_SCANCODE_F11, 0x7A, 0x57, false},         {SDL_SCANCODE_F12, 0x7B, 0x58, false},
      {SDL_SCANCODE_LSHIFT, 0x10, 0x2A, false},      {SDL_SCANCODE_RSHIFT, 0x10, 0x36, false},
      {SDL_SCANCODE_LCTRL, 0x11, 0x1D, false},       {SDL_SCANCODE_RCTRL, 0x11, 0x1D, true},
      {SDL_SCANCODE_LALT, 0x12, 0x38, false},        {SDL_SCANCODE_RALT, 0x12, 0x38, true},
      {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, false},    {SDL_SCANCODE_PAUSE, 0x13, 0x45, false},
      {SDL_SCANCODE_MINUS, 0xBD, 0x0C, false},       {SDL_SCANCODE_COMMA, 0xBC, 0x33, false},
      {SDL_SCANCODE_PERIOD, 0xBE, 0x34, false},      {SDL_SCANCODE_SLASH, 0xBF, 0x35, false},
      {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27, false},   {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A, false},
      {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37, false}, {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x35, true},
      {SDL_SCANCODE_INTERNATIONAL1, 0xE2, 0x73, false},  // ろ
      {SDL_SCANCODE_INTERNATIONAL3, 0xDC, 0x7D, false},  // ￥
      {SDL_SCANCODE_INTERNATIONAL4, 0x1C, 0x79, false},  // 変換
      {SDL_SCANCODE_INTERNATIONAL5, 0x1D, 0x7B, false},  // 無変換
  };
  // The true argument is Num Lock on. The SDL name of the scan code is streamed into each failure,
  // so a failing row names its key rather than an index into the table.
  for (const Case& c : cases) {
    const SdlVirtualKey key = SdlScancodeToVirtualKey(c.scancode, true);
    EXPECT_EQ(key.vk, c.vk) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(key.scanCode, c.scan) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(key.extended, c.extended) << SDL_GetScancodeName(c.scancode);
  }
  // A key without a code is none.
  EXPECT_EQ(SdlScancodeToVirtualKey(SDL_SCANCODE_AUDIOPLAY, true).vk, 0u);
}

// With Num Lock on, each keypad digit and the period has a virtual key of its own. With it off
// they give the virtual keys of the navigation block: KP_0 gives 0x2D like Insert in the first
// test, and KP_8 gives 0x26 like Up.
TEST(SdlKeys, TheKeypadFollowsNumLock) {
  struct Case {
    SDL_Scancode scancode;
    UINT withNumLock;
    UINT without;
  };
  const Case cases[] = {{SDL_SCANCODE_KP_0, 0x60, 0x2D}, {SDL_SCANCODE_KP_1, 0x61, 0x23},
                        {SDL_SCANCODE_KP_2, 0x62, 0x28}, {SDL_SCANCODE_KP_5, 0x65, 0x0C},
                        {SDL_SCANCODE_KP_8, 0x68, 0x26}, {SDL_SCANCODE_KP_9, 0x69, 0x21},
                        {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E}};
  for (const Case& c : cases) {
    EXPECT_EQ(SdlScancodeToVirtualKey(c.scancode, true).vk, c.withNumLock) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(SdlScancodeToVirtualKey(c.scancode, false).vk, c.without) << SDL_GetScancodeName(c.scancode);
    // These keys are never extended, unlike Insert, Up and the other keys of the navigation block
    // above. That flag is what keeps a keypad key with Num Lock off apart from the dedicated key
    // with the same virtual key.
    EXPECT_FALSE(SdlScancodeToVirtualKey(c.scancode, false).extended);
  }
}

// ---- event translation ------------------------------------------------------

HWND Top(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }

// Records every call as a line of text.
class Recording : public HostInputTarget {
 public:
  // One entry per host call, in call order, as "<what> <window in decimal> <detail>". Window 0x70
  // therefore shows as 112, and a call with an empty detail has no trailing space.
  std::vector<std::string> calls;
  // The rectangle is written left,top,right,bottom in the coordinates the translator passes, so a
  // moved entry can be checked against the expected client rectangle.
  void WindowMoved(HWND top, const RECT& c) override {
    Add("moved", top, std::to_string(c.left) + "," + std::to_string(c.top) + "," + std::to_string(c.right) + "," +
                          std::to_string(c.bottom));
  }
  void WindowCloseRequested(HWND top) override { Add("close", top, ""); }
  void WindowShowChanged(HWND top, int show) override { Add("show", top, std::to_string(show)); }
  void WindowFocus(HWND top, bool gained) override { Add("focus", top, gained ? "in" : "out"); }
  void WindowExposed(HWND top) override { Add("exposed", top, ""); }
  void MouseMove(HWND top, int x, int y) override { Add("move", top, XY(x, y)); }
  void MouseButton(HWND top, int button, bool down, int x, int y) override {
    Add(down ? "down" : "up", top, std::to_string(button) + "@" + XY(x, y));
  }
  void MouseWheel(HWND top, int delta, int x, int y) override {
    Add("wheel", top, std::to_string(delta) + "@" + XY(x, y));
  }
  // MouseLeft names no window, so it is recorded without one.
  void MouseLeft() override { calls.push_back("left"); }
  // The detail is "vk/scan" in decimal, followed by "e" when extended and "r" when repeated. For
  // example, right Ctrl, 0x11 and 0x1D with the extended flag, becomes "17/29e".
  void Key(HWND top, UINT vk, UINT scan, bool extended, bool down, bool repeat) override {
    Add(down ? "keydown" : "keyup", top,
        std::to_string(vk) + "/" + std::to_string(scan) + (extended ? "e" : "") + (repeat ? "r" : ""));
  }
  void Text(HWND top, const char* utf8) override { Add("text", top, utf8); }
  void Composition(HWND top, const char* utf8, int cursor) override {
    Add("compose", top, std::string(utf8) + "|" + std::to_string(cursor));
  }
  void FilesDropped(HWND top, const std::vector<std::string>& paths) override {
    std::string all;
    // The paths are joined with ";" and no leading separator. An empty list gives an empty detail.
    for (const std::string& p : paths) all += (all.empty() ? "" : ";") + p;
    Add("drop", top, all);
  }
  // DesktopGrab also names no window, so any grab event is recorded as the bare word "grab".
  void DesktopGrab() override { calls.push_back("grab"); }

 private:
  static std::string XY(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  void Add(const char* what, HWND top, const std::string& detail) {
    calls.push_back(std::string(what) + " " + std::to_string(reinterpret_cast<std::uintptr_t>(top)) +
                    (detail.empty() ? "" : " " + detail));
  }
};

// Window 7 of SDL is top-level window 0x70 with its client at (100, 50),
// 320 x 240; any other window is not the program's.
SdlEventContext Context(bool pointerInside = false) {
  // topOf knows only SDL window 7, as 0x70, and gives null for any other id. clientOf ignores its
  // window and always returns the 320 x 240 client at (100, 50). neverActive and keyboardHolder
  // keep their defaults here.
  SdlEventContext c;
  c.topOf = [](Uint32 id) { return id == 7 ? Top(0x70) : nullptr; };
  c.clientOf = [](HWND) { return RECT{100, 50, 420, 290}; };
  // The flag is captured by value, so every query gets the answer fixed when the context was made.
  c.pointerInside = [pointerInside] { return pointerInside; };
  return c;
}

// data1 and data2 carry the new position for a move and the new size for a size change. The window
// id defaults to 7, the only window Context knows.
SDL_Event WindowEvent(Uint8 what, int data1 = 0, int data2 = 0, Uint32 window = 7) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window;
  e.window.event = what;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// The modifiers default to KMOD_NUM, so Num Lock is on unless a case passes other modifiers. A
// nonzero repeat marks an auto-repeated press.
SDL_Event Key(Uint32 type, SDL_Scancode sc, Uint16 mod = KMOD_NUM, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = 7;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

// A key event of a window the backend does not know (8).
SDL_Event GoneWindowKey(Uint32 type, SDL_Scancode sc) {
  // Only the window id changes. Num Lock stays on and the press is not a repeat, like any other
  // Key event.
  SDL_Event e = Key(type, sc);
  e.key.windowID = 8;
  return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = 7;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// strncpy stops one byte short of the buffer, so the last byte of the zero-initialised event stays
// zero and the text is always terminated. start is used only for editing events, where it becomes
// the composition cursor.
SDL_Event TextEvent(Uint32 type, const char8_t* utf8, int start = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_TEXTINPUT) {
    e.text.windowID = 7;
    std::strncpy(e.text.text, reinterpret_cast<const char*>(utf8), sizeof(e.text.text) - 1);
  } else {
    e.edit.windowID = 7;
    std::strncpy(e.edit.text, reinterpret_cast<const char*>(utf8), sizeof(e.edit.text) - 1);
    e.edit.start = start;
  }
  return e;
}

// The event keeps the caller's pointer rather than a copy of the path, and a null file is allowed,
// so a drop with no path can be built.
SDL_Event DropEvent(char* file, Uint32 window = 7) {
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.windowID = window;
  e.drop.file = file;
  return e;
}

TEST(SdlEvents, EventsBecomeHostInput) {
  // The path is static so it outlives every event in the table. It is a writable array because
  // drop.file is a non-const char pointer.
  static char droppedFile[] = "/tmp/a.bmp";
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = 7;
  motion.motion.x = 12;
  motion.motion.y = 34;
  SDL_Event wheelUp{};
  wheelUp.type = SDL_MOUSEWHEEL;
  wheelUp.wheel.windowID = 7;
  wheelUp.wheel.y = 1;
  wheelUp.wheel.mouseX = 5;
  wheelUp.wheel.mouseY = 6;
  // The copy keeps the window id and the pointer position 5, 6, and changes only the amount and
  // the direction.
  SDL_Event wheelFlipped = wheelUp;
  wheelFlipped.wheel.y = 2;
  wheelFlipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;

  struct Case {
    SDL_Event event;
    std::string call;  // empty: nothing for the window layer
  };
  // Every expected call names window 7 as 112. A move to 200,80 keeps the 320 x 240 size, giving
  // 200,80,520,320. A size change to 640 x 480 keeps the client origin 100,50, giving
  // 100,50,740,530. The wheel gives 120 per step of y, negated when flipped: a flipped 2 gives
  // -240. The X1 button, an unknown key, the shown event and a null drop give nothing. A key-up
  // for an unknown window is still delivered, with a null window recorded as 0.
  const Case cases[] = {
      {motion, "move 112 12,34"},
      {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4), "down 112 1@3,4"},
      {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4), "up 112 2@3,4"},
      {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 0), "down 112 3@0,0"},
      {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0), ""},
      {wheelUp, "wheel 112 120@5,6"},
      {wheelFlipped, "wheel 112 -240@5,6"},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_A), "keydown 112 65/30"},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NUM, 1), "keydown 112 65/30r"},
      {Key(SDL_KEYUP, SDL_SCANCODE_RCTRL), "keyup 112 17/29e"},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_4, KMOD_NONE), "keydown 112 37/75"},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_AUDIOPLAY), ""},
      {TextEvent(SDL_TEXTINPUT, u8"あa"), "text 112 " + std::string(reinterpret_cast<const char*>(u8"あa"))},
      {TextEvent(SDL_TEXTEDITING, u8"かん", 1), "compose 112 " + std::string(reinterpret_cast<const char*>(u8"かん")) + "|1"},
      {TextEvent(SDL_TEXTEDITING, u8""), "compose 112 |0"},
      {WindowEvent(SDL_WINDOWEVENT_MOVED, 200, 80), "moved 112 200,80,520,320"},
      {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480), "moved 112 100,50,740,530"},
      {WindowEvent(SDL_WINDOWEVENT_CLOSE), "close 112"},
      {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), "focus 112 in"},
      {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), "focus 112 out"},
      {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), "show 112 6"},
      {WindowEvent(SDL_WINDOWEVENT_MAXIMIZED), "show 112 3"},
      {WindowEvent(SDL_WINDOWEVENT_RESTORED), "show 112 9"},
      {WindowEvent(SDL_WINDOWEVENT_EXPOSED), "exposed 112"},
      {WindowEvent(SDL_WINDOWEVENT_LEAVE), "left"},
      {WindowEvent(SDL_WINDOWEVENT_SHOWN), ""},
      {DropEvent(droppedFile), "drop 112 /tmp/a.bmp"},
      {DropEvent(nullptr), ""},
      // Another program's window, or one the backend does not know.
      {WindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, 8), ""},
      {DropEvent(droppedFile, 8), ""},
      // A key let go for a window that has gone still moves the key state.
      {GoneWindowKey(SDL_KEYUP, SDL_SCANCODE_LALT), "keyup 0 18/56"},
      {GoneWindowKey(SDL_KEYUP, SDL_SCANCODE_RCTRL), "keyup 0 17/29e"},
  };
  // Each case gets a fresh Recording and context, so no call carries over between rows. The return
  // value must be true exactly when a call is expected, and a translated event must make exactly
  // one call.
  for (const Case& c : cases) {
    Recording target;
    const bool meant = TranslateSdlEvent(c.event, Context(), target);
    EXPECT_EQ(meant, !c.call.empty()) << c.call;
    if (c.call.empty()) {
      EXPECT_TRUE(target.calls.empty()) << target.calls.front();
    } else {
      ASSERT_EQ(target.calls.size(), 1u) << c.call;
      EXPECT_EQ(target.calls[0], c.call);
    }
  }
}

// The X server's word that the desktop took the keyboard or the pointer for
// a chord of its own (a window manager's Alt+Tab, Alt+drag), or gave it
// back, is told whatever window it reached; its ordinary focus changes and
// crossings, and other messages, are not (they come as SDL's own events).
TEST(SdlEvents, TheDesktopsGrabsAreTold) {
  struct Case {
    const char* type;
    const char* mode;
    bool x11;
    bool told;
  };
  // Only focus and crossing events in the Grab or Ungrab modes on X11 are told. The Normal and
  // WhileGrabbed modes, other event types and the same event outside X are not.
  const Case cases[] = {
      {"FocusOut", "Grab", true, true},          {"FocusIn", "Ungrab", true, true},
      {"LeaveNotify", "Grab", true, true},       {"EnterNotify", "Ungrab", true, true},
      {"FocusIn", "Grab", true, true},           {"LeaveNotify", "Ungrab", true, true},
      {"FocusOut", "Normal", true, false},       {"FocusIn", "WhileGrabbed", true, false},
      {"EnterNotify", "Normal", true, false},    {"LeaveNotify", "WhileGrabbed", true, false},
      {"KeyPress", "Normal", true, false},       {"FocusOut", "Grab", false, false},
  };
  for (const Case& c : cases) {
    // The label names the type, the mode and whether the event came from outside X, so a failing
    // row is identified.
    const std::string what = std::string(c.type) + " " + c.mode + (c.x11 ? "" : " (not X)");
    Recording target;
    EXPECT_EQ(TranslateSdlEvent(XWindowSystemEvent(c.type, c.mode, c.x11), Context(), target), c.told) << what;
    // A told event must give exactly {"grab"} and nothing else, and an event that is not told must
    // give no call at all.
    EXPECT_EQ(target.calls, c.told ? std::vector<std::string>{"grab"} : std::vector<std::string>{}) << what;
  }
}

// With pointerInside true, a leave from window 7 counts as moving onto another of the program's
// windows, so nothing is reported. The table above uses false, which gives "left".
TEST(SdlEvents, LeavingForAnotherOfTheProgramsWindowsIsNoLeave) {
  Recording target;
  EXPECT_FALSE(TranslateSdlEvent(WindowEvent(SDL_WINDOWEVENT_LEAVE), Context(true), target));
  EXPECT_TRUE(target.calls.empty());
}


// The desktop's focus passing through a pop-up that never takes the
// activation (a drop-down list, a menu) is no change of activation: a
// desktop without a window manager gives the focus to every window it maps.
// Nor is a loss to another of the program's windows: that window's gain
// activates it, and the program is never told it was left.
TEST(SdlEvents, FocusPassingThroughAPopUpIsNoChange) {
  // main is SDL window 7 and popup is SDL window 8. other is not given by topOf for any id; it
  // appears only as a keyboard holder.
  const HWND main = Top(0x70), popup = Top(0x80), other = Top(0x90);
  struct Case {
    const char* what;
    SDL_Event event;
    HWND holder;  // the program's window holding the keyboard after the event
    std::string call;
  };
  // Focus events of the pop-up never make a call. A loss by main is reported only when no window
  // of the program holds the keyboard afterwards (a null holder). A gain by main is always
  // reported.
  const Case cases[] = {
      {"the pop-up gains it", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, 8), popup, ""},
      {"the pop-up loses it", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, 8), main, ""},
      {"lost to the pop-up", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), popup, ""},
      {"lost and back again", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), main, ""},
      {"lost to another program", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), nullptr, "focus 112 out"},
      {"lost to another window", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), other, ""},
      {"gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), main, "focus 112 in"},
  };
  for (const Case& c : cases) {
    SdlEventContext context = Context();
    // This replaces the context's window lookup so that SDL window 8 is the pop-up, not an unknown
    // window.
    context.topOf = [&](Uint32 id) { return id == 7 ? main : id == 8 ? popup : nullptr; };
    context.neverActive = [&](HWND h) { return h == popup; };
    // The lambdas capture by reference and are called inside TranslateSdlEvent, so each one reads
    // the current case's holder while that case runs.
    context.keyboardHolder = [&] { return c.holder; };
    Recording target;
    EXPECT_EQ(TranslateSdlEvent(c.event, context, target), !c.call.empty()) << c.what;
    EXPECT_EQ(target.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}) << c.what;
  }
}

}  // namespace

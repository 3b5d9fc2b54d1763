// What a window manager offers on the frame of each top-level window: the
// functions and decorations its WS_ styles allow, read back from the X
// server as the window manager reads them (_MOTIF_WM_HINTS, set before the
// window is mapped).  Under a window manager (the second run, see
// x_display.h) the actions it then allows the window are checked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx/display.h"
#include "platform/host/sdl/sdl_present.h"
#include "platform/host/sdl/sdl_x11_frame.h"
#include "platform/win/dialog_template.h"
#include "platform/win/geometry.h"
#include "tests/platform/sdl_desktop_fixture.h"

namespace {

using namespace motif;

constexpr unsigned long kTitled = kDecorBorder | kDecorTitle | kDecorMenu;

struct FrameCase {
  const char* name;
  DWORD style;
  DWORD exStyle;
  // The record the window manager reads; no functions for a window without
  // a frame (the desktop draws none, so it offers nothing).
  unsigned long functions;
  unsigned long decorations;
};

const FrameCase kCases[] = {
    {"modal dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, kFuncMove | kFuncClose, kTitled},
    {"overlapped window", WS_OVERLAPPEDWINDOW, 0,
     kFuncMove | kFuncResize | kFuncMinimize | kFuncMaximize | kFuncClose,
     kTitled | kDecorResizeHandles | kDecorMinimize | kDecorMaximize},
    {"sizable tool window", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW,
     kFuncMove | kFuncResize | kFuncClose, kTitled | kDecorResizeHandles},
    {"fixed window with both boxes", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0,
     kFuncMove | kFuncMinimize | kFuncMaximize | kFuncClose, kTitled | kDecorMinimize | kDecorMaximize},
    {"pop-up without caption", WS_POPUP | WS_BORDER, 0, 0, 0},
};

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd, message, w, l); }

class SdlFrameHints : public xtest::SdlDesktopTest {
 protected:
  void SetUp() override {
    SdlDesktopTest::SetUp();
    if (IsSkipped()) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PlainProc;
    wc.lpszClassName = "MirelunePlainFrame";
    RegisterClassA(&wc);  // a second registration fails harmlessly
  }

  HWND Make(const char* title, DWORD style, DWORD exStyle) {
    HWND w = CreateWindowExA(exStyle, "MirelunePlainFrame", title, style, 80, 80, 240, 160, nullptr, nullptr,
                             nullptr, nullptr);
    made_.push_back(w);
    return w;
  }
  // The Motif record on the window: flags, functions, decorations (empty
  // when there is none).
  std::vector<unsigned long> Hints(HWND hwnd) {
    std::vector<unsigned long> h = user_->Property32(XOf(hwnd), "_MOTIF_WM_HINTS");
    if (h.size() >= 3) h.resize(3);
    return h;
  }
  // The actions the window manager allows the window, once it has managed
  // it (empty without a window manager).
  std::vector<unsigned long> AllowedActions(HWND hwnd) {
    std::vector<unsigned long> actions;
    if (!display_.managed()) return actions;
    PumpUntil([&] {
      actions = user_->Property32(XOf(hwnd), "_NET_WM_ALLOWED_ACTIONS");
      return !actions.empty();
    });
    return actions;
  }
  bool Allows(const std::vector<unsigned long>& actions, const char* action) {
    const unsigned long atom = user_->Atom((std::string("_NET_WM_ACTION_") + action).c_str());
    return std::find(actions.begin(), actions.end(), atom) != actions.end();
  }
  // What the window manager allows matches what the record says, as far as
  // it takes the record: openbox honours move and resize, and maximises
  // what it may resize; its minimise, maximise and close buttons it keeps
  // whatever the record says (so only their presence is checked).
  void ExpectAllowed(HWND hwnd, unsigned long functions) {
    const std::vector<unsigned long> actions = AllowedActions(hwnd);
    if (!display_.managed()) return;
    ASSERT_FALSE(actions.empty()) << "the window manager manages the window";
    const bool resize = (functions & kFuncResize) != 0;
    EXPECT_TRUE(Allows(actions, "MOVE"));
    EXPECT_EQ(Allows(actions, "RESIZE"), resize);
    EXPECT_EQ(Allows(actions, "MAXIMIZE_HORZ"), resize);
    EXPECT_EQ(Allows(actions, "MAXIMIZE_VERT"), resize);
    if (functions & kFuncMinimize) {
      EXPECT_TRUE(Allows(actions, "MINIMIZE"));
    }
    if (functions & kFuncClose) {
      EXPECT_TRUE(Allows(actions, "CLOSE"));
    }
  }
};

TEST_F(SdlFrameHints, EachWindowsFrameOffersWhatItsStylesAllow) {
  for (const FrameCase& c : kCases) {
    SCOPED_TRACE(c.name);
    HWND w = Make(c.name, c.style, c.exStyle);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(XOf(w), 0ul);
    // Already there while the window is hidden: the window manager reads
    // the record when it maps the window.
    const std::vector<unsigned long> hints = Hints(w);
    ASSERT_EQ(hints.size(), 3u) << "the window carries the record";
    if (c.functions == 0) {
      // A window without a frame: no title, no buttons, no handles.
      EXPECT_EQ(hints[0] & kFlagFunctions, 0ul);
      EXPECT_EQ(hints[2], 0ul);
      continue;
    }
    EXPECT_EQ(hints[0], kFlagFunctions | kFlagDecorations);
    EXPECT_EQ(hints[1], c.functions);
    EXPECT_EQ(hints[2], c.decorations);
    ShowWindow(w, SW_SHOWNORMAL);
    ExpectAllowed(w, c.functions);
    EXPECT_EQ(Hints(w), hints) << "the record stays once the window shows";
  }
}

// A window that the drawing layer's frames go to is shown scaled at any
// size: its frame becomes resizable, whatever its styles said before.
TEST_F(SdlFrameHints, AWindowShowingFramesBecomesResizable) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  HWND w = Make("frames", style, 0);
  ASSERT_NE(w, nullptr);
  ShowWindow(w, SW_SHOWNORMAL);
  ASSERT_EQ(Hints(w).size(), 3u);
  EXPECT_EQ(Hints(w)[1] & kFuncResize, 0ul);
  auto* frames = dynamic_cast<SdlDisplay*>(&GetGfxDisplay());
  ASSERT_NE(frames, nullptr);
  GfxFrame frame;
  frame.window = w;
  frame.width = 64;
  frame.height = 48;
  frame.pixels.assign(64 * 48, 0x336699u);
  frames->Present(frame);
  const unsigned long functions = kFuncMove | kFuncResize | kFuncMinimize | kFuncMaximize | kFuncClose;
  const unsigned long decorations = kTitled | kDecorResizeHandles | kDecorMinimize | kDecorMaximize;
  const std::vector<unsigned long> resizable{kFlagFunctions | kFlagDecorations, functions, decorations};
  EXPECT_TRUE(PumpUntil([&] { return Hints(w) == resizable; }));
  ExpectAllowed(w, functions);

  // The desktop's full screen and back leaves the frame as it was.
  SDL_Window* native = sdl_->Windows()->NativeWindow(w);
  ASSERT_TRUE(frames->SetFullScreenMode(w, 640, 480, 32, 0));
  EXPECT_TRUE(PumpUntil([&] { return (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }));
  frames->RestoreDesktopMode();
  EXPECT_TRUE(PumpUntil([&] { return (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) == 0; }));
  EXPECT_EQ(Hints(w), resizable);
  ExpectAllowed(w, functions);
}

}  // namespace

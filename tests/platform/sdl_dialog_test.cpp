// The start-up dialog 103 of the game's resources shown by the SDL2 desktop
// (under Xvfb when no display is set): one desktop window of the dialog's
// client size, showing what the dialog and its controls painted.  The
// picture is saved as test_output/dialog103_sdl.png.  A message box is the
// same kind of dialog on the desktop (test_output/messagebox_sdl.png).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/gfx/png.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/win/controls/controls.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/resource.h"
#include "platform/thread/threads.h"
#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/test_driver.h"
#include "tests/platform/x_display.h"

namespace {

INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// An SDL2 backend on an X display (Xvfb when none is set), installed for
// the test.
class SdlDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.ok()) GTEST_SKIP() << "no X display could be started";
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::unique_ptr<SdlBackend> made = SdlBackend::Create();
    if (!made) GTEST_SKIP() << "SDL video could not start";
    sdl_ = made.get();
    InstallHost(std::move(made));
  }
  void TearDown() override {
    windriver::ClearScript();
    if (sdl_ != nullptr) ShutdownHost();
    unsetenv("SDL_RENDER_DRIVER");
  }
  xtest::XDisplay display_;
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler notLeaks_;  // the X libraries keep blocks of their own
#endif
  SdlBackend* sdl_ = nullptr;
};

TEST_F(SdlDialog, StartUpDialog103OnTheDesktop) {

  HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(103), nullptr, QuietProc, 0);
  ASSERT_NE(d, nullptr);
  SetWindowTextA(d, "Mirelune");
  CheckRadioButton(d, 1002, 1003, 1002);
  windriver::Pump();
  SdlWindowDisplay* windows = sdl_->Windows();
  SDL_Window* native = windows->NativeWindow(d);
  ASSERT_NE(native, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(native, &w, &h);
  EXPECT_EQ(w, 389);
  EXPECT_EQ(h, 257);
  GfxFrame shown;
  ASSERT_TRUE(windows->ReadPixels(d, &shown));
  ASSERT_EQ(shown.width, 389);
  std::filesystem::create_directories("test_output");
  EXPECT_TRUE(SavePng("test_output/dialog103_sdl.png", shown.pixels.data(), shown.width, shown.height, shown.width));
  // The face colour around the controls, the dark frame of the default
  // button (140, 158 to 228, 195), the white of the check box.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const std::uint32_t faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  EXPECT_EQ(shown.At(5, 250), faceRgb);
  EXPECT_LT(shown.At(140, 170) & 0xFF, 0x40u);
  DestroyWindow(d);
  EXPECT_EQ(windows->NativeWindow(d), nullptr);
}

TEST_F(SdlDialog, MessageBoxIsADialogOnTheDesktop) {
  bool shown = false;
  int width = 0;
  windriver::Script([&] {
    HWND box = GetActiveWindow();
    SdlWindowDisplay* windows = sdl_->Windows();
    SDL_Window* native = windows->NativeWindow(box);
    shown = native != nullptr;
    GfxFrame frame;
    if (shown && windows->ReadPixels(box, &frame)) {
      width = frame.width;
      std::filesystem::create_directories("test_output");
      SavePng("test_output/messagebox_sdl.png", frame.pixels.data(), frame.width, frame.height, frame.width);
    }
    windriver::PressKey(VK_RIGHT);  // to No, then Enter
    windriver::PressKey(VK_RETURN);
  });
  EXPECT_EQ(MessageBoxA(nullptr, "ステージを保存しますか？\n保存しないと変更は失われます。", "Mirelune",
                        MB_YESNOCANCEL | MB_ICONQUESTION),
            IDNO);
  EXPECT_TRUE(shown);
  EXPECT_GT(width, 150);
}

// Runs the desktop's events until `done` holds (or a generous number of
// rounds has passed: the X server answers at its own pace).
bool PumpDesktopUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 200; ++round) {
    msgqueue::PumpEvents();
    windriver::Pump();
    if (done()) return true;
    usleep(5000);
  }
  return done();
}

// The keyboard of the desktop follows the program's activation: when a
// modal dialog that held it closes, its owner takes it, so keys reach the
// owner without a click on it.
TEST_F(SdlDialog, ClosingAModalDialogGivesTheKeyboardToItsOwner) {
  HWND owner = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(103), nullptr, QuietProc, 0);
  ASSERT_NE(owner, nullptr);
  ShowWindow(owner, SW_SHOW);
  SdlWindowDisplay* windows = sdl_->Windows();
  SDL_Window* ownerNative = windows->NativeWindow(owner);
  ASSERT_NE(ownerNative, nullptr);
  // The desktop gives the windows the keyboard as a window manager would.
  SDL_SetWindowInputFocus(ownerNative);
  ASSERT_TRUE(PumpDesktopUntil([&] { return SDL_GetKeyboardFocus() == ownerNative; }));
  bool dialogHadIt = false;
  windriver::Script([&] {
    HWND box = GetActiveWindow();
    SDL_Window* native = windows->NativeWindow(box);
    SDL_SetWindowInputFocus(native);
    dialogHadIt = PumpDesktopUntil([&] { return SDL_GetKeyboardFocus() == native; });
    EndDialog(box, IDCANCEL);
  });
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), owner, QuietProc, 0), IDCANCEL);
  EXPECT_TRUE(dialogHadIt);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_TRUE(PumpDesktopUntil([&] { return SDL_GetKeyboardFocus() == ownerNative; }));
  DestroyWindow(owner);
}

}  // namespace

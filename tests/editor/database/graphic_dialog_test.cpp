// The graphic chooser run modally and answered by the test driver: cells
// numbered down the columns, the frame following the mouse, a click taken
// where it was made, the close box picking nothing, and the kind without a
// sheet showing nothing.
// MIRELUNE_SHOT=<folder> saves the window as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "data/program.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/database/graphic_dialog.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/geometry.h"
#include "platform/win/host_input.h"
#include "platform/win/test_driver.h"
#include "ui/window/hook.h"

namespace {

constexpr char kTitle[] = "グラフィック";

class GraphicDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    InstallHost(std::make_unique<HeadlessBackend>());
    InitCommonControls();
    // A block sheet whose cells are told apart by their colour.
    cGdiSurface& sheet = g_aEditorBitmaps[kBmpSheetBlock].surface;
    ASSERT_TRUE(sheet.Create(256, 480, 32, 0));
    for (int n = 0; n < 120; ++n) {
      sheet.SetPen(PS_SOLID, 1, RGB(n * 2, 64, 255 - n * 2));
      for (int row = 0; row < 32; ++row) sheet.Line((n / 15) * 32, (n % 15) * 32 + row, (n / 15) * 32 + 32, (n % 15) * 32 + row);
    }
    sheet.ReleasePen();
  }
  void TearDown() override {
    windriver::ClearScript();
    g_aEditorBitmaps[kBmpSheetBlock].surface.Release();
    UnhookKeyboard();
    windriver::Pump();
    ShutdownHost();
    EXPECT_FALSE(g_bErrorStop);
    g_bErrorStop = false;
  }
  // Opens the chooser on `sheet`; `step` runs in its modal loop with the
  // window's handle.
  int Run(int kind, std::int16_t* target, std::function<void(HWND)> step) {
    windriver::Script([step] {
      HWND window = windriver::FindTopWindow(kTitle);
      ASSERT_NE(window, nullptr);
      step(window);
    });
    // Whatever the step did, the window goes.
    windriver::Script([] {
      if (HWND window = windriver::FindTopWindow(kTitle)) SendMessageA(window, WM_CLOSE, 0, 0);
    });
    const int result = OpenGraphicDialogForKind(target, kind, nullptr, nullptr);
    windriver::ClearScript();
    return result;
  }
  static void Shot(HWND window, const char* name) {
    if (const char* folder = std::getenv("MIRELUNE_SHOT"))
      windriver::SaveWindowPng(window, WinPathFromHost(std::string(folder) + "/" + name).c_str());
  }
};

TEST_F(GraphicDialogTest, AClickPicksTheCellNumberedDownTheColumns) {
  struct Case {
    int x, y;
    std::int16_t number;
  } cases[] = {{5, 5, 0}, {40, 3, 15}, {33, 470, 29}, {250, 470, 119}, {100, 100, 48}};
  for (const Case& c : cases) {
    std::int16_t target = -1;
    const int result = Run(0, &target, [&](HWND w) {
      RECT client{};
      GetClientRect(w, &client);
      EXPECT_EQ(client.right, 256);
      EXPECT_EQ(client.bottom, 480);
      windriver::MoveMouse(w, c.x, c.y);
      windriver::Click(w, c.x, c.y);
    });
    EXPECT_EQ(result, 1) << c.x << "," << c.y;
    EXPECT_EQ(target, c.number) << c.x << "," << c.y;
  }
}

// The frame follows the pointer over the sheet and stays on the last cell
// when the pointer leaves.  A click is the cell it was made on, even when
// the pointer has moved on to another cell before the chooser took the
// click (a busy machine).
TEST_F(GraphicDialogTest, TheFrameFollowsTheMouseAndStaysWhenItLeaves) {
  std::int16_t target = 7;
  const int result = Run(0, &target, [](HWND w) {
    windriver::MoveMouse(w, 40, 40);  // column 1, row 1: cell 16
    windriver::Pump();
    EXPECT_EQ(windriver::PixelAt(w, 32, 50), 0xFFFFFFu);
    EXPECT_EQ(windriver::PixelAt(w, 50, 32), 0xFFFFFFu);
    // Inside the cell the sheet shows.
    EXPECT_EQ(windriver::PixelAt(w, 48, 48), static_cast<std::uint32_t>((32 << 16) | (64 << 8) | (255 - 32)));
    Shot(w, "graphic_dialog.png");
    windriver::MoveMouse(w, 300, 600);  // beyond the sheet
    windriver::Pump();
    EXPECT_EQ(windriver::PixelAt(w, 32, 50), 0xFFFFFFu);
    EXPECT_EQ(windriver::PixelAt(w, 50, 32), 0xFFFFFFu);
    // Over cell 48, a click, and on to cell 99, all before the chooser takes
    // the click.
    HWND top = GetAncestor(w, GA_ROOT);
    RECT shown{};
    ASSERT_TRUE(wingeometry::DesktopRect(top, &shown));
    POINT cell48{100, 100}, cell99{200, 300};
    for (POINT* p : {&cell48, &cell99}) {
      ClientToScreen(w, p);
      p->x -= shown.left;
      p->y -= shown.top;
    }
    HostMouseMove(top, cell48.x, cell48.y);
    HostMouseButton(top, 1, true, cell48.x, cell48.y);
    HostMouseButton(top, 1, false, cell48.x, cell48.y);
    HostMouseMove(top, cell99.x, cell99.y);
    windriver::Pump();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(target, 48);
}

TEST_F(GraphicDialogTest, TheCloseBoxPicksNothing) {
  std::int16_t target = 42;
  const int result = Run(0, &target, [](HWND w) { SendMessageA(w, WM_CLOSE, 0, 0); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(target, 42);
}

TEST_F(GraphicDialogTest, KindsMapToSheetsAndTheExclusiveBitmapsHaveNone) {
  std::int16_t target = 9;
  bool shown = false;
  windriver::Script([&] { shown = windriver::FindTopWindow(kTitle) != nullptr; });
  EXPECT_EQ(OpenGraphicDialogForKind(&target, 4, nullptr, nullptr), 0);
  windriver::ClearScript();
  EXPECT_FALSE(shown);
  EXPECT_EQ(target, 9);
  // The mark sheet opens even without a picture in it (black cells).
  windriver::Script([&] {
    HWND w = windriver::FindTopWindow(kTitle);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(windriver::PixelAt(w, 100, 100), 0u);
    windriver::Click(w, 100, 100);
  });
  EXPECT_EQ(OpenGraphicDialog(&target, 4, nullptr, nullptr), 1);
  windriver::ClearScript();
  EXPECT_EQ(target, 48);
}

}  // namespace

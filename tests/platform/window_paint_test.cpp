// Painting: update areas, WM_PAINT order, WM_SETREDRAW, clipping into the
// backing store, what reaches the display, and a painted window as PNG.
#include <gtest/gtest.h>

#include <map>

#include "platform/gdi/gdi.h"
#include "platform/gfx/png.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/paint.h"
#include "platform/win/test_driver.h"
#include "platform/win/window_display.h"
#include "tests/platform/window_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// A system colour as a backing-store pixel (0x00RRGGBB).
std::uint32_t Sys(int index) {
  const COLORREF c = GetSysColor(index);
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
const std::uint32_t kFace = Sys(COLOR_BTNFACE);
const std::uint32_t kWhite = Sys(COLOR_WINDOW);
const HBRUSH kFaceBrush = reinterpret_cast<HBRUSH>(15 + 1);
const HBRUSH kWindowBrush = reinterpret_cast<HBRUSH>(5 + 1);

std::vector<HWND> g_painted;
std::map<HWND, RECT> g_paintRects;

// Paints with the class background (erased by default) and records the
// order and areas of its WM_PAINT.
LRESULT PaintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps{};
    BeginPaint(h, &ps);
    g_painted.push_back(h);
    g_paintRects[h] = ps.rcPaint;
    const std::string text = GetPropA(h, "text") ? static_cast<const char*>(GetPropA(h, "text")) : "";
    if (!text.empty()) {
      SetBkMode(ps.hdc, TRANSPARENT);
      SetTextColor(ps.hdc, RGB(0, 0, 128));
      TextOutA(ps.hdc, 4, 4, text.c_str(), static_cast<int>(text.size()));
    }
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// A display that records the rectangles it is given.
struct UpdateLog : NullWindowDisplay {
  std::vector<RECT>* updates;
  explicit UpdateLog(std::vector<RECT>* u) : updates(u) {}
  void Update(HWND, const std::uint32_t*, int, int, int, const RECT& changed) override {
    updates->push_back(changed);
  }
};

class WindowPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    g_painted.clear();
    g_paintRects.clear();
    SetActiveWindow(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PaintProc;
    wc.hbrBackground = kFaceBrush;
    wc.lpszClassName = "MireluneTestFace";
    RegisterClassA(&wc);
    wc.hbrBackground = kWindowBrush;
    wc.lpszClassName = "MireluneTestWhite";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    windriver::Pump();
    SetWindowDisplay(nullptr);
  }
  HWND Top(DWORD style = WS_POPUP | WS_VISIBLE, int cx = 200, int cy = 120) {
    HWND h = CreateWindowExA(0, "MireluneTestFace", "paint", style, 40, 40, cx, cy, nullptr,
                             nullptr, nullptr, nullptr);
    made_.push_back(h);
    return h;
  }
  HWND Child(HWND parent, int x, int y, int cx, int cy, DWORD style = WS_VISIBLE,
             DWORD exStyle = 0, const char* cls = "MireluneTestWhite") {
    return CreateWindowExA(exStyle, cls, "", WS_CHILD | style, x, y, cx, cy, parent, nullptr,
                           nullptr, nullptr);
  }
  std::vector<HWND> made_;
};

TEST_F(WindowPaint, ShownWindowsPaintParentsFirstAndOnce) {
  HWND top = Top(WS_POPUP);
  HWND a = Child(top, 10, 10, 50, 50);
  HWND inner = Child(a, 5, 5, 10, 10);
  HWND b = Child(top, 100, 10, 50, 50);
  windriver::Pump();
  EXPECT_TRUE(g_painted.empty());  // hidden windows do not paint
  ShowWindow(top, SW_SHOW);
  windriver::Pump();
  EXPECT_EQ(g_painted, (std::vector<HWND>{top, a, inner, b}));
  g_painted.clear();
  windriver::Pump();
  EXPECT_TRUE(g_painted.empty());
  EXPECT_EQ(windriver::PixelAt(top, 2, 2), kFace);
  EXPECT_EQ(windriver::PixelAt(a, 2, 2), kWhite);
}

TEST_F(WindowPaint, BackgroundsComeFromAnyClassBrush) {
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  WNDCLASSA wc{};
  wc.lpfnWndProc = &PaintProc;
  wc.hbrBackground = green;
  wc.lpszClassName = "MireluneTestGreen";
  RegisterClassA(&wc);
  HWND top = Top();
  HWND child = Child(top, 10, 10, 30, 20, WS_VISIBLE, 0, "MireluneTestGreen");
  windriver::Pump();
  EXPECT_EQ(windriver::PixelAt(child, 0, 0), 0x008000u);
  EXPECT_EQ(windriver::PixelAt(child, 29, 19), 0x008000u);
  EXPECT_EQ(windriver::PixelAt(top, 9, 9), kFace);
  EXPECT_EQ(windriver::PixelAt(top, 40, 30), kFace);
  DestroyWindow(child);
  UnregisterClassA("MireluneTestGreen", nullptr);
  DeleteObject(green);
}

TEST_F(WindowPaint, InvalidatedAreasAreJoinedAndValidated) {
  HWND top = Top();
  windriver::Pump();
  g_painted.clear();
  RECT r1{10, 10, 20, 20}, r2{30, 5, 40, 15};
  InvalidateRect(top, &r1, FALSE);
  InvalidateRect(top, &r2, FALSE);
  RECT u{};
  EXPECT_TRUE(GetUpdateRect(top, &u, FALSE));
  EXPECT_TRUE(EqualRect(&u, &(r1 = RECT{10, 5, 40, 20})));
  windriver::Pump();
  EXPECT_EQ(g_painted, (std::vector<HWND>{top}));
  EXPECT_TRUE(EqualRect(&g_paintRects[top], &u));
  // A validated area is not painted.
  g_painted.clear();
  InvalidateRect(top, nullptr, FALSE);
  ValidateRect(top, nullptr);
  windriver::Pump();
  EXPECT_TRUE(g_painted.empty());
  // UpdateWindow paints at once.
  InvalidateRect(top, &r2, TRUE);
  UpdateWindow(top);
  EXPECT_EQ(g_painted, (std::vector<HWND>{top}));
}

TEST_F(WindowPaint, RedrawOffKeepsTheUpdateAreaUntilItIsOnAgain) {
  HWND top = Top();
  HWND list = Child(top, 10, 10, 80, 60);
  windriver::Pump();
  // The window's own redraw, then its parent's: either holds the list back.
  for (HWND switched : {list, top}) {
    g_painted.clear();
    SendMessageA(switched, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(list, nullptr, TRUE);
    windriver::Pump();
    UpdateWindow(list);
    EXPECT_TRUE(g_painted.empty());
    SendMessageA(switched, WM_SETREDRAW, TRUE, 0);
    windriver::Pump();
    EXPECT_EQ(g_painted, (std::vector<HWND>{list}));
  }
}

TEST_F(WindowPaint, ChildrenAreRepaintedUnlessTheParentClipsThem) {
  HWND top = Top();
  HWND child = Child(top, 20, 20, 40, 30);
  windriver::Pump();
  // Without WS_CLIPCHILDREN the parent paints over its child, so the child
  // is invalidated with it and paints after it.
  g_painted.clear();
  InvalidateRect(top, nullptr, TRUE);
  windriver::Pump();
  EXPECT_EQ(g_painted, (std::vector<HWND>{top, child}));
  EXPECT_EQ(windriver::PixelAt(child, 1, 1), kWhite);
  // With it, the child keeps its pixels and is left alone.
  SetWindowLongPtrA(top, GWL_STYLE, GetWindowLongPtrA(top, GWL_STYLE) | WS_CLIPCHILDREN);
  g_painted.clear();
  InvalidateRect(top, nullptr, TRUE);
  windriver::Pump();
  EXPECT_EQ(g_painted, (std::vector<HWND>{top}));
  EXPECT_EQ(windriver::PixelAt(child, 1, 1), kWhite);
  EXPECT_EQ(windriver::PixelAt(top, 1, 1), kFace);
  // A moved child repaints where it was (the parent) and where it is.
  g_painted.clear();
  MoveWindow(child, 100, 20, 40, 30, TRUE);
  windriver::Pump();
  EXPECT_EQ(g_painted, (std::vector<HWND>{top, child}));
  EXPECT_EQ(windriver::PixelAt(top, 25, 25), kFace);
  EXPECT_EQ(windriver::PixelAt(top, 105, 25), kWhite);
  // Hidden, its area goes back to the parent.
  ShowWindow(child, SW_HIDE);
  windriver::Pump();
  EXPECT_EQ(windriver::PixelAt(top, 105, 25), kFace);
}

TEST_F(WindowPaint, AWindowDrawsAtItsOriginAndOnlyWhereItIsVisible) {
  HWND top = Top(WS_POPUP | WS_VISIBLE, 200, 80);
  HWND whole = Child(top, 100, 10, 60, 30);
  HWND cut = Child(top, -6, 40, 60, 30);  // its left 6 columns lie outside the parent
  SetPropA(whole, "text", const_cast<char*>("WW"));
  SetPropA(cut, "text", const_cast<char*>("WW"));
  windriver::Pump();
  int w = 0, h = 0;
  const auto a = windriver::WindowPixels(whole, &w, &h);
  const auto b = windriver::WindowPixels(cut, &w, &h);
  int inked = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 6; x < w; ++x) {
      EXPECT_EQ(a[y * w + x], b[y * w + x]) << x << "," << y;
      inked += a[y * w + x] == 0x000080;
    }
  EXPECT_GT(inked, 0);
  // A partial update draws only inside it: the rest keeps what is there.
  RECT part{0, 0, 8, 30};
  InvalidateRect(whole, &part, FALSE);
  SetPropA(whole, "text", const_cast<char*>("MM"));
  windriver::Pump();
  const auto c = windriver::WindowPixels(whole, &w, &h);
  for (int y = 0; y < h; ++y)
    for (int x = 8; x < w; ++x) EXPECT_EQ(c[y * w + x], a[y * w + x]) << x << "," << y;
}

TEST_F(WindowPaint, ControlColoursDefaultToTheClassicScheme) {
  HWND top = Top();
  HDC dc = GetDC(top);
  EXPECT_EQ(SendMessageA(top, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), 0),
            reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
  EXPECT_EQ(SendMessageA(top, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0),
            reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
  EXPECT_EQ(SetBkColor(dc, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(SetTextColor(dc, 0), GetSysColor(COLOR_WINDOWTEXT));
  ReleaseDC(top, dc);
}

TEST_F(WindowPaint, ChangedPixelsReachTheDisplay) {
  std::vector<RECT> updates;
  SetWindowDisplay(std::make_unique<UpdateLog>(&updates));
  HWND top = Top();
  HWND child = Child(top, 20, 20, 40, 30);
  windriver::Pump();
  updates.clear();
  InvalidateRect(child, nullptr, TRUE);
  windriver::Pump();
  ASSERT_EQ(updates.size(), 1u);
  RECT expected{20, 20, 60, 50};  // the child's area in the top-level client area
  EXPECT_TRUE(EqualRect(&updates[0], &expected));
  // GetDC draws outside WM_PAINT; ReleaseDC hands the pixels on.
  updates.clear();
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), child);
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  EXPECT_EQ(updates.size(), 1u);
  EXPECT_EQ(ReleaseDC(child, dc), 0);  // a DC is given back once
  // The screen's DC exists and shows nothing.
  updates.clear();
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(TextOutA(screen, 0, 0, "x", 1));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_TRUE(updates.empty());
}

TEST_F(WindowPaint, APaintedDialogLikeWindowSavedAsPng) {
  HWND top = Top(WS_POPUP | WS_VISIBLE, 240, 120);
  SetPropA(top, "text", const_cast<char*>("ウィンドウ"));
  HWND edit = Child(top, 20, 40, 120, 24, WS_VISIBLE, WS_EX_CLIENTEDGE);
  SetPropA(edit, "text", const_cast<char*>("Edit 編集"));
  HWND box = Child(top, 160, 40, 60, 60, WS_VISIBLE | WS_BORDER);
  windriver::Pump();
  // The frames are drawn around the children's client areas.
  EXPECT_EQ(windriver::PixelAt(top, 20, 40), Sys(COLOR_BTNSHADOW));      // sunken edge, outer top-left
  EXPECT_EQ(windriver::PixelAt(top, 21, 41), Sys(COLOR_3DDKSHADOW));     // inner top-left
  EXPECT_EQ(windriver::PixelAt(top, 139, 63), Sys(COLOR_BTNHIGHLIGHT));  // outer bottom-right
  EXPECT_EQ(windriver::PixelAt(top, 138, 62), Sys(COLOR_3DLIGHT));       // inner bottom-right
  EXPECT_EQ(windriver::PixelAt(top, 160, 40), Sys(COLOR_WINDOWFRAME));   // border
  EXPECT_EQ(windriver::PixelAt(box, 0, 0), kWhite);
  testsupport::ScopedTempDir dir;
  ASSERT_TRUE(windriver::SaveWindowPng(top, "window.png"));
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(LoadPng("window.png", px, &w, &h));
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 120);
  // Some text was drawn in the edit's dark blue.
  int blue = 0;
  const auto editPx = windriver::WindowPixels(edit, &w, &h);
  for (std::uint32_t p : editPx) blue += p == 0x000080;
  EXPECT_GT(blue, 10);
  if (const char* keep = std::getenv("MIRELUNE_KEEP_PNG")) windriver::SaveWindowPng(top, keep);
}

}  // namespace

// Files dropped from the desktop: which window gets WM_DROPFILES, and what
// the drop handle gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/win/drop.h"
#include "platform/win/focus.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"

namespace {

struct Dropped {
  HDROP drop;
  HWND hwnd;
  std::vector<std::string> paths;
  POINT point;
  BOOL inClient;
};
std::vector<Dropped> g_drops;
bool g_finish = true;

LRESULT DropProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DROPFILES) {
    HDROP drop = reinterpret_cast<HDROP>(w);
    Dropped d{drop, h, {}, {}, FALSE};
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
      DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
      d.paths.push_back(path);
    }
    d.inClient = DragQueryPoint(drop, &d.point);
    g_drops.push_back(d);
    if (g_finish) DragFinish(drop);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_drops.clear();
    g_finish = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DropProc;
    wc.lpszClassName = "MireluneTestDrop";
    RegisterClassA(&wc);
    top_ = CreateWindowExA(0, "MireluneTestDrop", "top", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
    child_ = CreateWindowExA(0, "MireluneTestDrop", "", WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, top_, nullptr,
                             nullptr, nullptr);
    windriver::Pump();
  }
  void TearDown() override {
    DestroyWindow(top_);
    windriver::Pump();
    EXPECT_EQ(windrop::LiveDrops(), 0u);
  }
  HWND top_ = nullptr, child_ = nullptr;
};

TEST_F(DropTest, TheWindowThatAcceptsFilesGetsThem) {
  const std::vector<std::string> files = {"/tmp/a.bmp", "/tmp/\xe7\x94\xbb\xe5\x83\x8f.bmp"};  // 画像
  // Nobody accepts files yet: the drop is refused.
  windriver::DropFiles(child_, files, 5, 5);
  EXPECT_TRUE(g_drops.empty());

  // The child does not accept; its parent does and gets the drop, with the
  // point in its own client coordinates.
  DragAcceptFiles(top_, TRUE);
  windriver::DropFiles(child_, files, 5, 5);
  ASSERT_EQ(g_drops.size(), 1u);
  EXPECT_EQ(g_drops[0].hwnd, top_);
  EXPECT_EQ(g_drops[0].paths, (std::vector<std::string>{WinPathFromHost(files[0]), WinPathFromHost(files[1])}));
  EXPECT_EQ(g_drops[0].paths[1], "Z:\\tmp\\\x89\xe6\x91\x9c.bmp");
  EXPECT_EQ(g_drops[0].point.x, 15);
  EXPECT_EQ(g_drops[0].point.y, 25);
  EXPECT_TRUE(g_drops[0].inClient);

  // The deepest window that accepts wins; a drop without a point goes to the
  // top-level window.
  DragAcceptFiles(child_, TRUE);
  windriver::DropFiles(child_, files, 5, 5);
  windriver::DropFiles(child_, {files[0]});
  ASSERT_EQ(g_drops.size(), 3u);
  EXPECT_EQ(g_drops[1].hwnd, child_);
  EXPECT_EQ(g_drops[2].hwnd, top_);
  EXPECT_EQ(g_drops[2].paths.size(), 1u);

  // A window disabled by a modal window refuses drops; so does one that no
  // longer accepts files.
  EnableWindow(top_, FALSE);
  windriver::DropFiles(top_, files);
  EnableWindow(top_, TRUE);
  DragAcceptFiles(top_, FALSE);
  windriver::DropFiles(top_, files);
  EXPECT_EQ(g_drops.size(), 3u);
}

TEST_F(DropTest, PathsAreCutWholeAndHandlesEndWithDragFinish) {
  DragAcceptFiles(top_, TRUE);
  g_finish = false;  // the window keeps the handle
  windriver::DropFiles(top_, {"/tmp/\xe7\x94\xbb.bmp"});  // 画.bmp: "Z:\tmp\" and a double-byte character
  ASSERT_EQ(g_drops.size(), 1u);
  HDROP drop = g_drops[0].drop;
  EXPECT_EQ(windrop::LiveDrops(), 1u);
  // A buffer that ends inside the double-byte character keeps the text before it.
  char buffer[9];
  EXPECT_EQ(DragQueryFileA(drop, 0, buffer, sizeof buffer), 7u);
  EXPECT_STREQ(buffer, "Z:\\tmp\\");
  EXPECT_EQ(DragQueryFileA(drop, 0, buffer, 0), 0u);
  EXPECT_EQ(DragQueryFileA(drop, 1, buffer, sizeof buffer), 0u);
  DragFinish(drop);
  DragFinish(drop);  // a second time: ignored
  EXPECT_EQ(windrop::LiveDrops(), 0u);
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
  POINT pt{};
  EXPECT_FALSE(DragQueryPoint(drop, &pt));
}

}  // namespace

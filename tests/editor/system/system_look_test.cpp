// Every page of the system settings window and the option description
// dialog as a user sees them: each control the page registered stands on its
// item, every text fits its item, nothing overlaps.  With
// MIRELUNE_SYSTEM_PNG=<folder> the pages are also saved as pictures there.
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/editor/system/layout_checks.h"
#include "tests/editor/system/system_sheet_fixture.h"
#include "tests/ui/registered_ids.h"

namespace systemtest {
namespace {

void KeepPicture(HWND hwnd, const std::string& name) {
  if (const char* folder = std::getenv("MIRELUNE_SYSTEM_PNG")) {
    EXPECT_TRUE(windriver::SaveWindowPng(hwnd, (std::string(folder) + "/" + name).c_str()));
  }
}

TEST_F(SystemSheetTest, EveryPageShowsItsControlsReadably) {
  Open();
  char title[64] = {};
  GetWindowTextA(sheet()->m_hSheetWnd, title, sizeof title);
  EXPECT_STREQ(title, "システムの設定");
  for (int i = 0; i < kSystemPageCount; ++i) {
    SCOPED_TRACE(testing::Message() << "tab " << i + 1);
    cSystemPage* page = Show(i);
    ASSERT_NE(page->m_hWnd, nullptr);
    EXPECT_EQ(page->m_wResID, kSystemPageDialogs[i]);
    EXPECT_EQ(page->m_bInit, 1);
    ExpectEveryRegisteredIdFound(*page);
    ExpectReadableLayout(page->m_hWnd);
    KeepPicture(sheet()->m_hSheetWnd, "system_page" + std::to_string(i + 1) + ".png");
  }
  EXPECT_FALSE(g_bErrorStop);
  EXPECT_TRUE(host_->Boxes().empty());
}

// The font sample of page "1": white text on black in the font the combo
// box shows, redrawn as soon as another font is chosen.
TEST_F(SystemSheetTest, FontSampleFollowsTheFontChosen) {
  Open();
  Show(0);
  auto sample = [&] {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels = windriver::WindowPixels(Item(0, 1076), &width, &height);
    EXPECT_EQ(width, 430);
    EXPECT_EQ(height, 19);
    return pixels;
  };
  const std::vector<std::uint32_t> first = sample();
  size_t white = 0, black = 0;
  for (std::uint32_t p : first) {
    white += p == 0xFFFFFF;
    black += p == 0x000000;
  }
  EXPECT_GT(white, 50u);
  EXPECT_GT(black, first.size() / 2);
  Choose(0, 1454, 0);  // "System"
  EXPECT_NE(sample(), first);
  EXPECT_EQ(g_System.m_nFont, 60u);  // only on apply
  Close(PSBTN_CANCEL);
}

}  // namespace
}  // namespace systemtest

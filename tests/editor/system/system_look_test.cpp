// Every page of the system settings window and the option description
// dialog as a user sees them: each control the page registered stands on its
// item, every text fits its item, nothing overlaps.  With
// MIRELUNE_SYSTEM_PNG=<folder> the pages are also saved as pictures there.
#include <cstdlib>
#include <string>

#include "tests/editor/system/layout_checks.h"
#include "tests/editor/system/system_sheet_fixture.h"
#include "tests/ui/registered_ids.h"

namespace systemtest {
namespace {

void KeepPicture(HWND hwnd, const std::string& name) {
  if (const char* folder = std::getenv("MIRELUNE_SYSTEM_PNG"))
    EXPECT_TRUE(windriver::SaveWindowPng(hwnd, (std::string(folder) + "/" + name).c_str()));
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
    // The editor's idle pass redraws the page shown (page "1" its font
    // sample).
    sheet()->RedrawCurPage();
    KeepPicture(sheet()->m_hSheetWnd, "system_page" + std::to_string(i + 1) + ".png");
  }
  EXPECT_FALSE(g_bErrorStop);
  EXPECT_TRUE(host_->Boxes().empty());
}

}  // namespace
}  // namespace systemtest

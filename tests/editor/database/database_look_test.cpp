// Every page of the database window and every dialog its pages open, as a
// user sees them: each control a page registered stands on its item, every
// text fits its item, nothing overlaps.  With MIRELUNE_DATABASE_PNG=<folder>
// the windows are also saved as pictures there.
#include <string>
#include <vector>

#include "tests/editor/database/database_sheet_fixture.h"
#include "tests/editor/database/layout_checks.h"
#include "tests/editor/entries/page_driver.h"
#include "tests/ui/registered_ids.h"

namespace dbtest {
namespace {

constexpr WORD kPageDialogs[kDatabaseTabCount] = {212, 226, 141, 222, 211, 210, 235, 237, 199, 220, 283};
constexpr const char* kTabCaptions[kDatabaseTabCount] = {
    "基本アニメセット", "アニメ", "キャラの専用bmp", "ソードタイプ", "エフェクト", "キャラエフェクト",
    "画面エフェクト",   "ピクチャー", "効果音",       "BGM",        "ワールドチップ"};

TEST_F(DatabaseSheetTest, EveryPageShowsItsControlsReadably) {
  Open();
  char title[64] = {};
  GetWindowTextA(sheet()->m_hSheetWnd, title, sizeof title);
  EXPECT_STREQ(title, "データベース");
  // Placed over its owner near the screen's corner, the wider sheet still
  // lies wholly on the screen.
  RECT work{}, placed{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(sheet()->m_hSheetWnd, &placed);
  EXPECT_GE(placed.left, work.left);
  EXPECT_GE(placed.top, work.top);
  EXPECT_LE(placed.right, work.right);
  EXPECT_LE(placed.bottom, work.bottom);
  const std::vector<std::string> captions = pagedrv::TabTexts(sheet()->m_hSheetWnd);
  ASSERT_EQ(captions.size(), static_cast<size_t>(kDatabaseTabCount));
  for (int i = 0; i < kDatabaseTabCount; ++i) {
    SCOPED_TRACE(testing::Message() << "tab " << i);
    EXPECT_EQ(captions[static_cast<size_t>(i)], kTabCaptions[i]);
    cDatabasePageBase* page = Show(i);
    ASSERT_NE(page->m_hWnd, nullptr);
    EXPECT_EQ(page->m_wResID, kPageDialogs[i]);
    EXPECT_EQ(page->m_bInit, 1);
    ExpectEveryRegisteredIdFound(*page);
    ExpectReadableLayout(page->m_hWnd);
    sheet()->RedrawCurPage(0);
    windriver::Pump();
    KeepPicture(sheet()->m_hSheetWnd, "database_tab" + std::to_string(i) + ".png");
  }
  EXPECT_FALSE(g_bErrorStop);
  EXPECT_TRUE(host_->Boxes().empty());
}

}  // namespace
}  // namespace dbtest

// Every page of the database window over an entry of its list: what the
// controls show for the entry, an edit made as a user makes it, the
// database untouched until the sheet is applied, the entry as applied, and
// a later edit dropped by Cancel.
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/database/database_sheet_fixture.h"

namespace dbtest {
namespace {

// One case per database tab: the list and row to select, a seed that fills the globals before the
// sheet opens, the texts the selected entry must show, one user edit, a check of the stored entry,
// and a second edit that Cancel must leave out of the database.
struct PageCase {
  const char* what;
  int tab;
  int listId;
  int row;
  // Runs before Open, so the pages fill from the seeded entries; it writes only to g_Database or
  // g_WorldMap.
  std::function<void()> seed;
  // Item texts the entry shows.
  std::vector<std::pair<int, std::string>> shown;
  // Makes its change through the page's controls while the seeded entry is selected; the test
  // expects it to enable Apply.
  std::function<void(DatabaseSheetTest&)> edit;
  // The database's entry: with `edited` as edited, else as seeded.
  std::function<void(bool edited)> expect;
  // A later edit, dropped by Cancel.
  std::function<void(DatabaseSheetTest&)> dropped;
};

// Turns a cString into std::string, so EXPECT_EQ compares and prints the text.
std::string Name(const cString& s) { return s.std(); }

// Built once on the first call and shared by both tests; the lambdas capture nothing and act on
// globals, so each test re-runs seed itself.
const std::vector<PageCase>& Cases() {
  static const std::vector<PageCase> cases = {
      {"animation sets", kTabAnimeSet, 1159, 1,
       [] {
         g_Database.m_vecAnimeSet.resize(2);
         cEdAnimeSet& set = g_Database.m_vecAnimeSet.At(1);
         set.m_sName = "飛び";
         set.m_nInvincibleShift = 5;
         set.m_nBlockShift = 9;
         set.m_nFlyShift = 1;
         // The first state animation's sample number is what item 1036 shows as "17".
         set.m_vecAnime.At(0).m_nSampleNo = 17;
         set.m_vecAnime.At(1).m_vecPattern.resize(3);
       },
       {{1002, "飛び"}, {1199, "5"}, {1263, "9"}, {1201, "1"}, {1036, "17"}},
       [](DatabaseSheetTest& t) {
         t.Type(kTabAnimeSet, 1002, u8"跳ね");
         t.Type(kTabAnimeSet, 1199, 12);
       },
       [](bool edited) {
         const cEdAnimeSet& set = g_Database.m_vecAnimeSet.At(1);
         EXPECT_EQ(Name(set.m_sName), edited ? "跳ね" : "飛び");
         EXPECT_EQ(set.m_nInvincibleShift, edited ? 12 : 5);
         // The block shift must stay 9 after Cancel, although the dropped edit typed 20 into item
         // 1263.
         EXPECT_EQ(set.m_nBlockShift, 9);
       },
       [](DatabaseSheetTest& t) { t.Type(kTabAnimeSet, 1263, 20); }},
      {"animations", kTabAnime, 1160, 1,
       [] {
         g_Database.m_vecAnime.resize(3);
         cEdAnime& anime = g_Database.m_vecAnime.At(2);
         anime.m_sName = "ジャンプ";
         // Kind 2 has no start frame, so item 1038 shows "0".
         anime.m_nSampleKind = 2;
         anime.m_nSampleNo = 30;
       },
       {{1002, "ジャンプ"}, {1036, "30"}, {1038, "0"}},
       [](DatabaseSheetTest& t) { t.Type(kTabAnime, 1036, 45); },
       [](bool edited) {
         const cEdAnime& anime = g_Database.m_vecAnime.At(2);
         EXPECT_EQ(anime.m_nSampleNo, edited ? 45 : 30);
         EXPECT_EQ(anime.m_nSampleKind, 2);
       },
       [](DatabaseSheetTest& t) { t.Type(kTabAnime, 1002, u8"走り"); }},
      {"character-exclusive bitmaps", kTabCharaExcBmp, 1054, 0,
       [] {
         cEdCharaExcBmp& bmp = g_Database.m_vecCharaExcBmp.At(1);
         bmp.m_sName = "Boss";
         bmp.m_bGiant = 1;
         // A giant size of 3 shows as "×9" in combo 1266; choosing item 4 stores 6, as the check
         // below expects.
         bmp.m_nGiantSize = 3;
       },
       {{1002, "Boss"}, {1266, "×9"}},
       [](DatabaseSheetTest& t) { t.Choose(kTabCharaExcBmp, 1266, 4); },
       [](bool edited) {
         const cEdCharaExcBmp& bmp = g_Database.m_vecCharaExcBmp.At(1);
         EXPECT_EQ(bmp.m_nGiantSize, edited ? 6 : 3);
         EXPECT_EQ(bmp.m_bGiant, 1);
       },
       [](DatabaseSheetTest& t) { t.Click(kTabCharaExcBmp, 14391); }},
      {"sword types", kTabSwordType, 1207, 0,
       [] {
         cEdSwordType& sword = g_Database.m_vecSwordType.At(0);
         sword.m_sName = "Katana";
         sword.m_sBmpLeft = "bmp\\sword\\KatanaL.bmp";
         sword.m_vecPos.At(0).m_nDirection = 2;
         sword.m_vecPos.At(0).m_nOffsetX = -8;
         sword.m_vecPos.At(0).m_nOffsetY = 12;
         sword.m_vecPos.At(0).m_nWidth = 32;
         sword.m_vecPos.At(0).m_nHeight = 16;
         sword.m_vecPos.At(0).m_nTime = 3;
       },
       {{1002, "Katana"}, {1208, "bmp\\sword\\KatanaL.bmp"}},
       [](DatabaseSheetTest& t) { t.Type(kTabSwordType, 1210, u8"bmp\\sword\\KatanaR.bmp"); },
       [](bool edited) {
         const cEdSwordType& sword = g_Database.m_vecSwordType.At(0);
         // The right bitmap was never seeded, so it stays empty until Apply.
         EXPECT_EQ(Name(sword.m_sBmpRight), edited ? "bmp\\sword\\KatanaR.bmp" : "");
         // Typing a bitmap path leaves the single position as it was.
         ASSERT_EQ(sword.m_vecPos.GetSize(), 1);
         EXPECT_EQ(sword.m_vecPos.At(0).m_nOffsetX, -8);
       },
       [](DatabaseSheetTest& t) { t.Type(kTabSwordType, 1002, u8"Blade"); }},
      {"effects", kTabEffect, 1158, 0,
       [] {
         cEdEffect& effect = g_Database.m_vecEffect.At(1);
         effect.m_sName = "Fire";
         effect.m_nWidth = 48;
         effect.m_nHeight = 64;
         effect.m_bEnlarge = 1;
         effect.m_vecFrame.resize(2);
         effect.m_vecFrame.At(0).m_nTime = 2;
         effect.m_vecFrame.At(1).m_nFrame = 1;
         effect.m_vecFrame.At(1).m_nTime = 3;
       },
       {{1002, "Fire"}, {11210, "48"}, {11211, "64"}},
       [](DatabaseSheetTest& t) {
         // The click clears m_bEnlarge; the height is then stored as typed, 480, as the check
         // below expects.
         t.Click(kTabEffect, 1225);
         t.Type(kTabEffect, 11211, 480);
       },
       [](bool edited) {
         const cEdEffect& effect = g_Database.m_vecEffect.At(1);
         EXPECT_EQ(effect.m_bEnlarge, edited ? 0 : 1);
         EXPECT_EQ(effect.m_nHeight, edited ? 480 : 64);
         EXPECT_EQ(effect.m_vecFrame.GetSize(), 2);
       },
       [](DatabaseSheetTest& t) { t.Type(kTabEffect, 11210, 7); }},
      {"character effects", kTabCharaEffect, 1157, 0,
       [] {
         cEdCharaEffect& effect = g_Database.m_vecCharaEffect.At(1);
         effect.m_sName = "点滅X";
         // Kind 6 is shown as "点滅", with item 1165 labelled for its first parameter.
         effect.m_nKind = 6;
         effect.m_nParam[0] = 10;
         effect.m_nParam[1] = 4;
       },
       {{1002, "点滅X"}, {1040, "点滅"}, {1165, "実行時間(1/10s)"}, {1160, "10"}, {1161, "4"}},
       [](DatabaseSheetTest& t) { t.Type(kTabCharaEffect, 1160, 20); },
       [](bool edited) {
         const cEdCharaEffect& effect = g_Database.m_vecCharaEffect.At(1);
         EXPECT_EQ(effect.m_nParam[0], edited ? 20 : 10);
         EXPECT_EQ(effect.m_nKind, 6);
       },
       [](DatabaseSheetTest& t) { t.Type(kTabCharaEffect, 1161, 9); }},
      {"screen effects", kTabScrEffect, 1224, 0,
       [] {
         cEdScrEffect& effect = g_Database.m_vecScrEffect.At(1);
         effect.m_sName = "揺れ";
         // Kind 2 is shown as "振動（横）"; item 1161 carries m_nParam[1], the value the edit changes.
         effect.m_nKind = 2;
         effect.m_nParam[0] = 10;
         effect.m_nParam[1] = 4;
         effect.m_nParam[2] = 4;
       },
       {{1002, "揺れ"}, {1040, "振動（横）"}, {1166, "振動幅(dot)"}, {1161, "4"}},
       [](DatabaseSheetTest& t) { t.Type(kTabScrEffect, 1161, 8); },
       [](bool edited) { EXPECT_EQ(g_Database.m_vecScrEffect.At(1).m_nParam[1], edited ? 8 : 4); },
       [](DatabaseSheetTest& t) { t.Type(kTabScrEffect, 1162, 2); }},
      {"pictures", kTabPicture, 1232, 0,
       [] {
         g_Database.m_vecPicture.At(1).m_sName = "Title";
         g_Database.m_vecPicture.At(1).m_sPath = "bmp\\picture\\Title.bmp";
       },
       {{1002, "Title"}, {1003, "bmp\\picture\\Title.bmp"}},
       [](DatabaseSheetTest& t) { t.Type(kTabPicture, 1003, u8"bmp\\picture\\Logo.bmp"); },
       [](bool edited) {
         EXPECT_EQ(Name(g_Database.m_vecPicture.At(1).m_sPath), edited ? "bmp\\picture\\Logo.bmp" : "bmp\\picture\\Title.bmp");
       },
       [](DatabaseSheetTest& t) { t.Type(kTabPicture, 1002, u8"X"); }},
      {"sound effects", kTabSound, 1057, 0,
       [] {
         g_Database.m_vecSound.At(1).m_sName = "Hit";
         g_Database.m_vecSound.At(1).m_sPath = "wave\\punch.wav";
       },
       {{1002, "Hit"}, {1003, "wave\\punch.wav"}},
       [](DatabaseSheetTest& t) { t.Click(kTabSound, 14390); },
       [](bool edited) {
         const cEdSound& sound = g_Database.m_vecSound.At(1);
         EXPECT_EQ(Name(sound.m_sName), edited ? "punch" : "Hit");
         EXPECT_EQ(sound.m_bSameAsFile, edited ? 1 : 0);
       },
       [](DatabaseSheetTest& t) { t.Type(kTabSound, 1003, u8"wave\\kick.wav"); }},
      {"background music", kTabBgm, 1198, 0,
       [] {
         g_Database.m_vecBgm.At(1).m_sName = "Field";
         g_Database.m_vecBgm.At(1).m_nVolume = 80;
       },
       {{1002, "Field"}, {1490, "80"}},
       [](DatabaseSheetTest& t) { t.Slide(kTabBgm, 1491, 50); },
       [](bool edited) { EXPECT_EQ(g_Database.m_vecBgm.At(1).m_nVolume, edited ? 50 : 80); },
       [](DatabaseSheetTest& t) { t.Slide(kTabBgm, 1491, 10); }},
      {"world chips", kTabWorldChip, 1486, 1,
       [] {
         // World chips live in g_WorldMap, not g_Database, so this case seeds and checks that
         // global.
         g_WorldMap.m_vChips.resize(2);
         g_WorldMap.m_vChips.At(0).m_sName = "草原";
         g_WorldMap.m_vChips.At(1).m_sName = "山";
         g_WorldMap.m_vChips.At(1).m_nGraphic = 7;
         g_WorldMap.m_vChips.At(1).m_bImpassable = 1;
       },
       {{1002, "山"}, {1488, "7"}},
       [](DatabaseSheetTest& t) { t.Click(kTabWorldChip, 1487); },
       [](bool edited) {
         const cEdWorldChip& chip = g_WorldMap.m_vChips.At(1);
         EXPECT_EQ(chip.m_bImpassable, edited ? 0u : 1u);
         // The graphic stays 7 after Cancel, although the dropped edit typed 3.
         EXPECT_EQ(chip.m_nGraphic, 7u);
         // The number goes from 0 to 1 only with the applied edit.
         EXPECT_EQ(chip.m_nNumber, edited ? 1u : 0u);
       },
       [](DatabaseSheetTest& t) { t.Type(kTabWorldChip, 1488, 3); }},
  };
  return cases;
}

// Every tab shown, first and again, by the program or by a click on the
// tab: filling a page is no change, so Apply waits for the user's own.
TEST_F(DatabaseSheetTest, TurningPagesLeavesApplyAsItWas) {
  // The first case, the animation sets, supplies a real edit once every page has been turned.
  const PageCase& edited = Cases().front();
  edited.seed();
  Open();
  EXPECT_FALSE(ApplyEnabled()) << "opened";
  HWND sheetWnd = sheet()->m_hSheetWnd;
  // The sheet's own tab control, so the second round selects pages as a user's click does.
  HWND tab = reinterpret_cast<HWND>(SendMessageA(sheetWnd, PSM_GETTABCONTROL, 0, 0));
  const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
  ASSERT_GT(count, 1);
  // Clicks the centre of the tab's rectangle as TCM_GETITEMRECT reports it.
  auto clickTab = [&](int index) {
    RECT r{};
    SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    windriver::Click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  // Round 0 selects each page through Show, round 1 by a click on its tab.
  for (int round = 0; round < 2; ++round)
    for (int index = 0; index < count; ++index) {
      if (round == 0) Show(index);
      else clickTab(index);
      EXPECT_EQ(sheet()->GetCurPage(), index);
      EXPECT_FALSE(ApplyEnabled()) << "tab " << index << " round " << round;
    }
  Show(edited.tab);
  ClickRow(edited.tab, edited.listId, edited.row);
  edited.edit(*this);
  EXPECT_TRUE(ApplyEnabled());
  // Apply stores the edit and disables the button; turning pages afterwards must not enable it
  // again.
  Press(PSBTN_APPLYNOW);
  EXPECT_FALSE(ApplyEnabled());
  for (int index = 0; index < count; ++index) {
    clickTab(index);
    EXPECT_FALSE(ApplyEnabled()) << "tab " << index << " after Apply";
  }
  Close(PSBTN_CANCEL);
}

TEST_F(DatabaseSheetTest, EveryPageShowsEditsAppliesAndCancelsItsEntry) {
  for (const PageCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Both globals are reset, so an entry applied by an earlier case cannot reach this one.
    g_Database = cEdDatabase();
    g_WorldMap = cEdWorldMap();
    c.seed();
    Open();
    Show(c.tab);
    // Showing a page changes nothing.
    EXPECT_FALSE(ApplyEnabled());
    ClickRow(c.tab, c.listId, c.row);
    // Each pair gives an item id and the text that item must show for the selected entry.
    for (const auto& [id, text] : c.shown) {
      SCOPED_TRACE(testing::Message() << "item " << id);
      HWND item = Item(c.tab, id);
      char name[32] = {};
      GetClassNameA(item, name, sizeof name);
      std::string shown = Text(c.tab, id);
      // For a combo box the compared text is its chosen item, read with CB_GETLBTEXT at the index
      // ComboChoice returns.
      if (std::string(name) == "ComboBox") {
        char choice[128] = {};
        SendMessageA(item, CB_GETLBTEXT, static_cast<WPARAM>(ComboChoice(c.tab, id)), reinterpret_cast<LPARAM>(choice));
        shown = choice;
      }
      EXPECT_EQ(shown, text);
    }
    c.edit(*this);
    EXPECT_TRUE(ApplyEnabled());
    // Before Apply the database still holds the seeded entry.
    c.expect(false);
    Press(PSBTN_APPLYNOW);
    c.expect(true);
    EXPECT_FALSE(ApplyEnabled());
    // The dropped edit is made after Apply; Cancel must leave the database as it was applied.
    c.dropped(*this);
    Close(PSBTN_CANCEL);
    c.expect(true);
    // The run must end with no error stop and no message box shown.
    EXPECT_FALSE(g_bErrorStop);
    EXPECT_TRUE(host_->Boxes().empty());
  }
}

}  // namespace
}  // namespace dbtest

// The enable rules of the pages, followed as the user ticks and chooses.
#include <functional>
#include <vector>

#include "tests/editor/system/system_sheet_fixture.h"

namespace systemtest {
namespace {

struct RuleCase {
  const char* what;
  int tab;
  std::function<void(SystemSheetTest&)> act;  // may be empty: the page as opened
  std::vector<int> enabled;
  std::vector<int> disabled;
};

const RuleCase kRules[] = {
    // Page "1": defaults tick replay saving only.
    {"general as opened", 0, nullptr, {1358, 1456}, {1327, 1328, 1329, 1330}},
    {"1UP score", 0, [](SystemSheetTest& t) { t.Click(0, 1357); }, {1327, 1328}, {}},
    {"no replay saving", 0, [](SystemSheetTest& t) { t.Click(0, 1356); }, {}, {1358, 1456}},
    {"effect speed", 0, [](SystemSheetTest& t) { t.Click(0, 1361); }, {1329, 1330}, {}},
    // Page "2": infinite lives everywhere, shared lives, every ranking on.
    {"modes as opened", 1, nullptr, {1356, 1358, 1326, 1323, 1324, 1350, 1351, 1332, 1355}, {1321, 1322, 1330, 1337}},
    {"finite lives", 1,
     [](SystemSheetTest& t) {
       t.Click(1, 1327);
       t.Click(1, 1328);
       t.Click(1, 1344);
     },
     {1321, 1322, 1330, 1331, 1337, 1338}, {}},
    {"unshared lives", 1, [](SystemSheetTest& t) { t.Click(1, 1320); }, {}, {1356, 1358}},
    {"ranking off", 1, [](SystemSheetTest& t) { t.Click(1, 1335); }, {1326, 1339},
     {1332, 1333, 1334, 1352, 1353}},
    // Page "3": 8-bit bitmaps, the default stock.
    {"sounds as opened", 2, nullptr, {1457, 1458, 1470, 1471}, {1410, 1411, 1412, 1414, 1459, 1468, 1481}},
    {"24-bit bitmaps", 2, [](SystemSheetTest& t) { t.Choose(2, 1409, 1); }, {1410, 1411, 1412, 1413, 1414, 1415}, {}},
    {"stocked and unstocked", 2,
     [](SystemSheetTest& t) {
       t.Click(2, 1329);
       t.Click(2, 1327);
     },
     {1459}, {1457}},
    // Page "4": everything shown with symbols.
    {"menus as opened", 3, nullptr, {1359, 1360, 1369, 1392, 1463, 1007, 1037, 1024, 1027, 1028, 1033, 1507},
     {1002, 1003, 1004, 1005, 1006}},
    {"score not shown", 3, [](SystemSheetTest& t) { t.Click(3, 1361); }, {1369, 1392, 1463},
     {1362, 1003, 1363, 1323}},
    {"score text instead of its symbol", 3, [](SystemSheetTest& t) { t.Click(3, 1362); }, {1003, 1363}, {}},
    {"HP not shown keeps its bar settings", 3, [](SystemSheetTest& t) { t.Click(3, 1364); }, {1369, 1392, 1327, 1463},
     {1365, 1004}},
    {"menu entries not shown", 3,
     [](SystemSheetTest& t) {
       t.Click(3, 1383);
       t.Click(3, 1390);
       t.Click(3, 1394);
     },
     {1015}, {1016, 1023, 1031}},
    {"no ranking entry", 3, [](SystemSheetTest& t) { t.Click(3, 1388); }, {1028, 1029, 1030, 1033, 1034, 1035},
     {1021, 1024, 1025, 1026, 1027}},
    {"no description", 3, [](SystemSheetTest& t) { t.Click(3, 1396); }, {}, {1507}},
};

TEST_F(SystemSheetTest, EnableRulesFollowWhatThePageShows) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.what);
    Open();
    Show(c.tab);
    if (c.act) c.act(*this);
    for (int id : c.enabled) EXPECT_TRUE(Enabled(c.tab, id)) << id;
    for (int id : c.disabled) EXPECT_FALSE(Enabled(c.tab, id)) << id;
    Close(PSBTN_CANCEL);
  }
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(SystemSheetTest, RulesAreAppliedAgainWhenThePageIsShown) {
  Open();
  Show(0);
  // A change the page did not see (as by another window): showing the tab
  // again brings the rules up to date with the controls.
  SendMessageA(Item(0, 1357), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_FALSE(Enabled(0, 1327));
  Show(1);
  Show(0);
  EXPECT_TRUE(Enabled(0, 1327));
  Close(PSBTN_CANCEL);
}

}  // namespace
}  // namespace systemtest

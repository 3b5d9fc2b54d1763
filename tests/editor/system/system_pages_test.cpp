// Each page of the system settings window edits its members of g_System:
// the record is shown by the page, edited as a user edits it, and after
// Apply the record and data\System.dat hold exactly the edit (and nothing
// reaches either before Apply, or after Cancel).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "data/program.h"
#include "tests/editor/system/system_sheet_fixture.h"

namespace systemtest {
namespace {

// One scenario of the edit table. RunCase runs it twice from a fresh record, once applied and once
// cancelled. So `edit` must work on the page as opened, and `expect` lists only the differences
// from the record that `before` builds.
struct EditCase {
  const char* what;
  int tab;                                           // 0 to 9
  std::function<void(cEdSystem&)> before;            // the record the sheet opens on (may be empty)
  std::function<void(SystemSheetTest&)> edit;        // what the user does on the tab
  std::function<void(cEdSystem&)> expect;            // the record after Apply
};

class SystemPagesTest : public SystemSheetTest {
 public:
  // Checks one case end to end. It snapshots the serialized record, drives the tab, and then
  // compares whole files rather than single members, so a page that touches any member it should
  // not is caught as well.
  void RunCase(const EditCase& c, bool apply) {
    SCOPED_TRACE(testing::Message() << c.what << (apply ? " (Apply)" : " (Cancel)"));
    // Deleting the saved file first lets the Cancel branch prove that nothing was written, by
    // SavedFile().empty(). It also lets the Apply branch see only this run's write.
    std::remove((dir_.path() + "/data/System.dat").c_str());
    // An applied case leaves its edit in g_System, so every run restarts from a default record.
    // Otherwise the order of kCases would matter.
    g_System = cEdSystem();
    if (c.before) c.before(g_System);
    // The bytes the record would serialize to before any edit. This is the baseline for both
    // "nothing before Apply" and "nothing after Cancel".
    const std::vector<std::uint8_t> opened = FileOf(g_System);
    Open();
    Show(c.tab);
    c.edit(*this);
    // Nothing reaches the record while the user edits.
    EXPECT_EQ(FileOf(g_System), opened);
    if (apply) {
      Press(PSBTN_APPLYNOW);
      // The wanted record is rebuilt the same way as the opened one, default plus `before`, and
      // then `expect` is applied on top of it.
      cEdSystem expected;
      if (c.before) c.before(expected);
      c.expect(expected);
      const std::vector<std::uint8_t> wanted = FileOf(expected);
      // Guards against a case whose edit leaves the default values. Apply and Cancel would then
      // give the same file and prove nothing.
      EXPECT_NE(wanted, opened) << "the case changes nothing";
      ExpectSameFile(FileOf(g_System), wanted);
      // The record in memory and data\System.dat must both match the wanted bytes.
      ExpectSameFile(SavedFile(), wanted);
      // A successful Apply leaves the button disabled until the next change.
      EXPECT_FALSE(ApplyEnabled());
      Close(PSBTN_CANCEL);
      // What was applied stays after Cancel.
      ExpectSameFile(FileOf(g_System), wanted);
    } else {
      // Cancel without an earlier Apply must restore nothing, because nothing reached the record,
      // and must write no file.
      Close(PSBTN_CANCEL);
      ExpectSameFile(FileOf(g_System), opened);
      EXPECT_TRUE(SavedFile().empty());
    }
    // Neither branch may raise a message box, not even on a clamped value.
    EXPECT_TRUE(host_->Boxes().empty());
  }
};

const EditCase kCases[] = {
    // ---- page "1"
    {"title", 0, nullptr, [](SystemSheetTest& t) { t.Type(0, 1317, u8"星の城"); },
     [](cEdSystem& s) { s.m_strTitle = "星の城"; }},
    {"pause options", 0, nullptr,
     [](SystemSheetTest& t) {
       // Each click flips one box. The expected values are those of a default record after one
       // click on each box.
       t.Click(0, 1320);
       t.Click(0, 1318);
       t.Click(0, 1319);
     },
     [](cEdSystem& s) {
       s.m_bSpacePause = 1;
       s.m_bHideObjectsOnPause = 0;
       s.m_bSymbolImages = 1;
     }},
    {"font and text", 0, nullptr,
     [](SystemSheetTest& t) {
       // The combo choice index is stored as is, 59 to m_nFont.
       t.Choose(0, 1454, 59);
       t.Click(0, 1350);
       t.Click(0, 1349);
     },
     [](cEdSystem& s) {
       s.m_nFont = 59;
       s.m_bTextShadow = 0;
       s.m_bEvenSpacing = 1;
     }},
    {"1UP every 2500 points", 0, nullptr,
     [](SystemSheetTest& t) {
       // The score edit is disabled until this box is ticked, as the rules test shows. The click
       // therefore has to come before the typing.
       t.Click(0, 1357);
       t.Type(0, 1327, u8"2500");
     },
     [](cEdSystem& s) {
       s.m_bClearOneUp = 1;
       s.m_nOneUpScore = 2500;
     }},
    {"replays and flows", 0, nullptr,
     [](SystemSheetTest& t) {
       t.Click(0, 1360);
       t.Click(0, 1344);
       t.Click(0, 1358);
       // Choice index 1 of the replay name combo becomes m_nReplayNameType 1.
       t.Choose(0, 1456, 1);
       t.Click(0, 1359);
     },
     [](cEdSystem& s) {
       s.m_bScriptDeathEffect = 1;
       s.m_bTestFlowsAlways = 1;
       s.m_bAllowManualReplaySave = 1;
       s.m_nReplayNameType = 1;
       s.m_bOldFileDialog = 1;
     }},
    {"effects and drawing", 0, nullptr,
     [](SystemSheetTest& t) {
       // As with the 1UP score, the speed edit only takes input once this box is ticked.
       t.Click(0, 1361);
       t.Type(0, 1329, u8"99");  // kept within 1 to 32
       t.Click(0, 1362);
       t.Choose(0, 1455, 1);
     },
     [](cEdSystem& s) {
       s.m_bInvincibleEffect = 1;
       // The typed 99 is stored as 32, the top of the allowed range, so the case also checks the
       // clamp.
       s.m_nInvincibleEffectSpeed = 32;
       s.m_bColourAnime256 = 1;
       s.m_nDrawType = 1;
     }},
    // ---- page "2"
    {"story lives and map", 1, nullptr,
     [](SystemSheetTest& t) {
       // Each lives edit is enabled only after its mode's box is unticked, so the clicks come
       // before the typing. Index 0 of the per-mode vectors is the story mode here, 1 is the
       // challenge mode and 2 is free play.
       t.Click(1, 1327);
       t.Type(1, 1321, u8"12");
       t.Click(1, 1345);
       t.Click(1, 1346);
       t.Click(1, 1349);
       t.Click(1, 1361);
       t.Click(1, 1363);
       t.Click(1, 1364);
       t.Click(1, 1365);
     },
     [](cEdSystem& s) {
       s.m_vUnlimitedLives.At(0) = 0;
       s.m_vLives.At(0) = 12;
       s.m_bStoryHighScore = 0;
       s.m_bStoryTotalScore = 0;
       s.m_bStoryRestoreVars = 0;
       s.m_bStoryRetry = 0;
       s.m_bStoryMapFromPause = 0;
       s.m_bNewGameAutoSave = 0;
       s.m_bWorldAutoSave = 1;
     }},
    {"unshared lives clear their two options", 1, nullptr, [](SystemSheetTest& t) { t.Click(1, 1320); },
     [](cEdSystem& s) {
       // One click changes three members. Unsharing lives also clears the two options that depend
       // on it.
       s.m_bShareLives = 0;
       s.m_bDeathToMap = 0;
       s.m_bMapShowLives = 0;
     }},
    {"challenge", 1, nullptr,
     [](SystemSheetTest& t) {
       // The same order rule as for story mode: untick first, then type the challenge lives.
       t.Click(1, 1328);
       t.Type(1, 1330, u8"3");
       t.Type(1, 1336, u8"12");
       t.Click(1, 1329);
       t.Click(1, 1347);
       t.Click(1, 1348);
       t.Click(1, 1357);
       t.Click(1, 1362);
     },
     [](cEdSystem& s) {
       s.m_vUnlimitedLives.At(1) = 0;
       s.m_vLives.At(1) = 3;
       s.m_nChallengeWorlds = 12;
       s.m_bAllWorldsOpen = 0;
       s.m_bChallengeHighScore = 0;
       s.m_bChallengeTotalScore = 0;
       s.m_bChallengeRestoreVars = 0;
       s.m_bChallengeRetry = 0;
     }},
    {"free and test play", 1, nullptr,
     [](SystemSheetTest& t) {
       t.Click(1, 1344);
       t.Type(1, 1337, u8"0");  // below the range: 1
       t.Click(1, 1359);
       t.Click(1, 1360);
     },
     [](cEdSystem& s) {
       s.m_vUnlimitedLives.At(2) = 0;
       // The typed 0 is raised to 1, the lowest allowed count.
       s.m_vLives.At(2) = 1;
       s.m_bFreeRestoreVars = 0;
       s.m_bTestRestoreVars = 1;
     }},
    {"ranking columns of each mode", 1, nullptr,
     [](SystemSheetTest& t) {
       // As the `expect` lists, four of these boxes clear ranking columns of modes 0 and 1, and
       // one turns mode 2's ranking off entirely.
       for (int id : {1326, 1351, 1333, 1352, 1342}) t.Click(1, id);
     },
     [](cEdSystem& s) {
       s.m_vRanking.At(0).m_vColumns.At(0) = 0;
       s.m_vRanking.At(0).m_vColumns.At(4) = 0;
       s.m_vRanking.At(1).m_vColumns.At(1) = 0;
       s.m_vRanking.At(1).m_vColumns.At(3) = 0;
       s.m_vRanking.At(2).m_bRankingOn = 0;
     }},
    // ---- page "3"
    {"stock and its reset", 2, nullptr,
     [](SystemSheetTest& t) {
       t.Click(2, 1329);         // Z: stocked
       // The reset boxes are numbered 1457 plus the stock index, so this is the box for index 2.
       // It is enabled only after 1329 stocks that entry, so the order of the two clicks matters.
       t.Click(2, 1457 + 2);     // ... and reset after a death
       t.Click(2, 1327);         // graphic: no longer stocked
       t.Click(2, 1417);         // music
     },
     [](cEdSystem& s) {
       s.m_vStock.At(2) = 1;
       s.m_vStockReset.At(2) = 1;
       s.m_vStock.At(0) = 0;
       s.m_vStock.At(24) = 1;
     }},
    {"a reset box keeps its mark while disabled", 2,
     [](cEdSystem& s) { s.m_vStockReset.At(13) = 1; },
     [](SystemSheetTest& t) { t.Click(2, 1340); },  // maximum HP no longer stocked
     [](cEdSystem& s) { s.m_vStock.At(13) = 0; }},
    {"sound files", 2, nullptr,
     [](SystemSheetTest& t) {
       t.Type(2, 1355, u8"wave\\cursor.wav");
       t.Type(2, 1405, u8"wave\\rank.wav");
     },
     [](cEdSystem& s) {
       // The edit's text is stored verbatim, backslash included, in the matching sound file slot.
       s.m_vSoundFiles.At(0) = "wave\\cursor.wav";
       s.m_vSoundFiles.At(16) = "wave\\rank.wav";
     }},
    {"music of the screens", 2, nullptr,
     [](SystemSheetTest& t) {
       // Combo index 2 stores 2 in m_vBgm, and index 3 stores 3.
       t.Choose(2, 1349, 2);
       t.Choose(2, 1420, 3);
       t.Click(2, 1453);
     },
     [](cEdSystem& s) {
       s.m_vBgm.At(0) = 2;
       s.m_vBgm.At(5) = 3;
       s.m_vBgmLoop.At(0) = 0;
     }},
    {"24-bit bitmaps and their key colour", 2, nullptr,
     [](SystemSheetTest& t) {
       // Choosing index 1 enables the key colour edits, as the rules test shows, so these edits
       // take input only after this choice.
       t.Choose(2, 1409, 1);
       t.Type(2, 1410, u8"255");
       t.Type(2, 1412, u8"300");  // at most 255
       t.Type(2, 1414, u8"7");
     },
     [](cEdSystem& s) {
       s.m_nBitmapDepth = 1;
       s.m_nKeyR = 255;
       // The typed 300 is stored as 255, the top of a colour channel.
       s.m_nKeyG = 255;
       s.m_nKeyB = 7;
     }},
    // ---- page "4"
    {"status window items", 3, nullptr,
     [](SystemSheetTest& t) {
       t.Click(3, 1359);  // world score: no symbol, so its text
       // The label edit is enabled only once the symbol is turned off, so this must follow the
       // 1359 click.
       t.Type(3, 1002, u8"せかいの点");
       t.Type(3, 1360, u8"9");
       t.Click(3, 1369);
       t.Type(3, 1392, u8"40");
       // The bar unit combo's index 1 becomes m_nBarUnit 1.
       t.Choose(3, 1463, 1);
       t.Click(3, 1370);
     },
     [](cEdSystem& s) {
       s.m_vStatusItems.At(0).m_bSymbol = 0;
       s.m_vStatusItems.At(0).m_strLabel = "せかいの点";
       s.m_vStatusItems.At(0).m_nDigits = 9;
       s.m_vStatusItems.At(2).m_bShowNumber = 1;
       s.m_vStatusItems.At(2).m_nBarLevel = 40;
       s.m_vStatusItems.At(2).m_nBarUnit = 1;
       s.m_vStatusItems.At(4).m_bShow = 0;
     }},
    {"menu texts and their show marks", 3, nullptr,
     [](SystemSheetTest& t) {
       t.Type(3, 1007, u8"あたらしく");
       t.Click(3, 1377);
       t.Type(3, 1023, u8"タイトル画面");
       t.Type(3, 1036, u8"メッセージ送りの秒数");
       // These two boxes start ticked, so one click each clears m_bTitlePicture and
       // m_bShowDescription.
       t.Click(3, 1366);
       t.Click(3, 1396);
     },
     [](cEdSystem& s) {
       s.m_vTitleMenu.At(0).m_strText = "あたらしく";
       s.m_vTitleMenu.At(3).m_bEnabled = 0;
       s.m_vMapMenu.At(3).m_strText = "タイトル画面";
       s.m_vOptionMenu.At(8).m_strText = "メッセージ送りの秒数";
       s.m_bTitlePicture = 0;
       s.m_bShowDescription = 0;
     }},
    {"names of the option choices", 3, nullptr,
     [](SystemSheetTest& t) {
       t.Type(3, 1027, u8"自動");
       t.Type(3, 1030, u8"ぜんぶ");
       t.Type(3, 1035, u8"くりかえし");
     },
     [](cEdSystem& s) {
       s.m_vRankingKinds.At(3) = "自動";
       s.m_vAutoSaveKinds.At(2) = "ぜんぶ";
       s.m_vReplayOrderKinds.At(2) = "くりかえし";
     }},
    // ---- page "5"
    {"terms", 4, nullptr,
     [](SystemSheetTest& t) {
       t.Type(4, 1375, u8"ちいき");
       // Clearing an edit stores an empty term; the old text is not kept.
       t.Type(4, 1391, u8"");
       t.Type(4, 1413, u8"なまえ順");
     },
     [](cEdSystem& s) {
       s.m_vTerms.At(0) = "ちいき";
       s.m_vTerms.At(16) = "";
       s.m_vTerms.At(38) = "なまえ順";
     }},
    // ---- page "6"
    {"System.ini keys and defaults", 4 + 1, nullptr,
     [](SystemSheetTest& t) {
       t.Type(5, 1418, u8"UseD3D");
       t.Type(5, 1423, u8"1");
       t.Type(5, 1442, u8"data\\stg4\\Opening.stg4_1");
       t.Type(5, 1448, u8"100");  // at most 99
     },
     [](cEdSystem& s) {
       s.m_vIniKeys.At(0).m_strKey = "UseD3D";
       s.m_vIniKeys.At(0).m_nNumber = 1;
       s.m_vIniKeys.At(8).m_strDefaultText = "data\\stg4\\Opening.stg4_1";
       // The typed 100 is stored as 99.
       s.m_vIniKeys.At(10).m_nNumber = 99;
     }},
    {"a key stored as a text gets a text edit", 5,
     [](cEdSystem& s) { s.m_vIniKeys.At(3).SetText("VSync", "auto"); },
     [](SystemSheetTest& t) { t.Type(5, 1430, u8"off"); },
     [](cEdSystem& s) { s.m_vIniKeys.At(3).m_strDefaultText = "off"; }},
    {"full-screen depths and the opening stage", 5, nullptr,
     [](SystemSheetTest& t) {
       // Both depth combos store their choice index directly.
       t.Choose(5, 1466, 1);
       t.Choose(5, 1467, 0);
       t.Click(5, 1497);
     },
     [](cEdSystem& s) {
       s.m_nD3DBpp0 = 1;
       s.m_nDDBpp0 = 0;
       s.m_bFreeStageToTitle = 1;
     }},
};

// Both runs of a case start clean, because RunCase resets the record and removes the file each
// time.
TEST_F(SystemPagesTest, EachPageStoresWhatWasEditedOnApplyOnly) {
  for (const EditCase& c : kCases) {
    RunCase(c, true);
    RunCase(c, false);
  }
  EXPECT_FALSE(g_bErrorStop);
}

// The page shows the record it opens on.
TEST_F(SystemPagesTest, PagesShowTheRecord) {
  // Set before Open, so every page must fill from the record when it is first shown.
  g_System.m_strTitle = "見本";
  g_System.m_nFont = 2;
  g_System.m_vLives.At(1) = 17;
  g_System.m_vBgm.At(4) = 3;
  g_System.m_vStatusItems.At(1).m_strLabel = "点";
  g_System.m_vTerms.At(20) = "つづく";
  g_System.m_vIniKeys.At(9).m_nNumber = 1;
  g_System.m_bCompat980 = 1;
  Open();
  struct Shown {
    int tab, id;
    std::string text;
  };
  const Shown shown[] = {
      {0, 1317, "見本"}, {1, 1330, "17"}, {3, 1003, "点"}, {4, 1395, "つづく"}, {5, 1445, "1"}, {5, 1418, "Direct3D"},
  };
  for (const Shown& s : shown) {
    Show(s.tab);
    EXPECT_EQ(Text(s.tab, s.id), s.text) << s.id;
  }
  Show(0);
  EXPECT_EQ(SendMessageA(Item(0, 1454), CB_GETCURSEL, 0, 0), 2);
  Show(2);
  EXPECT_EQ(SendMessageA(Item(2, 1418), CB_GETCURSEL, 0, 0), 3);
  char line[64] = {};
  SendMessageA(Item(2, 1418), CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "003 Castle");
  SendMessageA(Item(2, 1418), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "なし");
  Show(9);
  // m_bCompat980 is switch 49, bound to box 1502 on tab 9. Its neighbour 1501, switch 48, must
  // stay unticked.
  EXPECT_TRUE(Ticked(9, 1502));
  EXPECT_FALSE(Ticked(9, 1501));
  Close(PSBTN_CANCEL);
}

// The compatibility switches in order, with their page and box.
struct CompatBox {
  // The tab is needed with the box, because the same box id appears on several tabs, for example
  // 1495 on tabs 7 and 8.
  int tab;
  int box;
};
// Entry n holds the box of switch n + 1, matching kCompatMembers at the same index.
const CompatBox kCompatBoxes[kCompatSwitchCount] = {
    {6, 1358}, {6, 1359}, {6, 1364}, {6, 1365}, {6, 1366}, {6, 1367}, {6, 1368}, {6, 1369}, {6, 1370},
    {6, 1371}, {6, 1372}, {6, 1373}, {6, 1374}, {6, 1375}, {6, 1376}, {6, 1377}, {6, 1378}, {7, 1485},
    {7, 1486}, {7, 1487}, {7, 1488}, {7, 1489}, {7, 1490}, {7, 1491}, {7, 1492}, {7, 1493}, {7, 1494},
    {7, 1495}, {7, 1496}, {7, 1497}, {7, 1498}, {7, 1499}, {8, 1495}, {8, 1496}, {8, 1497}, {8, 1498},
    {8, 1499}, {8, 1500}, {8, 1501}, {8, 1502}, {8, 1503}, {8, 1504}, {8, 1505}, {8, 1506}, {8, 1507},
    {8, 1508}, {8, 1509}, {9, 1501}, {9, 1502},
};
// Switches 1 to 49 as the record names them.
std::uint32_t cEdSystem::* const kCompatMembers[kCompatSwitchCount] = {
    &cEdSystem::m_bCompat212,          &cEdSystem::m_bCompat260,         &cEdSystem::m_bCompat523,
    &cEdSystem::m_bCompat554,          &cEdSystem::m_bCompat616,         &cEdSystem::m_bCompat668,
    &cEdSystem::m_bCompat676,          &cEdSystem::m_bCompat694,         &cEdSystem::m_bCompat696,
    &cEdSystem::m_bCompat720,          &cEdSystem::m_bCompat722,         &cEdSystem::m_bCompat732,
    &cEdSystem::m_bCompat734,          &cEdSystem::m_bCompat747,         &cEdSystem::m_bCompat751,
    &cEdSystem::m_bCompat759Trigger,   &cEdSystem::m_bCompat759Shot,     &cEdSystem::m_bCompat759Move,
    &cEdSystem::m_bCompat772,          &cEdSystem::m_bCompat780,         &cEdSystem::m_bCompat781,
    &cEdSystem::m_bCompat782,          &cEdSystem::m_bCompat792,         &cEdSystem::m_bCompat804,
    &cEdSystem::m_bCompat807,          &cEdSystem::m_bCompat816,         &cEdSystem::m_bCompat817,
    &cEdSystem::m_bCompat818,          &cEdSystem::m_bCompat821,         &cEdSystem::m_bCompat825,
    &cEdSystem::m_bCompat829,          &cEdSystem::m_bCompat832,         &cEdSystem::m_bCompat836,
    &cEdSystem::m_bCompat837,          &cEdSystem::m_bCompat840,         &cEdSystem::m_bCompat844HeroJump,
    &cEdSystem::m_bCompat844EnemyJump, &cEdSystem::m_bCompat844JumpHeight, &cEdSystem::m_bCompat844Carry,
    &cEdSystem::m_bCompat860,          &cEdSystem::m_bCompat873,         &cEdSystem::m_bCompat890Warp,
    &cEdSystem::m_bCompat890Status,    &cEdSystem::m_bCompat890Code,     &cEdSystem::m_bCompat896,
    &cEdSystem::m_bCompat903,          &cEdSystem::m_bCompat911,         &cEdSystem::m_bCompat912,
    &cEdSystem::m_bCompat980,
};

// Switches accumulate. After step n, switches 1 to n + 1 are on in both the record and the file;
// after n = 1, for example, 212 and 260 are on. ASSERT stops at the first mismatch, because every
// later step would differ too.
TEST_F(SystemPagesTest, EveryCompatibilityBoxSetsItsOwnSwitch) {
  // A new project has every switch off.
  for (auto member : kCompatMembers) EXPECT_EQ(g_System.*member, 0u);
  Open();
  cEdSystem expected;
  for (int n = 0; n < kCompatSwitchCount; ++n) {
    SCOPED_TRACE(testing::Message() << "switch " << n + 1);
    const CompatBox& b = kCompatBoxes[n];
    Show(b.tab);
    // Each box starts unticked. A box shared with an earlier switch would already show its tick.
    EXPECT_FALSE(Ticked(b.tab, b.box));
    Click(b.tab, b.box);
    Press(PSBTN_APPLYNOW);
    expected.*kCompatMembers[n] = 1;
    ASSERT_EQ(FileOf(g_System), FileOf(expected));
    EXPECT_EQ(SavedFile(), FileOf(expected));
  }
  // The pages bind their boxes in the order of the switches.
  for (int tab = 6; tab < 10; ++tab) {
    std::vector<int> bound, wanted;
    // m_vCheck holds the bindings in the order the page made them. On tab 9 that order must be
    // 1501 and then 1502.
    for (const auto& entry : Page(tab)->m_vCheck) bound.push_back(entry.m_Ctrl.m_nCtrlId);
    for (const CompatBox& b : kCompatBoxes)
      if (b.tab == tab) wanted.push_back(b.box);
    EXPECT_EQ(bound, wanted) << "tab " << tab + 1;
  }
  Close(PSBTN_OK);
  // After the last Apply, OK writes the same file again.
  EXPECT_EQ(SavedFile(), FileOf(expected));
}

}  // namespace
}  // namespace systemtest

namespace systemtest {
namespace {

// What the sheet saves is what the game reads: data\System.dat read by the
// game program's loader of the project's system settings.
TEST_F(SystemPagesTest, TheGameReadsWhatTheSheetSaved) {
  Open();
  Show(4);
  // Edits on three different tabs in one session, all saved by a single OK.
  Type(4, 1394, u8"やめる");  // the pause menu's quit entry
  Show(3);
  Type(3, 1008, u8"さいかい");  // the title menu's continue entry
  Click(3, 1378);              // no replay entry on the title menu
  Show(9);
  Click(9, 1502);  // the last compatibility switch
  Close(PSBTN_OK);

  // The loader runs as the game. Editor mode is restored before the ASSERT, so that a failed load
  // cannot leave the later tests in game mode.
  SetProgramKind(ProgramKind::Game);
  cEdSystem game;
  const BOOL loaded = game.LoadFile();
  SetProgramKind(ProgramKind::Editor);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(game.m_vTerms.At(19), "やめる");
  EXPECT_EQ(game.m_vTitleMenu.At(1).m_strText, "さいかい");
  EXPECT_EQ(game.m_vTitleMenu.At(4).m_bEnabled, 0u);
  EXPECT_EQ(game.m_bCompat980, 1u);
  // Switch 48 stays off, so only the clicked box reached the game.
  EXPECT_EQ(game.m_bCompat912, 0u);
}

}  // namespace
}  // namespace systemtest

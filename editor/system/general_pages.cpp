// Pages "1" (general) and "2" (game modes) of the system settings window.
#include "data/system.h"
#include "editor/system/system_pages.h"

namespace {

constexpr WORD kFontSample = 1076;
constexpr int kFontSampleWidth = 430;
constexpr int kFontSampleHeight = 19;
constexpr WORD kFontCombo = 1454;
constexpr char kFontSampleText[] = "abc ABC あいう 剣弾魔龍";

// The ranking of one play mode on page "2": its on box and its five column
// boxes (score, time left, clear time, HP left, SP left).
struct RankingBoxes {
  WORD on;
  WORD columns[kRankingColumnCount];
};
constexpr RankingBoxes kRankingBoxes[3] = {
    {1325, {1326, 1323, 1324, 1350, 1351}},  // story
    {1335, {1332, 1333, 1334, 1352, 1353}},  // challenge
    {1342, {1339, 1340, 1341, 1354, 1355}},  // free
};

// The lives of one play mode: the edit with its spin and the "∞" box.
struct LivesBoxes {
  WORD edit, spin, infinite;
};
constexpr LivesBoxes kLivesBoxes[3] = {{1321, 1322, 1327}, {1330, 1331, 1328}, {1337, 1338, 1344}};

}  // namespace

// ---- page "1" ---------------------------------------------------------------------

cSystemGeneralPage::cSystemGeneralPage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSystemPage(0, kSystemPageDialogs[0], parent, manager, true) {
  MakeTableList(m_vFontNames, FontNames);
  MakeTableList(m_vReplayNames, ReplayNameNames);
  MakeTableList(m_vDrawTypes, DrawTypeNames);
  cEdSystem& s = g_System;
  BindText(1317, &s.m_strTitle, 30, 1);
  BindCheck(1320, &s.m_bSpacePause);
  BindCheck(1318, &s.m_bHideObjectsOnPause);
  BindCheck(1319, &s.m_bSymbolImages);
  BindCombo(kFontCombo, &s.m_nFont, &m_vFontNames);
  BindCheck(1350, &s.m_bTextShadow);
  BindCheck(1349, &s.m_bEvenSpacing);
  BindCheck(1360, &s.m_bScriptDeathEffect);
  BindCheck(1357, &s.m_bClearOneUp);
  BindValue(1327, &s.m_nOneUpScore, 1, 999999, 1328);
  BindCheck(1344, &s.m_bTestFlowsAlways);
  BindCheck(1356, &s.m_bAllowReplaySave);
  BindCheck(1358, &s.m_bAllowManualReplaySave);
  BindCombo(1456, &s.m_nReplayNameType, &m_vReplayNames);
  BindCheck(1359, &s.m_bOldFileDialog);
  BindCheck(1361, &s.m_bInvincibleEffect);
  BindValue(1329, &s.m_nInvincibleEffectSpeed, 1, 32, 1330);
  BindCheck(1362, &s.m_bColourAnime256);
  BindCombo(1455, &s.m_nDrawType, &m_vDrawTypes);
  m_Draw.m_Param.Set(kFontSample, kFontSampleWidth, kFontSampleHeight, -1, -1);
}

void cSystemGeneralPage::RegisterMore() { RegisterDraw(m_Draw); }

void cSystemGeneralPage::UpdateEnables() {
  EnableItem(1327, IsTicked(1357));
  const bool replays = IsTicked(1356);
  EnableItem(1358, replays);
  EnableItem(1456, replays);
  EnableItem(1329, IsTicked(1361));
}

void cSystemGeneralPage::Redraw() {
  if (!m_bInit || !IsWindow(m_Draw.m_Ctrl.m_hWnd)) return;
  cGdiSurface& surface = m_Draw.m_Ctrl.m_sfBack;
  surface.Clear(RGB(0, 0, 0));
  const int font = ComboChoice(kFontCombo);
  if (font >= 0 && font < m_vFontNames.GetSize()) {
    surface.CreateFont(m_vFontNames.At(font).GetStr(), 0, 16);
    surface.DrawText(0, 1, kFontSampleText, RGB(255, 255, 255), TRANSPARENT);
  }
  // The item copies the surface when it paints next, after whatever the
  // page paints around it.
  InvalidateRect(m_Draw.m_Ctrl.m_hWnd, nullptr, FALSE);
}

// ---- page "2" ---------------------------------------------------------------------

cSystemModePage::cSystemModePage(WND_BASE_CLASS* parent, cWndManager* manager)
    : cSystemPage(1, kSystemPageDialogs[1], parent, manager, true) {
  cEdSystem& s = g_System;
  for (int mode = 0; mode < 3; ++mode) {
    const LivesBoxes& lives = kLivesBoxes[mode];
    BindValue(lives.edit, &s.m_vLives.At(mode), 1, 99, lives.spin);
    BindCheck(lives.infinite, &s.m_vUnlimitedLives.At(mode));
    cEdRankingMode& ranking = s.m_vRanking.At(mode);
    BindCheck(kRankingBoxes[mode].on, &ranking.m_bRankingOn);
    for (int column = 0; column < kRankingColumnCount; ++column)
      BindCheck(kRankingBoxes[mode].columns[column], &ranking.m_vColumns.At(column));
  }
  // Story.
  BindCheck(1320, &s.m_bShareLives);
  BindCheck(1356, &s.m_bDeathToMap);
  BindCheck(1358, &s.m_bMapShowLives);
  BindCheck(1345, &s.m_bStoryHighScore);
  BindCheck(1346, &s.m_bStoryTotalScore);
  BindCheck(1349, &s.m_bStoryRestoreVars);
  BindCheck(1361, &s.m_bStoryRetry);
  BindCheck(1363, &s.m_bStoryMapFromPause);
  BindCheck(1364, &s.m_bNewGameAutoSave);
  BindCheck(1365, &s.m_bWorldAutoSave);
  // Challenge.
  BindValue(1336, &s.m_nChallengeWorlds, 1, 99, 1343);
  BindCheck(1329, &s.m_bAllWorldsOpen);
  BindCheck(1347, &s.m_bChallengeHighScore);
  BindCheck(1348, &s.m_bChallengeTotalScore);
  BindCheck(1357, &s.m_bChallengeRestoreVars);
  BindCheck(1362, &s.m_bChallengeRetry);
  // Free, and test play of one stage.
  BindCheck(1359, &s.m_bFreeRestoreVars);
  BindCheck(1360, &s.m_bTestRestoreVars);
}

void cSystemModePage::UpdateEnables() {
  for (const LivesBoxes& lives : kLivesBoxes) EnableItem(lives.edit, !IsTicked(lives.infinite));
  const bool shared = IsTicked(1320);
  for (WORD box : {WORD{1356}, WORD{1358}}) {
    EnableItem(box, shared);
    // Unshared lives allow neither; the cleared marks reach the record at
    // the next apply.
    if (!shared) SetTicked(box, false);
  }
  for (const RankingBoxes& ranking : kRankingBoxes) {
    const bool on = IsTicked(ranking.on);
    for (WORD column : ranking.columns) EnableItem(column, on);
  }
}

/*
 * Runs the challenge list scene over the shared g_SaveData. Enter restores the row and first row
 * kept in g_nChallengeRow/g_nChallengeTop and selects that stage. ListState runs each frame: it
 * recounts the open stages, moves the cursor, reselects the stage and redraws on any direction,
 * then acts on the buttons. RenderChallengeList draws the list picture that RenderPicture keeps.
 * Starting a stage fills the save's stage, number and lives, stores the row and top again, and
 * asks the manager for the play scene.
 */
#include "game/challenge_scene.h"

#include <algorithm>
#include <new>

#include "data/fileutil.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/system.h"
#include "game/globals.h"
#include "game/ranking.h"
#include "game/savedata.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/sound.h"
#include "play/play_scene.h"
#include "play/stage_play_load.h"

int g_nChallengeRow = 0;
int g_nChallengeTop = 0;
MENUPOS g_ChallengeRankingPos = {352, 108, 0, 0};

namespace {
constexpr int kRowsShown = 10;
constexpr int kWorldWord = 0;
constexpr int kBestWord = 3;
constexpr int kTotalWord = 4;

bool ChallengeRankingOn() { return g_System.m_vRanking.At(1).m_bRankingOn != 0; }
}  // namespace

cScene* NewChallengeScene() { return new (std::nothrow) cChallengeScene; }

void MakeChallengeStagePath(cString& out, int n) {
  // n = 3 gives the prefix + "03-1." + the stage extension, and n = 123 gives "123-1.".
  FormatToString(out, "%s%02d-1.%s", ProjectPaths[kPathStageListPrefix].c_str(), n, FileKindExt[1].c_str());
}

void cChallengeScene::UpdateChallengeCount() {
  // With all worlds open the System count is used, otherwise the save's open count.
  m_nCount = g_System.m_bAllWorldsOpen ? static_cast<int>(g_System.m_nChallengeWorlds) : g_SaveData.m_nChallengeOpen;
  m_nCount = std::max(0, m_nCount);
  // At most 10 rows are shown; with 13 stages and top 5 this gives 8 rows, and with top past the
  // count 0 rows.
  m_nRows = m_nCount >= m_nTop + kRowsShown ? kRowsShown : std::max(0, m_nCount - m_nTop);
}

void cChallengeScene::SelectChallengeStage(int n) {
  cString path;
  MakeChallengeStagePath(path, n);
  cSaveData& save = g_SaveData;
  save.SetStage(path.c_str(), 0, 0, 0);
  // The ranking is reloaded only when the manager has rankings on, using the stage path and
  // variation that SetStage just stored.
  if (g_SceneManager.m_bRankingOn) {
    g_RankingSet.LoadFile(g_nGameMode, save.m_strStagePath.c_str(), save.m_bVariation, save.m_nVariationA,
                          save.m_nVariationB);
    save.StepRankingGenre(g_nGameMode, 0);
  }
}

void cChallengeScene::Enter() {
  LoadListScene(2);
  g_MenuCursor.Reset();
  g_MenuCursor.m_lpCurrent->nRow = g_nChallengeRow;
  m_nTop = g_nChallengeTop;
  // Stages are numbered from 1 and rows from 0.
  SelectChallengeStage(g_nChallengeRow + 1);
  CreatePicture();
  m_nSubState = 0;
}

void cChallengeScene::RenderChallengeList(DDSURFACEDATA* surface) {
  const cSaveData& save = g_SaveData;
  DDFillRect(surface, 0, 0, 640, 480, 16);
  g_LargeFont.DrawFrame(surface, 1, 1, 638, 478);
  const char* heading = g_System.m_vTitleMenu.At(2).m_strText.c_str();
  // Large-font characters are 32 wide, so the heading is centred on 320.
  g_LargeFont.DrawText(surface, 320 - CountChars(heading) * 32 / 2, 32, heading, 0);
  if (g_System.m_bChallengeTotalScore && save.m_nBestSum > 0) {
    const char* word = g_System.m_vTerms.At(kTotalWord).c_str();
    // At 16 per character a 4-character word with the sum 12345 is 144 wide and starts at 248.
    const int width = (CountChars(word) + std::min(10, CountDecimalDigits(save.m_nBestSum))) * 16;
    g_SystemFont.DrawTextF(surface, 320 - width / 2, 88, "%s%d", word, save.m_nBestSum);
  }
  UpdateChallengeCount();
  const char* world = g_System.m_vTerms.At(kWorldWord).c_str();
  // The clear mark follows the world word, its number and room for up to four more characters.
  const int markX = (CountChars(world) + 4) * 32;
  for (int i = 0; i < m_nRows; ++i) {
    const int y = 160 + 32 * i, stage = m_nTop + i;
    const cSettingPair& record = save.m_vChallenge.At(stage);
    g_LargeFont.DrawTextF(surface, 64, y, "%s%d", world, stage + 1);
    if (record.m_nFirst) DDBlt(surface, markX, y, 32, 32, &g_SD[kAccessorySurface], 96, 0, 1);
    if (!g_System.m_bChallengeHighScore) continue;
    // The label is drawn once, above the first shown row, and only while the ranking table is
    // hidden.
    if (i == 0 && save.m_nRankingState == 0) {
      const char* best = g_System.m_vTerms.At(kBestWord).c_str();
      const int chars = CountChars(best);
      int x = markX + 64;
      // A label that would pass 640 is moved to end at the right edge; 5 characters start at 480.
      if (x + chars * 32 > 640) x = (20 - chars) * 32;
      g_LargeFont.DrawText(surface, x, y - 32, best, 0);
    }
    g_LargeFont.DrawTextF(surface, markX + 64, y, "%d", record.m_nSecond);
  }
  if (ChallengeRankingOn() && save.m_nRankingState)
    g_RankingSet.DrawTable(surface, g_ChallengeRankingPos.x, g_ChallengeRankingPos.y, save.m_nRankingGenre, -1);
}

void cChallengeScene::ListState() {
  cSceneManager& manager = g_SceneManager;
  cSaveData& save = g_SaveData;
  UpdateChallengeCount();
  const WORD dirs = Directions();
  g_MenuCursor.MoveList(dirs, 1, &m_nTop, 160, 32, 32, m_nRows, m_nCount, 1, 1);
  PlayCursorSound(dirs, 3, kSoundCursor);
  const int row = g_MenuCursor.m_lpCurrent->nRow;
  if (dirs & (kInputLeft | kInputRight | kInputUp | kInputDown)) {
    SelectChallengeStage(row + 1);
    RenderPicture();
  }
  const WORD buttons = Buttons();
  if (buttons & kButtonDecide) {
    cString path;
    MakeChallengeStagePath(path, row + 1);
    // With no open stage the load is not tried, and only the error sound plays.
    if (m_nCount <= 0 || !LoadStageForPlay(path.c_str(), 1, &g_StageCopy, &g_CharaRecord)) {
      // A failed load that came from a requested close leaves without the sound or the box.
      if (m_nCount > 0 && ToldToEnd()) return;  // cut short by the close
      PlaySystemSound(kSoundError);
      if (m_nCount > 0) ErrorBoxF("ステージファイル %s が読み込めません！", path.c_str());
      return;
    }
    PlaySystemSound(kSoundDecide);
    save.SetStage(g_StagePath.c_str(), 0, 0, 0);
    save.m_nChallengeNo = row + 1;
    save.m_nStageNo = 1;
    if (g_System.m_vUnlimitedLives.At(1)) {
      // Unlimited lives set both counts to kUnlimitedLives; otherwise 3 start lives leave 2 in
      // m_nLives.
      save.m_nStartLives = kUnlimitedLives;
      save.m_nLives = kUnlimitedLives;
    } else {
      save.m_nStartLives = static_cast<std::int32_t>(g_System.m_vLives.At(1));
      save.m_nLives = save.m_nStartLives - 1;
    }
    save.m_bNumberedStage = 1;
    // These are kept so that the next Enter returns to this row.
    g_nChallengeRow = row;
    g_nChallengeTop = m_nTop;
    manager.m_nNextScene = kScenePlay;
    manager.m_nLastScene = kSceneChallenge;
    m_nState = 2;
    return;
  }
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundCancel);
    manager.m_nNextScene = kSceneTitle;
    manager.m_nLastScene = kSceneChallenge;
    m_nState = 2;
    return;
  }
  if (buttons & kButton3) {
    if (ChallengeRankingOn()) {
      PlaySystemSound(kSoundPage);
      save.m_nRankingState = save.m_nRankingState ? 0 : 1;
      RenderPicture();
    } else {
      // With rankings off, button 3 only clears the state, so the table stays hidden.
      save.m_nRankingState = 0;
    }
  }
  if (buttons & kButton4) {
    // The genre is stepped only when at least two genres are set for the mode; the picture is
    // redrawn whenever rankings are on.
    if (ChallengeRankingOn() && g_System.CountSetFlags(g_nGameMode) >= 2) {
      PlaySystemSound(kSoundPage);
      save.StepRankingGenre(g_nGameMode, 1);
    }
    if (ChallengeRankingOn()) RenderPicture();
  }
  DrawPicture();
  const CURSORDATA& cursor = *g_MenuCursor.m_lpCurrent;
  DrawAccessory(cursor.nX, cursor.nY, 32, 32, 0, 0);
}

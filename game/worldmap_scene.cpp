/*
 * Runs the story world map. Enter loads the scene surfaces, puts the hero on the saved cell and
 * renders the map picture; RunState then sends state 0 to the fade-in, 1 to walking, 2 to the
 * confirmation and any other state to the fade-out. Walking moves the hero through MoveOnMap,
 * finds the event under it with FindActivePage and opens the confirmation on a world page. The
 * confirmation loads the world's start stage, and on row 0 EnterWorld fills the save data and the
 * next scene becomes play. Save data, the menu cursor stack and the file-level globals carry state
 * between frames and scenes.
 */
#include "game/worldmap_scene.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "data/fileutil.h"
#include "data/msgbox.h"
#include "data/system.h"
#include "game/globals.h"
#include "game/ranking.h"
#include "game/save_failure.h"
#include "game/savedata.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "media/batch.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/sound.h"
#include "play/play_scene.h"
#include "play/stage_play_load.h"

// Only y stays fixed at 260; Confirmation recomputes x on every frame.
MENUPOS g_ConfirmMenuPos = {0, 260, 0, 0};
MENUPOS g_RankingBoxPos = {367, 64, 0, 0};
// MoveOnMap compares the new view with these values to decide whether the map picture must be
// rendered again.
int g_nMapViewX = -1;
int g_nMapViewY = -1;
// Holds the result of the confirmation's stage load; decide on row 0 enters the world only while
// this is nonzero.
int g_bConfirmStageLoaded = 0;
// The hero's walk animation counter, cycling through 0..79 across all frames.
int g_nHeroAnimCount = 0;

namespace {
constexpr int kBackSurface = 55;
constexpr int kChipSurface = 53;
constexpr int kEventSurface = 54;
constexpr int kMapPicture = 68;
// The hero always stands at this screen pixel, which is cell column 9, row 7 of the 20 by 15 view
// (288 / 32, 224 / 32); that is why the view origin is always the cursor minus 9 and minus 7.
constexpr int kHeroX = 288;
constexpr int kHeroY = 224;
constexpr int kViewColumns = 20;
constexpr int kViewRows = 15;
constexpr int kRankingBoxW = 272;
constexpr int kRankingBoxH = 353;
// The message index of the first of the confirmation's two rows.
constexpr int kConfirmFirstMessage = 10;

// Event type 0 marks a world page; type 2 marks a wall (see IsMapCellBlocked).
bool IsWorldPage(const cEdWorldEventPage* page) { return page && page->m_nEventType == 0; }
bool StoryRankingOn() { return g_System.m_vRanking.At(0).m_bRankingOn != 0; }

// The left edge of a text box of `width` centred on x = 304, pushed left of
// the ranking box when that is shown (but not left of x = 1).
int InfoBoxX(int width, bool rankingShown) {
  // Example: width 160 gives x = 224; with the ranking shown, 224 + 160 = 384 overlaps x = 367, so
  // x becomes max(1, 367 - 160) = 207.
  int x = 304 - width / 2;
  if (rankingShown && x + width > g_RankingBoxPos.x) x = std::max(1, g_RankingBoxPos.x - width);
  return x;
}
}  // namespace

// With nothrow, a failed allocation returns null instead of throwing.
cScene* NewWorldMapScene() { return new (std::nothrow) cWorldMapScene; }

bool CompareWorldCondition(int code, int value, int operand) {
  // Widening to long long keeps llabs and % from overflowing on INT_MIN. Code 6 treats an operand
  // of 0 as a multiple and code 7 never does, so neither divides by zero. Example: code 6, value
  // -9, operand 3 gives 9 % 3 == 0, which is true.
  const long long e = value, d = operand;
  switch (code) {
    case 0: return e == d;
    case 1: return e != d;
    case 2: return e >= d;
    case 3: return e <= d;
    case 4: return e > d;
    case 5: return e < d;
    case 6: return d == 0 || std::llabs(e) % d == 0;
    case 7: return d != 0 && std::llabs(e) % d != 0;
    default: return false;
  }
}

cEdWorldEventPage* FindActivePage(cEdWorldEvent* event) {
  if (!event) return nullptr;
  for (cEdWorldEventPage& page : event->m_vPages) {
    // A page must pass all three checks: its appear-world cleared (when set), its variable
    // comparison (when a variable is set), and the best-score total. The first page that passes
    // wins, so page order sets priority.
    if (page.m_nAppearWorld > 0 && g_SaveData.m_vEventCleared.At(static_cast<int>(page.m_nAppearWorld)) == 0) continue;
    if (page.m_nAppearVar != 0 &&
        !CompareWorldCondition(static_cast<int>(page.m_nAppearCompare),
                               g_SaveData.m_vVariables.At(static_cast<int>(page.m_nAppearVar)), page.m_nAppearValue))
      continue;
    // m_nBestSum is refreshed by SumStageBests in Enter before any lookup.
    if (g_SaveData.m_nBestSum < page.m_nAppearTotalScore) continue;
    return &page;
  }
  return nullptr;
}

bool IsWorldCleared(const cEdWorldEventPage* page) {
  // The cleared flag is read at the page's own world number, not at its appear-world.
  return page && g_SaveData.m_vEventCleared.At(static_cast<int>(page->m_nWorldNumber)) != 0;
}

bool IsWorldPassable(const cEdWorldEventPage* page) {
  // A cell with no page counts as passable.
  return !page || page->m_bPassableBeforeClear || IsWorldCleared(page);
}

int MapCellIndex(int x, int y) {
  const cEdWorldMap& map = g_WorldMap;
  // Coordinates outside the map read the nearest edge cell. Rows are 1 << pitch shift cells apart;
  // with a shift of 6, cell (3, 2) is index 2 * 64 + 3 = 131.
  x = std::clamp(x, 0, std::max(0, map.m_nWidth - 1));
  y = std::clamp(y, 0, std::max(0, map.m_nHeight - 1));
  return (y << map.m_nPitchShift) + x;
}

bool IsMapCellBlocked(int x, int y) {
  // An active page decides on its own: only a wall page blocks, and any other page lets the hero
  // onto the cell even over an impassable chip.
  if (const cEdWorldEventPage* page = FindActivePage(g_WorldMap.FindEvent(x, y))) return page->m_nEventType == 2;
  const int chip = static_cast<int>(g_WorldMap.m_vCells.At(MapCellIndex(x, y)));
  return g_WorldMap.m_vChips.At(chip).m_bImpassable != 0;
}

// ---- scene ---------------------------------------------------------------------------------

cWorldMapScene::~cWorldMapScene() {
  // Releases the six surfaces Enter loads, then the scene surfaces, which include the ranking box.
  for (int n : {kBackSurface, kChipSurface, kEventSurface, kAccessorySurface, kSurfaceWindow, kMapPicture})
    DDReleaseSurface(&g_SD[n]);
  ReleaseSceneSurfaces();
}

void cWorldMapScene::Enter() {
  RequestSceneBgm(1);
  // The project's background image name goes into the surface table before the table load, so that
  // file is the one loaded.
  DDCopyText(g_SurfaceTable[kBackSurface].szFile, g_WorldMap.m_strBgImage.c_str());
  static const int kSurfaces[] = {kBackSurface, kChipSurface, kEventSurface, kAccessorySurface, kSurfaceWindow,
                                  kMapPicture};
  // If any of the six surfaces fails to load, the game is stopped.
  if (!DDLoadSurfaceTable(g_SD, kSurfaces, 6)) StopGame();
  // Reset leaves a single cursor entry, which the confirmation's Push and Pop then build on.
  g_MenuCursor.Reset();
  // The stage-best total has to be summed before LookUpEvent, because page conditions compare
  // against it.
  g_SaveData.SumStageBests();
  CURSORDATA& cursor = *g_MenuCursor.m_lpCurrent;
  cursor.nColumn = g_SaveData.m_nMapX;
  cursor.nRow = g_SaveData.m_nMapY;
  cursor.nX = kHeroX;
  cursor.nY = kHeroY;
  m_nViewX = cursor.nColumn - 9;
  m_nViewY = cursor.nRow - 7;
  m_nFacing = g_SaveData.m_nMapDir;
  LookUpEvent();
  // Both snapshots start on the hero's cell. The world info is then refreshed only after a move,
  // and a blocked first step falls back here.
  m_PrevCursor = cursor;
  m_InfoCursor = cursor;
  CreateRankingBox();
  // UpdateWorldInfo dereferences m_pPage, so it runs only on a world page.
  if (IsWorldPage(m_pPage)) UpdateWorldInfo();
  // Autosave runs only when returning from play to a valid slot. A failed save is reported, and
  // the scene goes on.
  if (g_SaveData.m_bAutoSave && g_SceneManager.m_nLastScene == kScenePlay && g_SaveData.m_nAutoSaveSlot >= 0 &&
      !g_SaveData.SaveStory(g_SaveData.m_nAutoSaveSlot))
    TellStorySaveFailure(g_SaveData.m_nAutoSaveSlot);
  RenderView();
  m_nSubState = 0;
}

void cWorldMapScene::LookUpEvent() {
  const CURSORDATA& cursor = *g_MenuCursor.m_lpCurrent;
  m_pEvent = g_WorldMap.FindEvent(cursor.nColumn, cursor.nRow);
  m_pPage = FindActivePage(m_pEvent);
}

void cWorldMapScene::RunState(int state) {
  switch (state) {
    case 0: FadeIn(); break;
    case 1: Walking(); break;
    case 2: Confirmation(); break;
    default: Leave(); break;
  }
}

int cWorldMapScene::FadeIn() {
  if (g_nBpp == 8) RenderRankingBox();
  // During a step-back the world info stays hidden, since the hero still stands on the failed
  // world.
  DrawWorldMap(!g_SaveData.m_bStepBack);
  // Until the fade finishes, the code below does not run; after it finishes, state 1 moves the
  // scene on, so the rest runs once.
  if (!FadeInStep()) return 0;
  m_nState = 1;
  if (!IsWorldPage(m_pPage)) return 0;
  // The step-back flag is used up here. The hero returns to the previous cell unless the world now
  // counts as cleared.
  if (g_SaveData.m_bStepBack) {
    g_SaveData.m_bStepBack = 0;
    if (!IsWorldCleared(m_pPage)) PutHero(g_SaveData.m_nPrevMapX, g_SaveData.m_nPrevMapY);
    return 0;
  }
  // A world plays on at once only when it is uncleared and impassable and the scene was not
  // reached from the save slots.
  if (g_SceneManager.m_nLastScene == kSceneSaveSlots || IsWorldCleared(m_pPage) || IsWorldPassable(m_pPage)) return 0;
  // An unfinished world that must be played (the next stage of a world of
  // several stages): it goes on at once.
  const char* stage = m_pPage->m_strStartStage.c_str();
  // When an end request cut the load short, no message is shown.
  if (!LoadStageForPlay(stage, 1, &g_StageCopy, &g_CharaRecord)) {
    // A load the close cut short: the game thread's loop ends next.
    if (ToldToEnd()) return 0;
    // The stage file is reported and the hero steps back off the world, so
    // the player can still save the progress made so far.
    ErrorBoxF("ステージファイル %s が読み込めません！", stage);
    PutHero(g_SaveData.m_nPrevMapX, g_SaveData.m_nPrevMapY);
    return 0;
  }
  EnterWorld();
  const CURSORDATA& cursor = *g_MenuCursor.m_lpCurrent;
  g_SaveData.m_nPrevMapX = cursor.nColumn;
  g_SaveData.m_nPrevMapY = cursor.nRow;
  m_nSubState = 0;
  // State 3 is the fade-out, and Leave finishes it into the scene set as next.
  m_nState = 3;
  g_SceneManager.m_nNextScene = kScenePlay;
  return 0;
}

int cWorldMapScene::Leave() {
  DrawWorldMap(true);
  if (FadeOutStep()) FinishLeave(kSceneWorldMap);
  return 0;
}

// Always renders the whole view again and looks up the event at the new cell.
void cWorldMapScene::PutHero(int column, int row) {
  CURSORDATA& cursor = *g_MenuCursor.m_lpCurrent;
  cursor.nColumn = column;
  cursor.nRow = row;
  cursor.nX = kHeroX;
  cursor.nY = kHeroY;
  m_nViewX = column - 9;
  m_nViewY = row - 7;
  RenderView();
  LookUpEvent();
}

void cWorldMapScene::MoveOnMap(CURSORDATA& cursor, WORD directions) {
  // With no direction pressed, only the hero's screen position is set again.
  if (directions & (kInputLeft | kInputRight | kInputUp | kInputDown)) {
    // The position before the step is kept for the fade-in's step-back and for Decline.
    g_SaveData.m_nPrevMapX = cursor.nColumn;
    g_SaveData.m_nPrevMapY = cursor.nRow;
    m_PrevCursor = cursor;
    const int width = g_WorldMap.m_nWidth, height = g_WorldMap.m_nHeight;
    // Only one direction is taken per frame, in the order left, right, up, down.
    if (directions & kInputLeft) {
      m_nFacing = 2;
      // Clamped at the map edge, so a step off the map leaves the column as it was.
      cursor.nColumn = std::max(0, cursor.nColumn - 1);
    } else if (directions & kInputRight) {
      m_nFacing = 3;
      cursor.nColumn = std::min(width - 1, cursor.nColumn + 1);
    } else if (directions & kInputUp) {
      m_nFacing = 1;
      cursor.nRow = std::max(0, cursor.nRow - 1);
    } else {
      m_nFacing = 0;
      cursor.nRow = std::min(height - 1, cursor.nRow + 1);
    }
    // On a blocked cell the whole cursor goes back. The facing still turns, but it is not saved to
    // m_nMapDir.
    if (IsMapCellBlocked(cursor.nColumn, cursor.nRow)) {
      cursor = m_PrevCursor;
    } else {
      m_nViewX = cursor.nColumn - 9;
      m_nViewY = cursor.nRow - 7;
      g_SaveData.m_nMapDir = m_nFacing;
      // A step held at the map edge leaves the view unchanged, so the full re-render is skipped.
      if (m_nViewX != g_nMapViewX || m_nViewY != g_nMapViewY) RenderView();
    }
  }
  cursor.nX = kHeroX;
  cursor.nY = kHeroY;
}

void cWorldMapScene::Walking() {
  const WORD dirs = Directions();
  CURSORDATA& cursor = *g_MenuCursor.m_lpCurrent;
  MoveOnMap(cursor, dirs);
  PlayCursorSound(dirs, 3, kSoundCursor);
  LookUpEvent();
  const WORD buttons = Buttons();
  if (IsWorldPage(m_pPage)) {
    // The info is refreshed only when the hero reaches a different cell than at the last refresh.
    if (cursor.nColumn != m_InfoCursor.nColumn || cursor.nRow != m_InfoCursor.nRow) {
      UpdateWorldInfo();
      m_InfoCursor = cursor;
    }
    // Stepping onto an impassable world opens the confirmation at once, without the decide button.
    if (!IsWorldPassable(m_pPage)) {
      OpenConfirmation();
      return;
    }
    if (buttons & kButtonDecide) {
      // A cleared world can be replayed only when its page allows play after clearing.
      if (m_pPage->m_bPlayableAfterClear || !IsWorldCleared(m_pPage)) {
        OpenConfirmation();
        return;
      }
    } else {
      // Ranking buttons are handled only on world pages, and only when decide was not pressed.
      RankingButtons(buttons);
    }
  }
  // Cancel stores the hero's cell and fades out to the save slots scene.
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundMenu);
    g_SaveData.m_nMapX = cursor.nColumn;
    g_SaveData.m_nMapY = cursor.nRow;
    m_nSubState = 0;
    m_nState = 3;
    g_SceneManager.m_nNextScene = kSceneSaveSlots;
    return;
  }
  DrawWorldMap(true);
}

void cWorldMapScene::RankingButtons(WORD buttons) {
  if (buttons & kButton3) {
    if (StoryRankingOn()) {
      PlaySystemSound(kSoundPage);
      // With ranking on, button 3 toggles the box between 0 and 1; with ranking off, a shown box
      // is turned off.
      g_SaveData.m_nRankingState = g_SaveData.m_nRankingState ? 0 : 1;
    } else if (g_SaveData.m_nRankingState) {
      g_SaveData.m_nRankingState = 0;
    }
    RenderRankingBox();
  } else if ((buttons & kButton4) && StoryRankingOn()) {
    // The genre steps only when at least two flags are set for the game mode.
    if (g_System.CountSetFlags(g_nGameMode) >= 2) {
      PlaySystemSound(kSoundPage);
      g_SaveData.StepRankingGenre(g_nGameMode, 1);
    }
    RenderRankingBox();
  }
}

void cWorldMapScene::OpenConfirmation() {
  const CURSORDATA& cursor = *g_MenuCursor.m_lpCurrent;
  g_SaveData.m_nMapX = cursor.nColumn;
  g_SaveData.m_nMapY = cursor.nRow;
  // Pushes a fresh zeroed entry for the two-row menu. The map cursor below it is kept, and
  // Decline's Pop(1) returns to it unchanged.
  g_MenuCursor.Push(0);
  m_nSubState = 0;
  m_nState = 2;
}

void cWorldMapScene::Confirmation() {
  // Substate 0 is the first frame, so the stage is loaded only once per confirmation.
  if (m_nSubState == 0) {
    PlaySystemSound(kSoundDecide);
    const char* stage = m_pPage ? m_pPage->m_strStartStage.c_str() : "";
    g_bConfirmStageLoaded = LoadStageForPlay(stage, 1, &g_StageCopy, &g_CharaRecord);
    if (!g_bConfirmStageLoaded && !ToldToEnd()) ErrorBoxF("ステージファイル %s が読み込めません！", stage);
    // Starts on row 1, so pressing decide without moving declines.
    g_MenuCursor.m_lpCurrent->nRow = 1;
    m_nSubState = 1;
  }
  g_ConfirmMenuPos.x = g_System.MessageRowsCenterX(304, kConfirmFirstMessage, 2, 1);
  const WORD dirs = Directions();
  // A menu of one column and two rows, 16 pixels apart, that wraps from row 1 to row 0 and back.
  g_MenuCursor.MoveGrid(dirs, g_ConfirmMenuPos.x, g_ConfirmMenuPos.y, 0, 16, 1, 2);
  PlayCursorSound(dirs, 2, kSoundCursor);
  const WORD buttons = Buttons();
  if (buttons & kButtonDecide) {
    PlaySystemSound(kSoundDecide);
    // Row 0 enters the world only when the stage loaded; otherwise even row 0 declines.
    if (g_MenuCursor.m_lpCurrent->nRow == 0 && g_bConfirmStageLoaded) {
      g_SaveData.m_nMapDir = m_nFacing;
      EnterWorld();
      m_nSubState = 0;
      m_nState = 3;
      g_SceneManager.m_nNextScene = kScenePlay;
    } else {
      Decline();
    }
    return;
  }
  if (buttons & kButtonCancel) {
    PlaySystemSound(kSoundCancel);
    Decline();
    return;
  }
  RankingButtons(buttons);
  DrawWorldMap(true);
  g_System.ComposeMessage(g_ConfirmMenuPos.x, g_ConfirmMenuPos.y, kConfirmFirstMessage, 2, 1);
  DrawSmallCursor();
}

void cWorldMapScene::Decline() {
  g_MenuCursor.Pop(1);
  // For an impassable world the hero is moved back off it; on a passable world the hero stays
  // where it is.
  if (!IsWorldPassable(m_pPage)) PutHero(m_PrevCursor.nColumn, m_PrevCursor.nRow);
  m_nSubState = 0;
  m_nState = 1;
}

void cWorldMapScene::EnterWorld() {
  cSaveData& save = g_SaveData;
  const cEdWorldEventPage& page = *m_pPage;
  // Requires a non-null m_pPage.
  save.m_nClearKind = static_cast<std::int32_t>(page.m_nGameClear);
  save.SetStage(g_StagePath.c_str(), static_cast<int>(page.m_bVariation), static_cast<int>(page.m_nVariationVar),
                page.m_nVariationValue);
  save.m_nChallengeNo = static_cast<std::int32_t>(page.m_nWorldNumber);
  save.m_nStageNo = 1;
  const bool unlimited = g_System.m_vUnlimitedLives.At(0) != 0;
  // With shared lives, the play starts with the current lives plus one; for example, 2 lives start
  // the play with 3. Without sharing, the system's first lives value is used.
  if (g_System.m_bShareLives)
    save.m_nStartLives = unlimited ? kUnlimitedLives : save.m_nLives + 1;
  else
    save.m_nStartLives = unlimited ? kUnlimitedLives : static_cast<std::int32_t>(g_System.m_vLives.At(0));
}

void cWorldMapScene::UpdateWorldInfo() {
  cSaveData& save = g_SaveData;
  const cEdWorldEventPage& page = *m_pPage;
  save.SetStage(page.m_strStartStage.c_str(), static_cast<int>(page.m_bVariation),
                static_cast<int>(page.m_nVariationVar), page.m_nVariationValue);
  // Reads the best for the record key that SetStage just set.
  m_nWorldBest = save.GetStageBest(save.m_strRecordKey.c_str());
  if (g_SceneManager.m_bRankingOn) {
    g_RankingSet.LoadFile(g_nGameMode, save.m_strStagePath.c_str(), save.m_bVariation, save.m_nVariationA,
                          save.m_nVariationB);
    save.StepRankingGenre(g_nGameMode, 0);
    RenderRankingBox();
  }
}

void cWorldMapScene::CreateRankingBox() {
  // The box surface is drawn only when it was created.
  if (MakeSceneSurface(kRankingBoxW, kRankingBoxH, 1)) RenderRankingBox();
}

void cWorldMapScene::RenderRankingBox() {
  DDSURFACEDATA* box = SceneSurface();
  if (!box) return;
  DDFillRect(box, 0, 0, kRankingBoxW, kRankingBoxH, 0);
  g_RankingSet.DrawTable(box, 0, 0, g_SaveData.m_nRankingGenre, -1);
}

void cWorldMapScene::RenderView() {
  RenderMap(&g_SD[kMapPicture]);
  g_nMapViewX = m_nViewX;
  g_nMapViewY = m_nViewY;
}

void cWorldMapScene::RenderMap(DDSURFACEDATA* surface) {
  const cEdWorldMap& map = g_WorldMap;
  const int vx = m_nViewX, vy = m_nViewY;
  // The whole screen is filled with the background colour first, so cells off the map show that
  // colour.
  DDFillRect(surface, 0, 0, 640, 480, map.m_nBgColour);
  if (map.m_bUseBgImage) {
    // The image scrolls 32 pixels per cell. A negative view moves the destination instead: vx = -3
    // draws at x 96 from source x 0, and vx = 4 draws at x 0 from source x 128.
    DDBlt(surface, vx < 0 ? -32 * vx : 0, vy < 0 ? -32 * vy : 0, 640, 480, &g_SD[kBackSurface], vx >= 0 ? 32 * vx : 0,
          vy >= 0 ? 32 * vy : 0, 0);
  }
  DDBeginBatch(0);
  // 20 by 15 cells of 32 pixels cover 640 by 480; cells outside the map are skipped.
  for (int row = 0; row < kViewRows; ++row) {
    const int y = vy + row;
    if (y < 0 || y >= map.m_nHeight) continue;
    for (int column = 0; column < kViewColumns; ++column) {
      const int x = vx + column;
      if (x < 0 || x >= map.m_nWidth) continue;
      const int chip = static_cast<int>(g_WorldMap.m_vCells.At(map.CellIndex(x, y)));
      const int g = static_cast<int>(g_WorldMap.m_vChips.At(chip).m_nGraphic);
      // The chip sheet holds 5 graphics per row, so graphic 7 is taken from (64, 32).
      DDBlt(surface, column * 32, row * 32, 32, 32, &g_SD[kChipSurface], (g % 5) * 32, (g / 5) * 32, 1);
    }
  }
  DDEndBatch();
  DDBeginBatch(0);
  // Events are drawn over the chips, and only those with an active page; a cleared world uses the
  // second column of the event sheet.
  for (cEdWorldEvent& event : g_WorldMap.m_vEvents) {
    const int column = event.m_nX - vx, row = event.m_nY - vy;
    if (column < 0 || column >= kViewColumns || row < 0 || row >= kViewRows) continue;
    const cEdWorldEventPage* page = FindActivePage(&event);
    if (!page) continue;
    DDBlt(surface, column * 32, row * 32, 32, 32, &g_SD[kEventSurface], IsWorldCleared(page) ? 32 : 0,
          32 * static_cast<int>(page->m_nGraphic), 1);
  }
  DDEndBatch();
}

void cWorldMapScene::DrawHero() {
  // Sheet row 64 is used for facing down or up and 96 for left or right; column 0 for down or
  // right and 64 for up or left. Counts 41..80 add 32 for the second frame, and the counter then
  // goes back to 0.
  const int sy = m_nFacing <= 1 ? 64 : 96;
  int sx = (m_nFacing == 0 || m_nFacing == 3) ? 0 : 64;
  ++g_nHeroAnimCount;
  if (g_nHeroAnimCount > 40) sx += 32;
  if (g_nHeroAnimCount >= 80) g_nHeroAnimCount = 0;
  DrawAccessory(kHeroX, kHeroY, 32, 32, sx, sy);
}

void cWorldMapScene::DrawWorldMap(bool withInformation) {
  DDSURFACEDATA* picture = &g_SD[kMapPicture];
  // A lost map picture is rendered again from the map data.
  if (picture->bLost) {
    picture->bLost = 0;
    RenderView();
  }
  DDBlt(&BackBuffer, 0, 0, 640, 480, picture, 0, 0, 0);
  DrawHero();
  const cSaveData& save = g_SaveData;
  if (g_System.m_bMapShowLives) {
    const bool unlimited = save.m_nLives == kUnlimitedLives;
    // Digits are capped at 10, plus one 16-pixel slot for the icon. For example, 12 lives give a
    // width of 48 at x = 573, and the frame ends at x 621.
    const int digits = unlimited ? 1 : std::min(10, CountDecimalDigits(save.m_nLives));
    const int width = (digits + 1) * 16;
    const int x = 621 - width;
    g_SystemFont.DrawFrame(&BackBuffer, x, 17, width, 20);
    DrawAccessory(x, 19, 16, 16, 0, 48);
    if (unlimited)
      g_SystemFont.DrawText(&BackBuffer, x + 16, 19, "∞", 0);
    else
      g_SystemFont.DrawTextF(&BackBuffer, x + 16, 19, "%d", save.m_nLives);
  }
  if (!withInformation || !IsWorldPage(m_pPage)) return;
  DDSURFACEDATA* box = SceneSurface();
  // The box is shown only when the system setting, the toggle state and the box surface are all
  // present.
  const bool rankingShown = StoryRankingOn() && save.m_nRankingState != 0 && box;
  if (rankingShown) {
    if (box->bLost) {
      RenderRankingBox();
      box->bLost = 0;
    }
    DDBlt(&BackBuffer, g_RankingBoxPos.x, g_RankingBoxPos.y, kRankingBoxW, kRankingBoxH, box, 0, 0, 1);
  }
  const bool showBest = g_System.m_bStoryHighScore && m_nWorldBest > 0;
  // The name alone sits at y 204; with a best score it moves up to 184 so the score fits 20 pixels
  // below.
  const int y = showBest ? 184 : 204;
  const char* name = m_pPage->m_strWorldName.c_str();
  if (*name) {
    const int width = CountChars(name) * 16;
    Font::DrawTextBoxF(&g_SystemFont, &BackBuffer, InfoBoxX(width, rankingShown), y, width, 16, "%s", name);
  }
  if (showBest) {
    const char* word = g_System.m_vTerms.At(2).c_str();
    const int width = (CountChars(word) + CountDecimalDigits(m_nWorldBest)) * 16;
    Font::DrawTextBoxF(&g_SystemFont, &BackBuffer, InfoBoxX(width, rankingShown), y + 20, width, 16, "%s%d", word,
                       m_nWorldBest);
  }
}

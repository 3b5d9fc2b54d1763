#include "game/play_link.h"

#include <iterator>
#include <new>
#include <string>

#include "data/fileutil.h"
#include "data/paths.h"
#include "data/program.h"
#include "data/system.h"
#include "data/worldmap.h"
#include "platform/base/errors.h"
#include "game/game_window.h"
#include "game/globals.h"
#include "game/input.h"
#include "game/ranking.h"
#include "game/replay.h"
#include "game/save_failure.h"
#include "game/savedata.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "game/systemini.h"
#include "game/user_records.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "platform/win/messaging.h"
#include "play/play_scene.h"
#include "play/stage_play_load.h"
#include "runtime/cmd_host.h"
#include "runtime/frame_source.h"

namespace {

constexpr int kStageMusic = 6;  // the music request kind of a stage's own music

// Fixed surfaces of the play (positions in the game's surface table).
constexpr int kBackFirst = 56;  // the stage's eight background layers
constexpr int kStatusWindow = 47;
constexpr int kWordSheet = 52;
constexpr int kSightWork = 66;
constexpr int kScreenWork = 68;
constexpr int kZoomWork = 70;
constexpr int kShotPicture = 20;  // the shot picture and its mirrored copy
constexpr int kShotSheet = 64;    // the two shot sheets built from them

// The surfaces a play loads: everything but the front end's own pictures
// (title, game modes, world-map pieces) and the palette.
const int kPlaySurfaces[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                             23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                             46, 47, 50, 51, 52, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71};
const int kBackSurfaces[] = {56, 57, 58, 59, 60, 61, 62, 63};

cPlayerInput& Player0() { return g_vecPlayerInput.At(0); }

// The input state of player 0 kept while a hold of the play waits.
cPlayerInput g_KeptInput;

// ---- the hand-over of a stage clear --------------------------------------------------------

// The stage-clear command leaves its results in g_StageHandOver; the save
// data keeps them as the rest of the game reads them.  Idempotent: every hook
// of a stage end may take it.
void TakeStageHandOver() {
  cStageHandOver& h = g_StageHandOver;
  g_SaveData.m_nNextStageNo = h.m_nNextStage;
  g_SaveData.m_strNextStage = h.m_strNextPath.c_str();
  if (h.m_bMapPosition) {
    g_SaveData.m_nMapX = h.m_nMapX;
    g_SaveData.m_nMapY = h.m_nMapY;
    g_SaveData.m_nMapDir = h.m_nMapDirection;
  }
  g_SaveData.m_bNextStartPos = h.m_bStartOverride;
  g_SaveData.m_nNextStartX = h.m_nStartX;
  g_SaveData.m_nNextStartY = h.m_nStartY;
  g_SaveData.m_nNextStartDir = h.m_nStartFacing;
  g_SaveData.m_bReplayClearMark = h.m_bReplayCleared;
}

// The play's lives and score are the save data's while a play runs.
void LivesToSave() {
  g_SaveData.m_nLives = g_nLife;
  g_SaveData.m_nScore = g_nScore;
}

// The ranking categories game mode `mode` and the stage record, one bit each.
unsigned RankingMask() {
  unsigned mask = 0;
  if (g_nGameMode < 0 || g_nGameMode >= g_System.m_vRanking.GetSize()) return 0;
  const cEdRankingMode& mode = g_System.m_vRanking.At(g_nGameMode);
  for (int i = 0; i < kRankingCategoryCount; ++i) {
    const bool system = i < mode.m_vColumns.GetSize() && mode.m_vColumns[static_cast<size_t>(i)] != 0;
    const bool stage = i < g_Stage.m_vRanking.GetSize() && g_Stage.m_vRanking[static_cast<size_t>(i)] != 0;
    if (system && stage) mask |= 1u << i;
  }
  return mask;
}

cScene* NewLinkedPlayScene() {
  cPlayScene* scene = new (std::nothrow) cPlayScene;
  if (scene) LinkPlayScene(*scene);
  return scene;
}

// The next-stage test of a clear: the numbered stage after this one is
// loaded into the play; the replays of the stage before are dropped.
bool LoadNextStage() {
  cSaveData& s = g_SaveData;
  if (!s.m_bNumberedStage || s.m_nNextStageNo == 0) return false;
  s.m_nStageNo = s.m_nNextStageNo;
  cString name;
  if (!BuildStageFileName(name, s.m_nNextStageNo, 0)) return false;
  // The stage now played (g_StagePath): its replays are named after it.
  if (!LoadStageForPlay(name.c_str(), 0, &g_StageCopy, &g_CharaRecord)) return false;
  g_Replay.Reset();
  g_PrevReplay.Reset();
  g_PlayEnv.m_nStageNo = s.m_nStageNo;
  return true;
}

}  // namespace

cGamePlayShell g_GamePlayShell;

// ---- input -------------------------------------------------------------------------------

void cGamePlayShell::MenuInput(WORD* directions, WORD* buttons) {
  cPlayerInput& input = Player0();
  input.RepeatDirections();
  input.PressOnce(3);
  *directions = input.m_wDirection;
  *buttons = input.m_wButton;
}

void cGamePlayShell::SaveInput(int save) {
  if (save) {
    Player0().CopyStateTo(g_KeptInput);
    Player0().ResetForPlay();
  } else {
    Player0().CopyStateFrom(g_KeptInput);
  }
}

// ---- replays ----------------------------------------------------------------------------------

std::uint32_t cGamePlayShell::ReplaySetup() {
  // A new set-up: nothing of an earlier clear is handed over.
  g_StageHandOver = cStageHandOver();
  g_SaveData.m_nNextStageNo = 0;
  g_SaveData.m_strNextStage = "";
  g_PlayEnv.m_bStagePending = 0;
  const std::uint32_t seed = ReplayStageSetup();
  // Playback (play mode 4) keeps the rules of the version that recorded
  // the replay.
  g_PlayEnv.m_nReplayVersion =
      g_nPlayMode == 4 ? static_cast<std::int32_t>(g_Replay.m_nFileVersion) : 0;
  return seed;
}

int cGamePlayShell::ReplayReload() { return ReloadReplayForSetup() ? 1 : 0; }
bool cGamePlayShell::ReplaySaveKeys() { return CheckReplaySaveKeys(); }
bool cGamePlayShell::ReplayFrame(WORD& directions, WORD& buttons) { return ReplayFrameInput(directions, buttons); }
void cGamePlayShell::ReplayChoiceMade(int index) { ::ReplayChoiceMade(index); }
int cGamePlayShell::ReplayChoiceStart(int defaultChoice) { return ::ReplayChoiceStart(defaultChoice); }
void cGamePlayShell::AutoSaveReplay() { ::AutoSaveReplay(); }

void cGamePlayShell::ReplayCleared() {
  TakeStageHandOver();
  if (g_SaveData.m_bReplayClearMark) g_Replay.m_bCleared = 1;
}

// ---- save data ------------------------------------------------------------------------------

void cGamePlayShell::RestoreStageStart(int all, std::int32_t& worldScore) {
  g_SaveData.m_nLives = g_nLife;
  worldScore = g_SaveData.RestoreStageStart(all);
  g_nLife = g_SaveData.m_nLives;
}

void cGamePlayShell::ApplyStock(cEdChara& placement, int* time) {
  int bgm = 0;
  g_SaveData.ApplyStock(0, placement, time, &bgm);
}

void cGamePlayShell::ResetStockAfterDeath() { g_SaveData.ResetStockAfterDeath(); }

void cGamePlayShell::StoreStock(int index, const cEdChara& current, int hp, int sp, int time) {
  g_SaveData.StoreStock(index, current, hp, sp, time, g_nLife, g_SaveData.m_nBgm);
}

// ---- sounds and music ---------------------------------------------------------------------

void cGamePlayShell::PlaySystemSound(int n) { PlayGameSound(n); }

void cGamePlayShell::PlaySound(int sound) { PlayDatabaseSound(static_cast<short>(sound)); }

void cGamePlayShell::RequestStageBgm(int number, int loop) {
  // The loop flag travels in the save data, which the window reads when it
  // serves the request.
  g_SaveData.m_nBgmOption = loop;
  if (HWND window = g_hWnd.load())
    SendMessageA(window, kMsgChangeBgm, static_cast<WPARAM>(kStageMusic), static_cast<LPARAM>(number));
  else
    g_SaveData.m_nBgm = number;
}

int cGamePlayShell::CurrentBgm() { return g_SaveData.m_nBgm; }

// ---- surfaces and frames -------------------------------------------------------------------

bool cGamePlayShell::LoadSurfaces(int again) {
  // The stage's background layers are the surface table's entries 56-63.
  if (cPlayScene* scene = g_lpPlayScene) {
    for (int i = 0; i < 8; ++i) DDCopyText(g_SurfaceTable[kBackFirst + i].szFile, scene->m_strBackName[i].c_str());
  }
  if (again) return DDLoadSurfaceTable(g_SD, kBackSurfaces, static_cast<int>(std::size(kBackSurfaces)));
  if (!DDLoadSurfaceTable(g_SD, kPlaySurfaces, static_cast<int>(std::size(kPlaySurfaces)))) return false;
  // The pictures built from the fixed surfaces and the database's own
  // bitmaps, which the runtime finds through its sheet table.
  if (cPlayScene* scene = g_lpPlayScene) {
    scene->BuildShotSheets(&g_SD[kShotSheet], &g_SD[kShotSheet + 1], &g_SD[kShotPicture], &g_SD[kShotPicture + 1]);
    scene->LoadCharaExcBitmaps(g_vecCharaBmpSD, g_vecCharaBmpDesc);
    scene->LoadSwordBitmaps(g_vecSwordSD, g_vecSwordDesc);
    scene->LoadEffectBitmaps(g_vecEffectSD, g_vecEffectDesc);
  }
  g_Sheets.m_lpExcBmp = &g_vecCharaBmpSD;
  g_Sheets.m_lpSwordBmp = &g_vecSwordSD;
  return true;
}

bool cGamePlayShell::HeldFrame() {
  g_SceneManager.WaitFrameDue();
  if (!g_SceneManager.RestoreLostSurfaces()) return false;
  g_SceneManager.PollInput();
  return true;
}

void cGamePlayShell::Present() { g_SceneManager.Present(); }

// ---- stage end -----------------------------------------------------------------------------

int cGamePlayShell::AddStageTotals(int score, int remainTime, int clearTime, int hp, int sp) {
  TakeStageHandOver();
  cSaveData& s = g_SaveData;
  s.m_nScore = score;
  const int oldTotal = s.m_nTotalScore;
  s.m_nTotalScore += score;
  if (remainTime >= 0) {
    s.m_nTotalRemainTime += remainTime;
    s.m_nTotalClearTime += clearTime;
  }
  s.m_nTotalRemainHp += hp;
  s.m_nTotalRemainSp += sp;
  if (g_nLife == kUnlimitedLives || !g_System.m_bClearOneUp || g_System.m_nOneUpScore == 0) return 0;
  const int step = static_cast<int>(g_System.m_nOneUpScore);
  const int lives = s.m_nTotalScore / step - oldTotal / step;
  return lives > 0 ? lives : 0;
}

bool cGamePlayShell::RankPlaces(std::int32_t* places, std::int32_t* values) {
  TakeStageHandOver();
  const cSaveData& s = g_SaveData;
  const std::int32_t totals[5] = {s.m_nTotalScore, s.m_nTotalRemainTime, s.m_nTotalClearTime, s.m_nTotalRemainHp,
                                  s.m_nTotalRemainSp};
  // The result screen's summary shows the totals so far after every stage,
  // not only after the last stage of a run, where the places are found.
  for (int i = 0; i < 5; ++i) values[i] = g_nRankingResults[i] = totals[i];
  cString probe;
  if (!g_bDirectStage && !(g_SceneManager.m_bRankingOn && !BuildStageFileName(probe, g_SaveData.m_nNextStageNo, 0)))
    return false;
  if (g_bTestPlay) return true;
  g_RankingSet.LoadFile(g_nGameMode, s.m_strStagePath.c_str(), s.m_bVariation, s.m_nVariationA, s.m_nVariationB);
  const unsigned mask = RankingMask();
  for (int i = 0; i < 5; ++i) {
    places[i] = -1;
    if ((mask & (1u << i)) && i < g_RankingSet.m_vecRanking.GetSize())
      places[i] = g_RankingSet.m_vecRanking.At(i).FindPlace(values[i]);
  }
  return true;
}

int cGamePlayShell::RegisterRanking(const std::int32_t* places, const std::int32_t* values) {
  const int entry = g_UserOption.m_nRankingEntry;
  cString name;
  if (entry == 1 || entry == 3) {
    name = g_UserOption.m_strRankingName;
  } else {
    // The name-entry dialog of the UI thread edits the save data's name.
    RequestUiAndWait(kMsgRankingName, 0);
    name = g_SaveData.m_strRankingName;
  }
  bool any = false;
  for (int i = 0; i < kRankingCategoryCount && i < g_RankingSet.m_vecRanking.GetSize(); ++i) {
    if (places[i] == -1) continue;
    g_RankingSet.m_vecRanking.At(i).Insert(name.c_str(), values[i]);
    any = true;
  }
  const cSaveData& s = g_SaveData;
  if (!g_RankingSet.SaveFile(g_nGameMode, s.m_strStagePath.c_str(), s.m_bVariation, s.m_nVariationA,
                             s.m_nVariationB)) {
    const unsigned long error = GetLastError();
    char path[MAX_PATH] = "";
    MakeRankingPath(path, g_nGameMode, s.m_strStagePath.c_str(), s.m_bVariation, s.m_nVariationA, s.m_nVariationB);
    SetLastError(error);
    TellSaveFailure(path);
  }
  return any ? 1 : 0;
}

void cGamePlayShell::DrawRankingSummary(int x, int y, const std::int32_t* places) {
  cVector<int> list;
  for (int i = 0; i < 5; ++i) list.push_back(places[i]);
  ::DrawRankingSummary(&BackBuffer, x, y, list);
}

void cGamePlayShell::DrawRankingTable(int genre, int x, int y, const std::int32_t* places) {
  if (genre < 0 || genre >= kRankingCategoryCount) return;
  g_RankingSet.DrawTable(&BackBuffer, x, y, genre, places[genre]);
}

int cGamePlayShell::RankingGenres(int genre, int step) {
  const unsigned mask = RankingMask();
  if (step == -1) {
    int count = 0;
    for (int i = 0; i < kRankingCategoryCount; ++i) count += (mask >> i) & 1u;
    return count;
  }
  for (int i = genre + 1; i < kRankingCategoryCount; ++i)
    if (mask & (1u << i)) return i;
  return -1;
}

int cGamePlayShell::ChooseNextScene() { return ChooseSceneAfterClear(); }

bool cGamePlayShell::ReloadStage() {
  return LoadStageForPlay(g_StagePath.c_str(), 0, &g_StageCopy, &g_CharaRecord) != 0;
}

void cGamePlayShell::LeavePlay(int backToMap) {
  g_PlayEnv.m_bStagePending = 0;
  g_SaveData.m_bStoryPlay = 0;
  if (backToMap) g_SaveData.m_bStepBack = 1;
}

// ---- the scene change -----------------------------------------------------------------------

void cGamePlayShell::NextScene(int scene) {
  LivesToSave();
  g_SceneManager.m_nLastScene = kScenePlay;
  g_SceneManager.m_nScene = scene;
}

int BuildStageFileName(cString& out, int number, int keepOnFail) {
  out = "";
  const cSaveData& s = g_SaveData;
  if (!s.m_bNumberedStage || number == 0) return 0;
  std::string base = s.m_strNextStage.IsEmpty() ? s.m_strStagePath.c_str() : s.m_strNextStage.c_str();
  // The stored base ends with the "." its reduction left; a base without it
  // keeps every character, and an empty base names no stage.
  if (!base.empty() && base.back() == '.') base.pop_back();
  if (base.empty()) return 0;
  const std::string name = s.m_strNextStage.IsEmpty() ? base + "-" + std::to_string(number) + ".stg4" : base + ".stg4";
  cString found;
  if (FindLatestBackup(found, cString(name.c_str()), "stg4")) {
    out = found;
    return 1;
  }
  if (keepOnFail) out = name.c_str();
  return 0;
}

int ChooseSceneAfterClear() {
  TakeStageHandOver();
  LivesToSave();
  cSaveData& s = g_SaveData;
  const int stageNo = s.m_nStageNo;
  const int mode = g_nPlayMode;
  if (mode > 4) return kSceneChallenge;
  if (mode == 0 || mode == 1) {
    if (LoadNextStage()) {
      if (g_lpPlayScene && g_lpPlayScene->m_bAutoSaveRequest && s.m_bAutoSave && !s.SaveStory(s.m_nAutoSaveSlot))
        TellStorySaveFailure(s.m_nAutoSaveSlot);
      return kScenePlay;
    }
    if (s.m_nChallengeNo >= 0 && s.m_nChallengeNo < s.m_vEventCleared.GetSize())
      s.m_vEventCleared[static_cast<size_t>(s.m_nChallengeNo)] = 1;
    s.RecordStageBest(s.m_strStagePath.c_str(), s.m_strRecordKey.c_str(), s.m_bVariation, s.m_nVariationA,
                      s.m_nVariationB, s.m_nTotalScore);
    s.m_bStoryPlay = 0;
    if (s.m_nClearKind == 1) {
      s.StartNewLap();
      s.m_nStageNo = stageNo;
      return kSceneWorldMap;
    }
    if (s.m_nClearKind == 2) return kSceneTitle;
    s.m_nStageNo = stageNo;
    return kSceneWorldMap;
  }
  if (mode == 2) {
    if (LoadNextStage()) return kScenePlay;
    if (!s.m_vChallenge.empty()) {
      const int index = s.m_nChallengeNo - 1;
      if (index >= 0 && index < s.m_vChallenge.GetSize()) {
        cSettingPair& entry = s.m_vChallenge.At(index);
        entry.m_nFirst = 1;
        if (entry.m_nSecond < s.m_nTotalScore) {
          s.m_nBestSum += s.m_nTotalScore - entry.m_nSecond;
          entry.m_nSecond = s.m_nTotalScore;
        }
      }
      if (s.m_nChallengeNo >= s.m_nChallengeOpen) {
        s.m_nChallengeOpen = s.m_nChallengeNo + 1;
        const int worlds = static_cast<int>(g_System.m_nChallengeWorlds);
        if (s.m_nChallengeOpen > worlds) s.m_nChallengeOpen = worlds;
      }
      if (!s.SaveChallenge()) TellSaveFailure(ProjectPaths[kPathChallengeRecord].c_str());
    }
    s.m_nStageNo = stageNo;
    return kSceneChallenge;
  }
  if (mode == 3) {
    if (!s.m_bNumberedStage || g_bDirectStage) {
      s.m_bNextStartPos = 0;
      return kScenePlay;
    }
    if (LoadNextStage()) return kScenePlay;
    s.m_nStageNo = stageNo;
    return kSceneTitle;
  }
  // Replay playback: the play scene moves to the next replay itself.
  return kScenePlay;
}

void ReleasePlaySurfaces() {
  g_Sheets.m_lpExcBmp = g_Sheets.m_lpSwordBmp = nullptr;
  for (DDSurfaceVector* v : {&g_vecCharaBmpSD, &g_vecSwordSD, &g_vecEffectSD}) {
    DDReleaseSurfaceVector(*v);
    v->clear();
  }
  g_vecCharaBmpDesc.clear();
  g_vecSwordDesc.clear();
  g_vecEffectDesc.clear();
}

void LinkPlayScene(cPlayScene& scene) {
  cPlayEnv& env = g_PlayEnv;
  env.m_nPlayMode = g_nPlayMode;
  env.m_nGameMode = g_nGameMode;
  env.m_bDirectStage = g_bDirectStage ? 1 : 0;
  env.m_bStartStageReturn = g_bStartStageReturn ? 1 : 0;
  env.m_nFadeStep = g_SceneManager.m_nFadeStep;
  // The shell has taken the life of this play already; the play scene takes
  // one when it starts.
  env.m_nStartLife = g_SaveData.m_nLives == kUnlimitedLives ? kUnlimitedLives : g_SaveData.m_nLives + 1;
  env.m_nStageNo = g_SaveData.m_nStageNo > 0 ? g_SaveData.m_nStageNo : 1;
  env.m_bNumberedStage = g_SaveData.m_bNumberedStage;
  env.m_bRankingOn = g_SceneManager.m_bRankingOn;
  env.m_nRankingEntry = g_UserOption.m_nRankingEntry;
  env.m_nReplayMessageWait = g_UserOption.m_nReplayMessageWait;
  if (g_nGameMode == 0) env.m_bRetryAllowed = g_System.m_bStoryRetry ? 1 : 0;
  else if (g_nGameMode == 1) env.m_bRetryAllowed = g_System.m_bChallengeRetry ? 1 : 0;
  else env.m_bRetryAllowed = 1;
  env.m_lpFadePalette = g_CurPalette;
  env.m_lpSourcePalette = g_BasePalette;
  // The players' input records: the scene manager polls them, the play
  // settles player 0's frame into its record, the key conditions read them.
  env.m_vecPlayerInput.clear();
  for (cPlayerInput& input : g_vecPlayerInput) env.m_vecPlayerInput.push_back(&input);

  for (int i = 0; i < 8; ++i) scene.m_lpBackSurface[i] = &g_SD[kBackFirst + i];
  scene.m_lpStatusWindow = &g_SD[kStatusWindow];
  scene.m_lpAccessory = &g_SD[kAccessorySurface];
  scene.m_lpWord = &g_SD[kWordSheet];
  scene.m_lpSightWork[0] = &g_SD[kSightWork];
  scene.m_lpSightWork[1] = &g_SD[kSightWork + 1];
  scene.m_lpScreenWork[0] = &g_SD[kScreenWork];
  scene.m_lpScreenWork[1] = &g_SD[kScreenWork + 1];
  scene.m_lpZoomWork = &g_SD[kZoomWork];
  scene.m_lpFont = &SystemFont();

  // The runtime's sheets are the surface table's entries of the same number.
  for (int i = 0; i < kSheetCount && i < kFixedSurfaceCount; ++i) g_Sheets.m_lpSheet[i] = &g_SD[i];
  g_Sheets.m_bVideoStretch = !g_bUseD3D && g_SystemIni.DD_VideoStretch ? 1 : 0;
  g_nLife = g_SaveData.m_nLives;
  g_nScore = g_SaveData.m_nScore;
  if (g_SaveData.m_vVariables.GetSize() < kCommonVarCount) g_SaveData.m_vVariables.resize(kCommonVarCount, 0);
}

void InstallPlayLink() {
  SetPlayShell(&g_GamePlayShell);
  BindCommonVars(&g_SaveData.m_vVariables);
  SetSceneFactory(kScenePlay, &NewLinkedPlayScene);
}

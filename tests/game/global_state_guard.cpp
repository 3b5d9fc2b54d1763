// The game keeps its shell state in process-wide objects: the default bitmap
// table that the world map and the play rename entries of, the alias links
// the Direct3D start-up makes, the font descriptions start-up fills from the
// system record, the player's records, the sound table, the menu cursor, the
// scene positions and counters, the scene manager with its scenes and the
// factories start-up registers, the modes of the play and the window, and
// the messages posted to the thread (the WM_QUIT a destroyed game window
// leaves ends the next modal loop or stage load).  The tests of this binary
// run in one process as well as one by one and in any order, so every test
// gets that state as the program starts with it, and whatever a test changed
// is put back when it ends.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "data/flow.h"
#include "game/boot_setting.h"
#include "game/game_main.h"
#include "game/game_threads.h"
#include "game/globals.h"
#include "game/input.h"
#include "game/menu_scene.h"
#include "game/savedata.h"
#include "game/systemini.h"
#include "game/title_scene.h"
#include "game/user_records.h"
#include "game/window_placement.h"
#include "game/worldmap_scene.h"
#include "game/saveslot_scene.h"
#include "game/scene_manager.h"
#include "game/shell_state.h"
#include "media/dd_state.h"
#include "platform/win/messaging.h"

namespace {

struct GameState {
  std::array<SURFACEDESC, kSurfaceTableCount> surfaceTable;
  std::array<int, kSurfaceTableCount> aliasSource;
  std::array<DDSURFACEDATA*, kSurfaceTableCount> aliasLinks;
  std::array<FONTDESC, kFontCount> fontDesc;
  std::array<SceneFactory, kSceneCount> sceneFactories;
  int scene, nextScene, lastScene, challengeStage, challengeCount, rankingOn, fadeStep, lastBgm, lastBgmFlag;
  int playMode, gameMode, windowMode;
  bool directStage, startStageReturn, testPlay, started, active;
  std::array<SURFACEDESC, kFontCount> fontWorkDesc;
  cUserOption userOption;
  cFreePlay freePlay;
  cReplaySetting replaySetting;
  cSettingPair bootSetting;
  cWindowPlacement windowPlacement;
  cKeyConfig keyConfig;
  SYSTEMINIDATA systemIni;
  cVector<SOUNDDESC> soundDesc;
  cVector<SaveSlotSummary> saveInfo;
  cString testPlayStage;
  MENUPOS titleMenuPos, slotListPos, mapMenuPos, mapMenuTotalPos, saveSlotListPos, saveConfirmPos, autoSavePos,
      noSlotPos, toTitlePos, confirmMenuPos, rankingBoxPos;
  int mapViewX, mapViewY, heroAnimCount;

  void Take() {
    for (int n = 0; n < kSurfaceTableCount; ++n) {
      surfaceTable[n] = g_SurfaceTable[n];
      aliasSource[n] = g_SurfaceAliasSource[n];
      aliasLinks[n] = g_SD[n].lpAlias;
    }
    for (int i = 0; i < kSceneCount; ++i) {
      sceneFactories[i] = SetSceneFactory(i, nullptr);
      SetSceneFactory(i, sceneFactories[i]);
    }
    const cSceneManager& m = g_SceneManager;
    scene = m.m_nScene;
    nextScene = m.m_nNextScene;
    lastScene = m.m_nLastScene;
    challengeStage = m.m_nChallengeStage;
    challengeCount = m.m_nChallengeCount;
    rankingOn = m.m_bRankingOn;
    fadeStep = m.m_nFadeStep;
    lastBgm = m.m_nLastBgm;
    lastBgmFlag = m.m_nLastBgmFlag;
    playMode = g_nPlayMode;
    gameMode = g_nGameMode;
    windowMode = g_nWindowMode;
    directStage = g_bDirectStage;
    startStageReturn = g_bStartStageReturn;
    testPlay = g_bTestPlay;
    started = g_bStarted.load();
    active = g_bActive.load();
    for (int f = 0; f < kFontCount; ++f) {
      fontDesc[f] = g_FontDesc[f];
      fontWorkDesc[f] = g_FontWorkDesc[f];
    }
    userOption = g_UserOption;
    freePlay = g_FreePlay;
    replaySetting = g_ReplaySetting;
    bootSetting = g_BootSetting;
    windowPlacement = g_WindowPlacement;
    keyConfig = g_KeyConfig;
    systemIni = g_SystemIni;
    soundDesc = g_vecSoundDesc;
    saveInfo = g_vecSaveInfo;
    testPlayStage = g_strTestPlayStage;
    titleMenuPos = g_TitleMenuPos;
    slotListPos = g_SlotListPos;
    mapMenuPos = g_MapMenuPos;
    mapMenuTotalPos = g_MapMenuTotalPos;
    saveSlotListPos = g_SaveSlotListPos;
    saveConfirmPos = g_SaveConfirmPos;
    autoSavePos = g_AutoSavePos;
    noSlotPos = g_NoSlotPos;
    toTitlePos = g_ToTitlePos;
    confirmMenuPos = g_ConfirmMenuPos;
    rankingBoxPos = g_RankingBoxPos;
    mapViewX = g_nMapViewX;
    mapViewY = g_nMapViewY;
    heroAnimCount = g_nHeroAnimCount;
  }

  void Put() const {
    for (int n = 0; n < kSurfaceTableCount; ++n) {
      g_SurfaceTable[n] = surfaceTable[n];
      g_SurfaceAliasSource[n] = aliasSource[n];
      g_SD[n].lpAlias = aliasLinks[n];
    }
    for (int f = 0; f < kFontCount; ++f) {
      g_FontDesc[f] = fontDesc[f];
      g_FontWorkDesc[f] = fontWorkDesc[f];
    }
    g_UserOption = userOption;
    g_FreePlay = freePlay;
    g_ReplaySetting = replaySetting;
    g_BootSetting = bootSetting;
    g_WindowPlacement = windowPlacement;
    g_KeyConfig = keyConfig;
    g_SystemIni = systemIni;
    g_vecSoundDesc = soundDesc;
    g_vecSaveInfo = saveInfo;
    g_strTestPlayStage = testPlayStage;
    g_TitleMenuPos = titleMenuPos;
    g_SlotListPos = slotListPos;
    g_MapMenuPos = mapMenuPos;
    g_MapMenuTotalPos = mapMenuTotalPos;
    g_SaveSlotListPos = saveSlotListPos;
    g_SaveConfirmPos = saveConfirmPos;
    g_AutoSavePos = autoSavePos;
    g_NoSlotPos = noSlotPos;
    g_ToTitlePos = toTitlePos;
    g_ConfirmMenuPos = confirmMenuPos;
    g_RankingBoxPos = rankingBoxPos;
    g_nMapViewX = mapViewX;
    g_nMapViewY = mapViewY;
    g_nHeroAnimCount = heroAnimCount;
    // Objects that point into themselves are made anew rather than copied.
    g_MenuCursor.Reset();
    g_vecPlayerInput.clear();
    g_vecPlayerInput.resize(1);
    for (int i = 0; i < kSceneCount; ++i) SetSceneFactory(i, sceneFactories[i]);
    // The scenes a test left go; the manager is where the program starts it.
    cSceneManager& m = g_SceneManager;
    m.DestroyAll();
    m.m_nScene = scene;
    m.m_nNextScene = nextScene;
    m.m_nLastScene = lastScene;
    m.m_nChallengeStage = challengeStage;
    m.m_nChallengeCount = challengeCount;
    m.m_bRankingOn = rankingOn;
    m.m_nFadeStep = fadeStep;
    m.m_nLastBgm = lastBgm;
    m.m_nLastBgmFlag = lastBgmFlag;
    g_nPlayMode = playMode;
    g_nGameMode = gameMode;
    g_nWindowMode = windowMode;
    g_bDirectStage = directStage;
    g_bStartStageReturn = startStageReturn;
    g_bTestPlay = testPlay;
    g_bStarted = started;
    g_bActive = active;
    // What a test left posted to this thread is not the next one's.
    MSG left{};
    while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

class GameStateListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override { m_Start.emplace().Take(); }
  void OnTestStart(const ::testing::TestInfo&) override {
    if (m_Start) m_Start->Put();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (m_Start) m_Start->Put();
  }

 private:
  std::optional<GameState> m_Start;
};

// Installed before the tests run (the listener list takes ownership).
const bool g_bInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new GameStateListener);
  return true;
}();

}  // namespace

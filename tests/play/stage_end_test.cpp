// The end of a stage and the screens around it: the stage music rule, the
// stock and the stage start, the clear with its totals and extra lives, the
// result, continue and game-over states, the miss, the fade-out to the next
// scene, the ranking registration and the waits that hold the game.
#include <vector>

#include "media/timer.h"
#include "platform/win/messaging.h"
#include "play_fixture.h"

namespace {

struct Calls {
  std::vector<int> sounds;
  std::vector<std::pair<int, int>> music;
  std::vector<int> stageStarts, restores, nextScenes, leaves, choices;
  int autoSaves = 0, resets = 0, registered = 0, nextReplays = 0, presents = 0, reloads = 0;
  int current = 0;
  int extraLives = 0;
  WORD dirs = 0;
  std::vector<WORD> buttons;  // menu buttons, one entry per frame (then 0)
  size_t frame = 0;
};
Calls* g_lpCalls = nullptr;

class StageEndTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    SetInlineSends(true);
    g_lpCalls = &calls;
    g_HookShell.m_pfPlaySystemSound = [](int n) { g_lpCalls->sounds.push_back(n); };
    g_HookShell.m_pfRequestStageBgm = [](int n, int loop) { g_lpCalls->music.emplace_back(n, loop); };
    g_HookShell.m_pfCurrentBgm = []() { return g_lpCalls->current; };
    g_HookShell.m_pfSaveStageStart = [](int clear) { g_lpCalls->stageStarts.push_back(clear); };
    g_HookShell.m_pfRestoreStageStart = [](int all) {
      g_lpCalls->restores.push_back(all);
      return 1234;
    };
    g_HookShell.m_pfResetStockAfterDeath = []() { ++g_lpCalls->resets; };
    g_HookShell.m_pfAutoSaveReplay = []() {
      ++g_lpCalls->autoSaves;
      return true;
    };
    g_HookShell.m_pfNextReplay = [](int, int) { ++g_lpCalls->nextReplays; };
    g_HookShell.m_pfNextScene = [](int scene) {
      g_lpCalls->nextScenes.push_back(scene);
      return 0;
    };
    g_HookShell.m_pfLeavePlay = [](int map) { g_lpCalls->leaves.push_back(map); };
    g_HookShell.m_pfReloadStage = []() {
      ++g_lpCalls->reloads;
      return true;
    };
    g_HookShell.m_pfPresent = []() { ++g_lpCalls->presents; };
    g_HookShell.m_pfMenuInput = [](WORD* d, WORD* b) {
      Calls& c = *g_lpCalls;
      *d = c.dirs;
      *b = c.frame < c.buttons.size() ? c.buttons[c.frame] : 0;
      ++c.frame;
    };
    g_Stage.m_vCharaMap.push_back(PlacedChara(3, 5, 0));
  }
  void TearDown() override {
    g_HookShell.m_pfPlaySystemSound = nullptr;
    SetInlineSends(false);
    g_lpCalls = nullptr;
    PlaySceneTest::TearDown();
  }
  void Press(std::vector<WORD> b) {
    calls.buttons = std::move(b);
    calls.frame = 0;
  }
  Calls calls;
};

TEST_F(StageEndTest, StageMusicByTheKeepRule) {
  const struct {
    int playMode;
    bool keepArg;
    int stageKeep, current, number;
    bool requested;
  } cases[] = {
      {4, false, 1, 5, 5, true},   // playback: always
      {3, true, 0, 5, 5, true},    // the stage does not keep its music
      {3, true, 1, 4, 5, true},    // another music plays
      {3, true, 1, 5, 5, false},   // the same music goes on
      {3, true, 1, 0, 0, true},    // music 0 is asked again (silence)
      {3, false, 0, 5, 5, false},  // a retry keeps the same music
      {3, false, 0, 4, 5, true},
  };
  for (const auto& c : cases) {
    g_PlayEnv.m_nPlayMode = c.playMode;
    g_Stage.m_bBgmKeep = c.stageKeep;
    g_Stage.m_nBgm = c.number;
    g_Stage.m_bBgmLoop = 1;
    calls.current = c.current;
    calls.music.clear();
    scene->RequestStageMusic(c.keepArg);
    EXPECT_EQ(!calls.music.empty(), c.requested) << c.playMode << " " << c.keepArg << " " << c.stageKeep << " "
                                                 << c.current << " " << c.number;
    if (!calls.music.empty()) {
      EXPECT_EQ(calls.music[0], std::make_pair(c.number, 1));
    }
  }
}

TEST_F(StageEndTest, StockAndStageStartAtSetUp) {
  g_Stage.m_bStockLoad = 1;
  g_Stage.m_bTimeLimit = 1;
  g_Stage.m_nTimeLimit = 300;
  g_HookShell.m_pfApplyStock = [](cEdChara& c, int* time) {
    c.m_nHP = 77;
    *time = 45;
  };
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  EXPECT_EQ(g_vecHero.front().m_Def.m_nHP, 77);
  EXPECT_EQ(scene->m_nTime, 45) << "the stocked time";
  EXPECT_EQ(calls.stageStarts, std::vector<int>{0});
  // Playback and a test play of one stage clear the totals.
  g_PlayEnv.m_nPlayMode = 4;
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  g_PlayEnv.m_nPlayMode = 3;
  g_bTestPlay = true;
  g_PlayEnv.m_bDirectStage = 1;
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  g_bTestPlay = false;
  EXPECT_EQ(calls.stageStarts, (std::vector<int>{0, 1, 1}));
  // Without the option the stage's own time holds.
  g_Stage.m_bStockLoad = 0;
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  EXPECT_EQ(scene->m_nTime, 300);
}

TEST_F(StageEndTest, AClearAddsTotalsAwardsLivesAndFindsPlaces) {
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  g_HookShell.m_pfAddStageTotals = [](int score, int time, int clear, int hp, int sp) {
    EXPECT_EQ(score, 500);
    EXPECT_EQ(time, -1) << "a stage without a time limit adds no time";
    EXPECT_EQ(clear, 250);
    EXPECT_EQ(hp, g_vecHero.front().m_nHP);
    (void)sp;
    return g_lpCalls->extraLives;
  };
  g_HookShell.m_pfRankPlaces = [](std::int32_t* places, std::int32_t* values) {
    places[2] = 3;
    values[0] = 500;
    values[2] = 250;
    return true;
  };
  g_nScore = 500;
  scene->m_nPlayTime = 250;
  calls.extraLives = 2;
  g_nLife = 98;
  scene->BeginStageEnd();
  EXPECT_EQ(calls.sounds, (std::vector<int>{14, 15, 15}));
  EXPECT_EQ(g_nLife, 99) << "lives stop at 99";
  // Each life holds the game for its 30-frame announcement.
  EXPECT_EQ(calls.presents, 2 * 30);
  EXPECT_EQ(scene->m_bRankingPending, 1);
  EXPECT_EQ(scene->m_vecRankPlace, (cVector<std::int32_t>{-1, -1, 3, -1, -1}));
  EXPECT_EQ(scene->m_vecRankPlace2[2], 250);
  // Unlimited lives stay unlimited.
  g_nLife = 999999;
  calls.extraLives = 1;
  scene->BeginStageEnd();
  EXPECT_EQ(g_nLife, 999999);
}

TEST_F(StageEndTest, ResultStateTiming) {
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  // "CLEAR！" off and the automatic result: the fade-out starts on the
  // second frame.
  g_Stage.m_bShowClear = 0;
  g_Stage.m_bNoClearWait = 1;
  scene->m_nState = 4;
  scene->m_nSubState = 0;
  scene->Frame();
  EXPECT_EQ(scene->m_nState, 4);
  EXPECT_EQ(calls.autoSaves, 1);
  scene->Frame();
  EXPECT_EQ(scene->m_nState, 7);
  EXPECT_EQ(scene->m_nNextScene, 6) << "free play: the same stage again";
  // With the caption the counter grows by 4 a frame; button 1 is taken once
  // it stands at 200, on the 51st frame.
  g_Stage.m_bShowClear = 1;
  g_Stage.m_bNoClearWait = 0;
  scene->m_nState = 4;
  scene->m_nSubState = 0;
  std::vector<WORD> held(60, 1);
  Press(held);
  int frames = 0;
  while (scene->m_nState == 4 && frames < 100) {
    scene->Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 51);
  EXPECT_EQ(scene->m_nState, 7);
  EXPECT_EQ(calls.sounds.back(), 1);
}

TEST_F(StageEndTest, TheMissByModeAndLives) {
  g_Stage.m_bStockLoad = 1;
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  // A life left: the replay is saved, the stock reset, the stage start
  // restored, and the stage starts again.
  g_nLife = 2;
  scene->HandleMiss();
  EXPECT_EQ(calls.autoSaves, 1);
  EXPECT_EQ(g_nLife, 1);
  EXPECT_EQ(calls.resets, 1);
  EXPECT_EQ(calls.restores, std::vector<int>{0});
  EXPECT_EQ(g_nWorldScore, 1234);
  EXPECT_EQ(scene->m_nState, 1);
  // Story with the continue screen.
  g_PlayEnv.m_nGameMode = 0;
  g_System.m_bDeathToMap = 1;
  scene->HandleMiss();
  EXPECT_EQ(g_nLife, 0);
  EXPECT_EQ(scene->m_nState, 5);
  // No life left: game over.
  scene->HandleMiss();
  EXPECT_EQ(scene->m_nState, 6);
  // Unlimited lives never run out.
  g_nLife = 999999;
  scene->HandleMiss();
  EXPECT_EQ(g_nLife, 999999);
  // Playback moves on to the next replay; nothing is saved.
  g_PlayEnv.m_nPlayMode = 4;
  const int saves = calls.autoSaves;
  scene->HandleMiss();
  EXPECT_EQ(calls.nextReplays, 1);
  EXPECT_EQ(calls.autoSaves, saves);
  EXPECT_EQ(scene->m_nState, 1);
}

TEST_F(StageEndTest, ContinueGameOverAndTheFadeOut) {
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  // Continue, row 0: the stage again at its caption.
  scene->m_nState = 5;
  scene->m_nSubState = 0;
  Press({1});
  scene->Frame();
  EXPECT_EQ(scene->m_nState, 1);
  // Row 1: back to the map.
  scene->m_nState = 5;
  scene->m_nSubState = 0;
  calls.dirs = kInputDown;
  Press({0});
  scene->Frame();
  calls.dirs = 0;
  Press({1});
  scene->Frame();
  EXPECT_EQ(scene->m_nState, 7);
  EXPECT_EQ(scene->m_nNextScene, 1);
  EXPECT_EQ(calls.leaves, std::vector<int>{1});
  // Game over: button 1 leaves for the title.
  scene->m_nState = 6;
  Press({0, 1});
  scene->Frame();
  EXPECT_EQ(scene->m_nState, 6);
  scene->Frame();
  EXPECT_EQ(scene->m_nState, 7);
  EXPECT_EQ(scene->m_nNextScene, 0);
  // The fade-out takes its steps, then hands the next scene over; a free
  // play loads its stage again for the next round.
  int frames = 0;
  while (scene->m_nState == 7 && frames < 100) {
    scene->Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 10) << "90 degrees in steps of 10, then the end";
  EXPECT_EQ(calls.nextScenes, std::vector<int>{0});
  EXPECT_EQ(calls.reloads, 1);
  EXPECT_EQ(scene->m_nState, -1);
}

TEST_F(StageEndTest, RankingRegistrationOnceWithItsScreen) {
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  g_PlayEnv.m_bRankingOn = 1;
  g_HookShell.m_pfRegisterRanking = [](const std::int32_t* places, const std::int32_t*) {
    EXPECT_EQ(places[0], 0);
    ++g_lpCalls->registered;
    return true;
  };
  g_HookShell.m_pfRankingGenres = [](int genre, int step) {
    if (genre < 0) return step < 0 ? 2 : 0;
    return genre == 0 ? 1 : 0;
  };
  static std::vector<int> drawnGenres;
  drawnGenres.clear();
  g_HookShell.m_pfDrawRankingTable = [](int genre, int, int, const std::int32_t*) { drawnGenres.push_back(genre); };
  scene->m_vecRankPlace.assign(5, -1);
  scene->m_vecRankPlace[0] = 0;
  scene->m_bRankingPending = 1;
  Press({0, 8, 0, 1});
  scene->StartRankingEntry();
  EXPECT_EQ(calls.registered, 1);
  EXPECT_EQ(scene->m_bRankingDone, 1);
  EXPECT_EQ(calls.sounds, (std::vector<int>{16, 6, 1}));
  EXPECT_EQ(drawnGenres, (std::vector<int>{0, 1, 1}));
  // A second F3 registers nothing.
  scene->StartRankingEntry();
  EXPECT_EQ(calls.registered, 1);
}

TEST_F(StageEndTest, WaitsThatHoldTheGame) {
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  // A message waiting for a key: button 1 on the fourth frame ends it with
  // the message-closed sound, and the held button is swallowed by play.
  scene->m_Wait = cPauseWait();
  scene->m_Wait.m_nKind = 1;
  scene->m_Wait.m_bWaitKey = 1;
  Press({0, 0, 0, 1});
  EXPECT_EQ(PauseThreadProc(scene), 1u);
  EXPECT_EQ(calls.presents, 3);
  EXPECT_EQ(calls.sounds, std::vector<int>{12});
  EXPECT_EQ(scene->m_bSwallowButtons, 1);
  // A key delay: the key counts only once the delay is over.
  calls.presents = 0;
  calls.sounds.clear();
  scene->m_Wait.m_nKeyDelay = 2;
  Press({1, 1, 1});
  PauseThreadProc(scene);
  EXPECT_EQ(calls.presents, 2);
  // A choice menu: the cursor moves, the answer is recorded, sound 1.
  static std::vector<int> made;
  made.clear();
  g_HookShell.m_pfReplayChoiceMade = [](int i) { made.push_back(i); };
  scene->m_Wait.m_nChoiceCount = 3;
  scene->m_Wait.m_nChosen = 0;
  calls.sounds.clear();
  calls.dirs = kInputDown;
  Press({0, 1});  // down on both frames: rows 1, then 2
  PauseThreadProc(scene);
  calls.dirs = 0;
  EXPECT_EQ(made, std::vector<int>{2});
  EXPECT_EQ(calls.sounds, std::vector<int>{1});
  // In playback the cursor starts on the recorded answer.
  g_PlayEnv.m_nPlayMode = 4;
  g_HookShell.m_pfReplayChoiceStart = [](int) { return 1; };
  scene->m_Wait.m_nChosen = 0;
  Press({1});
  PauseThreadProc(scene);
  EXPECT_EQ(scene->m_Wait.m_nChosen, 1);
  // A timed wait ends after its frames without a sound.
  calls.sounds.clear();
  calls.presents = 0;
  scene->m_Wait = cPauseWait();
  scene->m_Wait.m_nFrames = 5;
  Press({});
  PauseThreadProc(scene);
  EXPECT_EQ(calls.presents, 5);
  EXPECT_TRUE(calls.sounds.empty());
  // A close request ends the wait before it starts.
  scene->m_bCloseRequested = 1;
  EXPECT_EQ(PauseThreadProc(scene), 0u);
  scene->m_bCloseRequested = 0;
}

TEST_F(StageEndTest, ReplayAutoAdvanceOfKeyWaits) {
  ASSERT_EQ(scene->SetupStage(false, true), 1);
  g_PlayEnv.m_nPlayMode = 4;
  // The option (shown as index x 0.5 seconds) x 0.5, cut to whole seconds:
  // "1.5" waits one second, "0.5" ends the wait at once, "0.0" waits a
  // tenth of a second, "OFF" (21) waits for the key.
  const struct {
    int option;
    int frames;  // frames drawn before the wait ends
  } cases[] = {{0, 5}, {1, 0}, {2, 59}, {3, 59}, {4, 119}, {6, 179}, {20, 599}};
  for (const auto& c : cases) {
    g_PlayEnv.m_nReplayMessageWait = c.option;
    scene->m_Wait = cPauseWait();
    scene->m_Wait.m_nKind = 1;
    scene->m_Wait.m_bWaitKey = 1;
    calls.presents = 0;
    Press({});
    PauseThreadProc(scene);
    EXPECT_EQ(calls.presents, c.frames) << "option " << c.option;
  }
  g_PlayEnv.m_nReplayMessageWait = 21;
  scene->m_Wait = cPauseWait();
  scene->m_Wait.m_bWaitKey = 1;
  calls.presents = 0;
  std::vector<WORD> late(400, 0);
  late.push_back(1);
  Press(late);
  PauseThreadProc(scene);
  EXPECT_EQ(calls.presents, 400) << "OFF: only the key ends the wait";
}

}  // namespace

// The end of a stage: the bookkeeping of a clear (totals, extra lives,
// ranking places), the F3 ranking registration, the scene after the result,
// and the two procedures that hold the game while a wait or the ranking
// screen runs on a worker thread.
#include <algorithm>

#include "data/program.h"
#include "data/system.h"
#include "data/thread.h"
#include "media/present.h"
#include "play/play_scene.h"
#include "platform/thread/clock.h"
#include "platform/win/input.h"
#include "platform/win/messaging.h"

void cPlayScene::BeginStageEnd() {
  PlaySystemSound(14);
  PlayShell().ReplayCleared();
  AddStageTotals();
  m_bRankingDone = 0;
  m_bRankingPending = 0;
  m_vecRankPlace.assign(5, -1);
  m_vecRankPlace2.resize(5, 0);
  std::int32_t places[5] = {-1, -1, -1, -1, -1};
  std::int32_t values[5] = {};
  if (!PlayShell().RankPlaces(places, values)) return;
  for (int i = 0; i < 5; ++i) {
    m_vecRankPlace[static_cast<size_t>(i)] = places[i];
    m_vecRankPlace2[static_cast<size_t>(i)] = values[i];
    if (places[i] != -1) m_bRankingPending = 1;
  }
}

void cPlayScene::AddStageTotals() {
  cHero* hero = FirstHero();
  const int lives = PlayShell().AddStageTotals(g_nScore, m_bTimeStopped ? -1 : m_nTime, m_nPlayTime,
                                               hero ? hero->m_nHP : 0, hero ? hero->m_nSP : 0);
  for (int i = 0; i < lives; ++i) {
    if (g_nLife != 999999) g_nLife = std::min(g_nLife + 1, 99);
    PlaySystemSound(15);
    // The announcement (a mark rising above the hero) holds the game for
    // half a second.
    m_Wait = cPauseWait();
    m_Wait.m_nKind = 4;
    m_Wait.m_nFrames = 30;
    m_Wait.m_bActive = 1;
    ShowIcon(3, 0, 0, 0, 1);
    RunHeldThread(PauseThreadProc);
    m_Wait.m_bActive = 0;
    if (m_bCloseRequested) break;
  }
}

int cPlayScene::ChooseNextScene() {
  cPlayShell& shell = PlayShell();
  if (g_Stage.m_bStockSave) {
    int index = 0;
    for (cHero& hero : g_vecHero)
      shell.StoreStock(index++, hero.m_Def, hero.m_nHP, hero.m_nSP, m_bTimeStopped ? -1 : m_nTime);
  }
  const int next = shell.ChooseNextScene();
  if (next >= 0) return next;
  switch (g_PlayEnv.m_nPlayMode) {
    case 3:
      return 6;  // free play and test play: the same stage again
    case 4:
      NextReplay(0, 0);
      return 6;
    default:
      return g_PlayEnv.m_nPlayMode > 4 ? 3 : 0;
  }
}

void cPlayScene::StartRankingEntry() {
  if (!g_PlayEnv.m_bRankingOn || !m_bRankingPending || m_bRankingDone) return;
  if (PlayShell().RegisterRanking(m_vecRankPlace.data(), m_vecRankPlace2.data()) < 0) return;
  PlaySystemSound(16);
  m_bRankingDone = 1;
  RunHeldThread(RankingThreadProc);
}

cThread g_thPause;
cThread g_thRanking;

namespace {
cPlayScene* g_lpHeldScene = nullptr;
DWORD (*g_pfHeldProc)(cPlayScene*) = nullptr;

unsigned HeldThreadMain(void*) { return g_pfHeldProc ? g_pfHeldProc(g_lpHeldScene) : 0; }

// One held frame: the frame wait, lost surfaces, input.  False when the
// surfaces could not be restored (the program closes).
bool BeginHeldFrame() { return PlayShell().HeldFrame(); }

void PresentHeldFrame() { PlayShell().Present(); }
}  // namespace

void cPlayScene::RepeatClose() {
  if (HWND window = g_hWnd.load()) PostMessageA(window, WM_CLOSE, 0, 0);
}

DWORD cPlayScene::RunHeldThread(DWORD (*proc)(cPlayScene*)) {
  // A close under way holds nothing more: the game thread goes back to its
  // loop, which the close ends.
  if (m_bCloseRequested) return 0;
  // Under the lockstep host everything runs on one thread: the procedure
  // runs at once.  Otherwise it runs on its worker thread (the ranking
  // screen on the ranking thread, every other hold on the pause thread)
  // while this thread waits, serving what is sent to its windows.
  if (GetInlineSends()) return proc(this);
  cThread& thread = proc == RankingThreadProc ? g_thRanking : g_thPause;
  g_lpHeldScene = this;
  g_pfHeldProc = proc;
  if (!thread.Start(&HeldThreadMain, nullptr)) return proc(this);
  while (!PostThreadMessageA(thread.m_nThreadId, WM_APP, 0, 0)) Sleep(0);
  thread.Wait();
  // The window's close found the game held and only ended the hold: it is
  // asked again now that this thread is free, so it ends the program
  // whatever state the scene is in.
  if (m_bCloseRequested) RepeatClose();
  return 1;
}

DWORD PauseThreadProc(cPlayScene* scene) {
  if (scene->m_bCloseRequested) return 0;
  cPauseWait& wait = scene->m_Wait;
  cPlayShell& shell = PlayShell();
  shell.SaveInput(1);
  if (wait.m_nChoiceCount > 0) {
    scene->m_MenuCursor.Reset();
    int index = std::clamp(wait.m_nChosen, 0, wait.m_nChoiceCount - 1);
    index = shell.ReplayChoiceStart(index);
    index = std::clamp(index, 0, wait.m_nChoiceCount - 1);
    scene->m_MenuCursor.m_lpCurrent->nRow = index;
    wait.m_nChosen = index;
  }
  // The replay's automatic advance of a key wait: the shown value x 0.5
  // truncated to whole seconds, 0.1 second for the value 0.
  int autoFrames = -1;
  if (g_PlayEnv.m_nPlayMode == 4 && g_PlayEnv.m_nReplayMessageWait != 21) {
    const int option = g_PlayEnv.m_nReplayMessageWait;
    autoFrames = option == 0 ? g_nFrameRate / 10 : static_cast<int>(option * 0.5) * g_nFrameRate;
  }
  int waited = 0;
  DWORD closeSince = 0;
  bool keyEnded = false;
  for (;;) {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 1;
      continue;
    }
    if (scene->m_bCloseRequested) {
      const DWORD now = timeGetTime();
      if (!closeSince) closeSince = now ? now : 1;
      else if (now - closeSince >= 2000) return 1;
      Sleep(1);
      continue;
    }
    if (!BeginHeldFrame()) {
      QuitPlay(nullptr);
      return 1;
    }
    WORD dirs = 0, buttons = 0;
    shell.MenuInput(&dirs, &buttons);
    if (wait.m_nChoiceCount > 0 && wait.m_nKeyDelay <= 0) {
      scene->m_MenuCursor.MoveGrid(dirs & (kInputUp | kInputDown), 0, 0, 16, 16, 1, wait.m_nChoiceCount);
      wait.m_nChosen = scene->m_MenuCursor.m_lpCurrent->nRow;
    }
    if (scene->CheckReplaySaveKeys()) continue;
    if (wait.m_nKeyDelay > 0) {
      --wait.m_nKeyDelay;
    } else if (wait.m_bWaitKey) {
      if (buttons & 1) {
        scene->m_bSwallowButtons = 1;
        keyEnded = true;
        break;
      }
      if (autoFrames >= 0 && ++waited >= std::max(autoFrames, 1)) {
        keyEnded = true;
        break;
      }
    } else if (--wait.m_nFrames < 0) {
      return 1;
    }
    scene->DrawFrame(false, true, false, true);
    PresentHeldFrame();
  }
  if (keyEnded) {
    PlaySystemSound(wait.m_nKind == 1 && wait.m_nChoiceCount == 0 ? 12 : 1);
    // The answer of a choice menu goes into the recording.
    if (wait.m_nChoiceCount > 0) shell.ReplayChoiceMade(wait.m_nChosen);
    shell.SaveInput(0);
  }
  return 1;
}

DWORD RankingThreadProc(cPlayScene* scene) {
  cPlayShell& shell = PlayShell();
  int genre = shell.RankingGenres(-1, 0);
  const int genres = shell.RankingGenres(-1, -1);
  for (;;) {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 1;
      continue;
    }
    if (scene->m_bCloseRequested) return 1;
    if (!BeginHeldFrame()) {
      QuitPlay(nullptr);
      return 1;
    }
    WORD dirs = 0, buttons = 0;
    shell.MenuInput(&dirs, &buttons);
    if (buttons & 1) break;
    if ((buttons & 8) && genres > 1) {
      PlaySystemSound(6);
      genre = shell.RankingGenres(genre, 1);
    }
    scene->DrawFrame(false, true, false, true);
    shell.DrawRankingTable(genre, 184, 64, scene->m_vecRankPlace.data());
    PresentHeldFrame();
  }
  PlaySystemSound(1);
  return 1;
}

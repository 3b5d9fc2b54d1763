// A play shell for the play tests, made of replaceable hooks: each service
// a test sets does what the test says, each one left empty does what a shell
// without it does.  The play fixtures install g_HookShell afresh for every
// test.
#pragma once

#include <cstdint>
#include <functional>

#include "play/play_shell.h"

// Each override calls the hook of the same name when it is set. m_pfReplayInput is the exception:
// it backs ReplayFrame. An empty hook makes a void service do nothing. A service that returns a
// value gives a fixed default or the cPlayShell base result.
struct cHookShell : cPlayShell {
  std::function<void(WORD*, WORD*)> m_pfMenuInput;
  std::function<void(int)> m_pfSaveInput;
  std::function<std::uint32_t()> m_pfReplaySetup;
  std::function<bool()> m_pfReplayReload;
  std::function<bool()> m_pfReplaySaveKeys;
  std::function<bool(WORD&, WORD&)> m_pfReplayInput;
  std::function<void(int)> m_pfReplayChoiceMade;
  std::function<int(int)> m_pfReplayChoiceStart;
  std::function<bool()> m_pfAutoSaveReplay;
  std::function<void(int, int)> m_pfNextReplay;
  std::function<void()> m_pfReplayCleared;
  std::function<void(int)> m_pfSaveStageStart;
  std::function<int(int)> m_pfRestoreStageStart;
  std::function<void(cEdChara&, int*)> m_pfApplyStock;
  std::function<void()> m_pfResetStockAfterDeath;
  std::function<void(int, const cEdChara&, int, int, int)> m_pfStoreStock;
  std::function<void(int)> m_pfPlaySystemSound;
  std::function<void(int)> m_pfPlaySound;
  std::function<void(int, int)> m_pfRequestStageBgm;
  std::function<int()> m_pfCurrentBgm;
  std::function<bool(int)> m_pfLoadSurfaces;
  std::function<bool()> m_pfHeldFrame;
  std::function<void()> m_pfPresent;
  std::function<int(int, int, int, int, int)> m_pfAddStageTotals;
  std::function<bool(std::int32_t*, std::int32_t*)> m_pfRankPlaces;
  std::function<bool(const std::int32_t*, const std::int32_t*)> m_pfRegisterRanking;
  std::function<void(int, int, const std::int32_t*)> m_pfDrawRankingSummary;
  std::function<void(int, int, int, const std::int32_t*)> m_pfDrawRankingTable;
  std::function<int(int, int)> m_pfRankingGenres;
  std::function<int()> m_pfChooseNextScene;
  std::function<bool()> m_pfReloadStage;
  std::function<void(int)> m_pfLeavePlay;
  std::function<int(int)> m_pfNextScene;

  void MenuInput(WORD* d, WORD* b) override {
    if (m_pfMenuInput) m_pfMenuInput(d, b);
  }
  void SaveInput(int save) override {
    if (m_pfSaveInput) m_pfSaveInput(save);
  }
  // An empty hook falls back to cPlayShell::ReplaySetup.
  std::uint32_t ReplaySetup() override { return m_pfReplaySetup ? m_pfReplaySetup() : cPlayShell::ReplaySetup(); }
  // The hook's bool becomes 1 or 0. An empty hook uses the base result.
  int ReplayReload() override { return m_pfReplayReload ? (m_pfReplayReload() ? 1 : 0) : cPlayShell::ReplayReload(); }
  // An empty hook answers false.
  bool ReplaySaveKeys() override { return m_pfReplaySaveKeys && m_pfReplaySaveKeys(); }
  // An empty hook answers true and leaves d and b as they are.
  bool ReplayFrame(WORD& d, WORD& b) override { return m_pfReplayInput ? m_pfReplayInput(d, b) : true; }
  void ReplayChoiceMade(int index) override {
    if (m_pfReplayChoiceMade) m_pfReplayChoiceMade(index);
  }
  // An empty hook hands back def unchanged.
  int ReplayChoiceStart(int def) override { return m_pfReplayChoiceStart ? m_pfReplayChoiceStart(def) : def; }
  void AutoSaveReplay() override {
    // The hook's bool result is dropped, since AutoSaveReplay returns nothing.
    if (m_pfAutoSaveReplay) m_pfAutoSaveReplay();
  }
  void NextReplay(int menu, int direction) override {
    if (m_pfNextReplay) m_pfNextReplay(menu, direction);
  }
  void ReplayCleared() override {
    if (m_pfReplayCleared) m_pfReplayCleared();
  }
  void SaveStageStart(int clear) override {
    if (m_pfSaveStageStart) m_pfSaveStageStart(clear);
  }
  void RestoreStageStart(int all, std::int32_t& worldScore) override {
    // worldScore is written only when the hook is set. Otherwise the caller's value stays as it
    // was.
    if (m_pfRestoreStageStart) worldScore = m_pfRestoreStageStart(all);
  }
  void ApplyStock(cEdChara& placement, int* time) override {
    if (m_pfApplyStock) m_pfApplyStock(placement, time);
  }
  void ResetStockAfterDeath() override {
    if (m_pfResetStockAfterDeath) m_pfResetStockAfterDeath();
  }
  void StoreStock(int index, const cEdChara& current, int hp, int sp, int time) override {
    if (m_pfStoreStock) m_pfStoreStock(index, current, hp, sp, time);
  }
  void PlaySystemSound(int n) override {
    if (m_pfPlaySystemSound) m_pfPlaySystemSound(n);
  }
  void PlaySound(int sound) override {
    if (m_pfPlaySound) m_pfPlaySound(sound);
  }
  void RequestStageBgm(int number, int loop) override {
    if (m_pfRequestStageBgm) m_pfRequestStageBgm(number, loop);
  }
  // An empty hook reports -1.
  int CurrentBgm() override { return m_pfCurrentBgm ? m_pfCurrentBgm() : -1; }
  // An empty hook reports success. A set hook decides.
  bool LoadSurfaces(int again) override { return !m_pfLoadSurfaces || m_pfLoadSurfaces(again); }
  // An empty hook reports every frame as held.
  bool HeldFrame() override { return !m_pfHeldFrame || m_pfHeldFrame(); }
  void Present() override {
    if (m_pfPresent) m_pfPresent();
  }
  int AddStageTotals(int score, int remainTime, int clearTime, int hp, int sp) override {
    // An empty hook adds nothing and returns 0.
    return m_pfAddStageTotals ? m_pfAddStageTotals(score, remainTime, clearTime, hp, sp) : 0;
  }
  bool RankPlaces(std::int32_t* places, std::int32_t* values) override {
    // An empty hook answers false and leaves places and values untouched.
    return m_pfRankPlaces && m_pfRankPlaces(places, values);
  }
  int RegisterRanking(const std::int32_t* places, const std::int32_t* values) override {
    // The result has three values: -1 when no hook is set, otherwise 1 or 0 from the hook.
    return m_pfRegisterRanking ? (m_pfRegisterRanking(places, values) ? 1 : 0) : -1;
  }
  void DrawRankingSummary(int x, int y, const std::int32_t* places) override {
    if (m_pfDrawRankingSummary) m_pfDrawRankingSummary(x, y, places);
  }
  void DrawRankingTable(int genre, int x, int y, const std::int32_t* places) override {
    if (m_pfDrawRankingTable) m_pfDrawRankingTable(genre, x, y, places);
  }
  int RankingGenres(int genre, int step) override {
    // An empty hook falls back to cPlayShell::RankingGenres.
    return m_pfRankingGenres ? m_pfRankingGenres(genre, step) : cPlayShell::RankingGenres(genre, step);
  }
  // An empty hook returns -1.
  int ChooseNextScene() override { return m_pfChooseNextScene ? m_pfChooseNextScene() : -1; }
  // An empty hook reports that the reload succeeded.
  bool ReloadStage() override { return !m_pfReloadStage || m_pfReloadStage(); }
  void LeavePlay(int backToMap) override {
    if (m_pfLeavePlay) m_pfLeavePlay(backToMap);
  }
  void NextScene(int scene) override {
    if (m_pfNextScene) m_pfNextScene(scene);
  }
};

// Being inline, it is a single object shared by every file that includes this header.
inline cHookShell g_HookShell;

// A fresh hook shell, installed.
inline void InstallHookShell() {
  // Assigning a fresh shell empties every hook, so hooks from an earlier test cannot carry over.
  // The shell is installed only after that.
  g_HookShell = cHookShell();
  SetPlayShell(&g_HookShell);
}
inline void RemoveHookShell() {
  // The hooks are emptied here too, so captures from the finished test are released before the
  // shell is detached.
  g_HookShell = cHookShell();
  SetPlayShell(nullptr);
}

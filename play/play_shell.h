// The play shell: everything the play needs of the game's shell, behind one
// interface.  The play scene asks it for the menu input, the replay
// recording and playback, the save data's bookkeeping, the stage music, the
// surfaces of a play and its held frames, the stage end's totals and
// rankings, the system and database sounds, and the change of scene.
//
// The game implements it over its own records (game/play_link.cpp) and
// installs it at start-up; a test installs one of its own.  Every service
// has a default that stands for a shell without it (no input, nothing
// recorded, no save data, no rankings, silence), so a test overrides only
// what it looks at.
//
// The frame's input of the players does not go through here: the shell
// hands the players' input records to the play (g_PlayEnv.m_vecPlayerInput)
// and polls them every frame; the play settles player 0's frame into its
// record and the runtime's key conditions read the records.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"

class cEdChara;

class cPlayShell {
 public:
  virtual ~cPlayShell() = default;

  // ---- input ----
  // Player 0's menu input of this frame: the direction bits after key repeat
  // (kInput*) and the buttons reported once per press (bit 0 button 1).  The
  // caller starts both at 0.
  virtual void MenuInput(WORD* directions, WORD* buttons) {}
  // Keeps player 0's input state (save 1) or puts the kept one back (0),
  // resetting it for the wait when kept (the pause and ranking holds).
  virtual void SaveInput(int save) {}

  // ---- replays (the shell's replay record and files) ----
  // At every stage set-up: prepares the recording (or rewinds the replay
  // played back) and returns the play's seed.  Without a replay record the
  // seed is the clock's and nothing is recorded.
  virtual std::uint32_t ReplaySetup();
  // In playback, at a set-up that starts the stage again: reads the replay
  // file again (or the next one of the playback order) into the replay, the
  // stage, the stage's own data and the save data.  1 when it was read, 0
  // when it cannot be read, -1 when the shell keeps no replay files (the
  // stage stays as it is).
  virtual int ReplayReload() { return -1; }
  // The F1/F2 save keys: true when a save was carried out this frame.
  virtual bool ReplaySaveKeys() { return false; }
  // Records this frame's bits, or in playback replaces them by the recorded
  // ones; true when the replay has run out (without a replay record there
  // is nothing to play back).
  virtual bool ReplayFrame(WORD& directions, WORD& buttons) { return true; }
  // A choice menu closed on `index` (recorded outside playback); the row a
  // choice menu starts on (the recorded answer in playback).
  virtual void ReplayChoiceMade(int index) {}
  virtual int ReplayChoiceStart(int defaultChoice) { return defaultChoice; }
  // The automatic save of the recording at the end of a play.
  virtual void AutoSaveReplay() {}
  // Chooses the replay to play next: from the pause menu (bMenu) one step in
  // `direction`, else by the user's replay order.  The next set-up reads it.
  virtual void NextReplay(int bMenu, int direction) {}
  // Marks the recording of this play as a cleared play.
  virtual void ReplayCleared() {}

  // ---- save data (the shell's progress record) ----
  // At every stage set-up, after the seed: the stage-start bookkeeping (the
  // story's stage-pending flag, the next stage forgotten, the totals cleared
  // when `clearTotals`, the stage-start snapshot).
  virtual void SaveStageStart(int clearTotals) {}
  // Puts back the values saved at the stage start (`all`: also what a retry
  // restores); `worldScore` takes the restored total score.
  virtual void RestoreStageStart(int all, std::int32_t& worldScore) {}
  // The stage's stock option: copies the stocked groups into the hero's
  // placement, the stocked time into *time (when stocked).
  virtual void ApplyStock(cEdChara& placement, int* time) {}
  // After a miss with the stock option on: zeroes what the system resets.
  virtual void ResetStockAfterDeath() {}
  // Stores hero `index`'s statuses in the stock (the stage's stock-out
  // option).
  virtual void StoreStock(int index, const cEdChara& current, int hp, int sp, int time) {}

  // ---- sounds and music ----
  // A system sound of the system record's table.
  virtual void PlaySystemSound(int n) {}
  // A sound of the database's sound list.
  virtual void PlaySound(int sound) {}
  // The stage music: number and loop flag, kept in the save data and played
  // by the window (synchronously).  The number playing now (-1 none known),
  // for the keep-same-music rule.
  virtual void RequestStageBgm(int number, int loop) {}
  virtual int CurrentBgm() { return -1; }

  // ---- surfaces and frames ----
  // Loads the surfaces of a play (`again`: only the eight of the stage's
  // backgrounds) and the database's pictures; false when one fails.
  virtual bool LoadSurfaces(int again) { return true; }
  // A frame that holds the game (pause and ranking threads): the frame
  // wait, lost surfaces restored, input polled; false when the surfaces
  // could not be restored.  Then the frame is presented.
  virtual bool HeldFrame() { return true; }
  virtual void Present() {}

  // ---- stage end (the shell's progress, rankings and stage files) ----
  // The totals of a clear: adds this stage's score, remaining time (-1 when
  // the time does not count), clear time in hundredths, the first hero's HP
  // and SP to the game's totals and returns the extra lives the new total
  // earned.
  virtual int AddStageTotals(int score, int remainTime, int clearTime, int hp, int sp) { return 0; }
  // The ranking places of a clear: fills the five places (-1 none) and the
  // five ranked totals; false when no ranking is evaluated for this clear.
  virtual bool RankPlaces(std::int32_t* places, std::int32_t* values) { return false; }
  // The F3 registration: enters the ranked totals under the player's name
  // in the categories that reached a place and saves the ranking; 1 when
  // something was registered, 0 when not, -1 when the shell keeps no
  // rankings (then the play shows no ranking screen).
  virtual int RegisterRanking(const std::int32_t* places, const std::int32_t* values) { return -1; }
  // Draws the ranking summary of the result and the ranking table of genre
  // `genre` with the place reached in it (the ranking thread's screen).
  virtual void DrawRankingSummary(int x, int y, const std::int32_t* places) {}
  virtual void DrawRankingTable(int genre, int x, int y, const std::int32_t* places) {}
  // The ranking genres enabled for the game mode: (-1, 0) the first one,
  // (-1, -1) how many there are, (genre, 1) the next one after `genre`.
  virtual int RankingGenres(int genre, int step) { return step == -1 ? 1 : 0; }
  // The scene after the result (0 title, 1 world map, 3 challenge list, 6 the
  // play scene again, with the next stage loaded); -1 leaves it to the play:
  // the same stage again in free play, the title otherwise.
  virtual int ChooseNextScene() { return -1; }
  // Leaving a play that goes on with the same stage (free play, direct
  // start): loads the stage again; false when it cannot be loaded.
  virtual bool ReloadStage() { return true; }
  // The story's stage-pending flag is cleared when a play is left; the
  // back-from-stage flag is set when the player returns to the map.
  virtual void LeavePlay(int backToMap) {}

  // ---- the scene change ----
  // Hands the next scene to the scene manager.
  virtual void NextScene(int scene) {}
};

// Installs the shell (null: the default shell, which offers none of the
// services) and the shell in use.
void SetPlayShell(cPlayShell* shell);
cPlayShell& PlayShell();

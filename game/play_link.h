// The link between the game shell and the play scene: the game's play shell.
// The play scene knows nothing of the shell; what it needs of it (menu
// input, the replay record, the save data, the stage music, the surfaces of a
// play and its held frames, the stage end's totals and rankings, sounds, the
// scene change) it asks the play shell (play/play_shell.h), which this file
// implements over the shell's own records.  The players' input records go to
// the play as data (g_PlayEnv), and the play scene that the scene manager
// creates is a linked one.
#pragma once

#include "data/cstring.h"
#include "play/play_shell.h"

class cPlayScene;

// The game's play shell.
class cGamePlayShell : public cPlayShell {
 public:
  void MenuInput(WORD* directions, WORD* buttons) override;
  void SaveInput(int save) override;

  std::uint32_t ReplaySetup() override;
  int ReplayReload() override;
  bool ReplaySaveKeys() override;
  bool ReplayFrame(WORD& directions, WORD& buttons) override;
  void ReplayChoiceMade(int index) override;
  int ReplayChoiceStart(int defaultChoice) override;
  void AutoSaveReplay() override;
  void ReplayCleared() override;

  void RestoreStageStart(int all, std::int32_t& worldScore) override;
  void ApplyStock(cEdChara& placement, int* time) override;
  void ResetStockAfterDeath() override;
  void StoreStock(int index, const cEdChara& current, int hp, int sp, int time) override;

  void PlaySystemSound(int n) override;
  void PlaySound(int sound) override;
  void RequestStageBgm(int number, int loop) override;
  int CurrentBgm() override;

  bool LoadSurfaces(int again) override;
  bool HeldFrame() override;
  void Present() override;

  int AddStageTotals(int score, int remainTime, int clearTime, int hp, int sp) override;
  bool RankPlaces(std::int32_t* places, std::int32_t* values) override;
  int RegisterRanking(const std::int32_t* places, const std::int32_t* values) override;
  void DrawRankingSummary(int x, int y, const std::int32_t* places) override;
  void DrawRankingTable(int genre, int x, int y, const std::int32_t* places) override;
  int RankingGenres(int genre, int step) override;
  int ChooseNextScene() override;
  bool ReloadStage() override;
  void LeavePlay(int backToMap) override;

  void NextScene(int scene) override;
};
extern cGamePlayShell g_GamePlayShell;

// Installs the game's play shell once (start-up, before the first scene
// runs), binds the common variables to the save data and registers the
// linked play scene with the scene manager.
void InstallPlayLink();

// Copies the shell's state into g_PlayEnv (play and game modes, lives, stage
// number, options, the players' input records) and points the scene's
// surfaces and the runtime's sheet table at the game's surface table.  Run
// for every play scene created.
void LinkPlayScene(cPlayScene& scene);

// Releases the surfaces of the database's bitmaps that the play scene
// loaded (before the drawing layer ends).
void ReleasePlaySurfaces();

// The file of numbered stage `number` of the story or run being played: the
// stored next-stage base when there is one, else the reduced stage path with
// "-<number>"; the newest backup of that name with the extension "stg4".
// Returns 1 and the path in `out` when such a file exists; otherwise 0 and
// `out` empty (or, with keepOnFail, the name that was looked for).
int BuildStageFileName(cString& out, int number, int keepOnFail);

// The scene that follows the result of a cleared stage in each play mode
// (0 title, 1 world map, 3 challenge list, 6 the play scene again with the
// next stage loaded).  Takes the stage-clear command's hand-over first.
int ChooseSceneAfterClear();

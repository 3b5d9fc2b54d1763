// The play scene: the scene in which a stage is played.  One instance during
// play, reached through g_lpPlayScene.  It is the running stage's state
// (runtime/stage_state.h: the objects, groups, ids, camera axes and the flow
// being executed, which the runtime reads and writes) with the drawing, the
// visuals and the states of the screen added; what it needs of the game's
// shell it asks through the play shell (play/play_shell.h).
//
// The scene runs as scene 6 of the scene manager: Enter loads and sets up a
// stage, the state functions run the fade-in, the captions, the play frames
// (a fixed number of object steps each), the pause menu and the end screens.
// The end-of-stage screens (result, ranking, continue) are left to the stage
// end; their states are present and hand over to it.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "data/containers.h"
#include "data/cond.h"
#include "data/system.h"
#include "data/thread.h"
#include "media/surface.h"
#include "media/animator.h"
#include "media/font.h"
#include "play/play_shell.h"
#include "play/scene.h"
#include "play/visuals.h"
#include "runtime/stage_state.h"

constexpr int kPlayStateCount = 8;

// The pause-wait block filled by the commands that hold the game.
struct cPauseWait {
  std::int32_t m_nKind = 0;
  std::int32_t m_nKeyDelay = 0;
  std::int32_t m_bWaitKey = 0;
  std::int32_t m_nFrames = 0;
  std::int32_t m_nChoiceCount = 0;
  std::int32_t m_nChosen = 0;
  std::int32_t m_bActive = 0;
};

class cPlayScene : public cScene, public cStageState {
 public:
  cPlayScene();
  ~cPlayScene() override;
  cPlayScene(const cPlayScene&) = delete;
  cPlayScene& operator=(const cPlayScene&) = delete;

  // ---- virtual operations of the scene base ----
  // While the quit flag is set, returns it; runs Enter once (state -1), then
  // the function of the current state.
  int Frame() override;
  // Loads a pending story stage, prepares the stage's pictures and sets the
  // stage up (state -1 to 0).
  void Enter() override;
  int FadeIn() override;  // state 0
  int Leave() override;   // state 7

  // ---- states 1 to 6 ----
  int Caption();
  int Play();
  int Pause();
  int Result();
  int Continue();
  int GameOver();

  // ---- set-up (stage start, retry, miss) ----
  // Empties the last play, restores the stage's own data (bRestore), seeds
  // the random numbers, derives the step settings, builds the camera and the
  // block map and creates the objects of the placements.  0 when the block
  // map could not be built (the program is closing).
  int SetupStage(bool bRestore, bool bKeepSameMusic);
  // The steps of SetupStage, in its order: the last play's objects go; the
  // stage's own data comes back (false: the replay could not be read again);
  // the camera axes and the block map (false: no memory); the hero
  // (returns its placement, -1 none) with the camera on it; the stage
  // characters and items; the group lists and removal flags; the per-play
  // state and counters; links and the before-stage-start trigger.
  void EmptyLastPlay();
  bool RestoreStageData(bool playback);
  void ConfigureAxes(int width, int height);
  bool BuildBlockMap(int width, int height);
  int PlaceHero();
  void PlaceCharasAndItems(int heroIndex);
  void FillGroups();
  void ResetPlayCounters(bool playback);
  void StartStage();
  // Clone count + 1 stage characters of a placement; copies outside the map
  // are dropped without taking an id.
  void CreateStageChara(std::list<cStageChara>& list, int column, int row, std::int32_t& idCounter,
                        const cEdChara& placement, const cItem* dropItem);
  void CreateItem(std::list<cItem>& list, int column, int row, std::int32_t& idCounter, const cEdItem& placement);
  // The steps of a frame in which shots are tested against characters.
  static void BuildCheckSteps(cVector<std::int32_t>& steps, int stepsPerFrame, int checkCount);
  void Reset();
  static bool TakeLife(std::int32_t& lives);
  // The stage music by the keep-same-music rule (always in playback).
  void RequestStageMusic(bool bKeepSameMusic);

  // ---- the play step ----
  void RefreshActiveFlags();
  // One object step; 0 go on, 1 the stage ended, 2 the hero is defeated, 3
  // the frame ends without drawing.
  int RunStep();
  int StepObjects();
  int StepChara(cStageChara& chara);
  void RemoveStageChara(cStageChara& chara);
  // Removal while the character lists are walked: the character leaves its
  // group and no longer takes part (absent, defeated); it is destroyed when
  // the step is over (RemoveDeferredCharas).
  void RemoveStageCharaLater(cStageChara& chara);
  void RemoveDeferredCharas();
  int DefeatHero();
  int ApplyFloorBlock(cChara& chara);
  int ApplyBlockItem(cChara& chara);
  int CountDownTime(int delta);
  void CountPlayTime();
  bool CheckPauseKey();
  // The shell's F1/F2 replay save keys; true when a save was carried out
  // (the frame does nothing more).
  bool CheckReplaySaveKeys();
  // The shell's automatic save of the recording.
  void AutoSaveReplay();
  // The replay to play next (set up by the next SetupStage).
  void NextReplay(int bMenu, int direction);
  // Player 0's input of a play frame: polled, or replayed in playback, and
  // recorded.  True when the replay ran out and the next one was set up.
  bool TakeFrameInput();
  int IsOutsideKeepArea(const cGameObject& obj, const cEdStageSub& area) const;
  // The shots' step: each shot moves; in the first step of a frame the
  // shots outside their removal area (the player's or the computer's) go.
  void StepShotList();

  // ---- object interactions (0 go on, 1 the stage ends, 2 the hero dies) ----
  // Shots against characters of other groups (in the steps marked for it),
  // characters against characters of other groups, shots against shots.
  // Shots that go are only marked during the walk and taken out at its end.
  int CollideGroups();
  // A hit that ended a character's HP: 2 for a player-controlled character,
  // else the result of its defeat.
  int CheckDefeat(cChara& chara);
  // CheckDefeat, and for 1 the stage end, for 2 the hero's defeat.
  int DefeatChara(cChara& chara);
  // After a command changed HP: the hero's death, or the defeat and removal
  // of stage characters whose HP ran out.
  int RemoveDeadCharas();
  // ---- block characters ----
  // Contact of a character with the block characters after its own moves
  // and map collision: standing and riding on them, pushed aside or down;
  // 2 when it is crushed.
  int InteractHero(cChara& chara);
  // Carries a rider along with the block character it stands on.
  int FollowRiddenBlockChara(cChara& chara);
  // Moves a character out of the block characters it overlaps on one axis.
  void PushOutOfBlockCharas(cChara& chara, int vertical);
  // 1 when a block character other than the character and `excludeId`
  // overlaps its position (or `rect`).
  int TouchesBlockChara(const cChara& chara, int excludeId) const;
  int TouchesBlockCharaRect(const cChara& chara, const cHitRect& rect, int excludeId) const;
  int StillOnRiddenChara(const cChara& chara) const;
  cStageChara* FindBlockCharaBelow(const cChara& chara) const;
  // 1 when each corner of the character, now or at `start`, lies in a block
  // character.
  int CheckCrush(const cChara& chara, const cHitRect& start) const;
  // The block characters other than `self` that are present and not dead,
  // in list order, into `out`.
  void GatherBlockCharas(const cChara& self, std::vector<cStageChara*>& out) const;

  // The hero takes the items it touches.
  int CheckHeroItems(cHero& hero);
  // The taking of one item: its sound and its commands run on the hero.
  int ApplyItem(cItem& item, cHero& hero);

  // ---- what the scene shows or does for the runtime ----
  void AddHitEffect(int effect, const cHitRect& a, const cHitRect& b, int giant) override;
  void AddEffect(const cEffectRequest& request) override;
  void ClearEffects() override;
  void RefreshSight() override;
  void SystemSound(int n) override;
  int GiveItem(cEdItem* item, cHero* hero) override;

  // ---- drawing ----
  void DrawFrame(bool bNoPauseHide, bool bStill, bool bTimeWarning, bool bHint);
  void DrawHero(bool bStill);
  bool DrawStageChara(cStageChara& chara, bool bStill);
  void AdvanceBackgrounds();
  void DrawBackgrounds(DDSURFACEDATA* target, int group);
  void DrawBlocks(DDSURFACEDATA* target, int layer);
  void DrawStatusBar(DDSURFACEDATA* target);
  void DrawTimeCounter(DDSURFACEDATA* target, int playing);
  // One frame of the running screen effect over the finished picture; held
  // frames draw it without advancing.  1 when it ended.
  int RunScreenEffect(int held);
  void StartScreenEffect(int effect, int runMode, int loop);
  void PrepareBackgrounds(const cVector<cEdStageBack>& layers);
  void BuildSightMask(DDSURFACEDATA* mask, DDSURFACEDATA* circle);
  // The database's bitmap surfaces, rebuilt into the given vectors: four
  // surfaces per character-exclusive bitmap (from entry 1), four per sword
  // type, two per effect (from entry 1); a bitmap that does not load is only
  // logged.
  void LoadCharaExcBitmaps(DDSurfaceVector& records, DDSurfaceDescVector& descs);
  void LoadSwordBitmaps(DDSurfaceVector& records, DDSurfaceDescVector& descs);
  void LoadEffectBitmaps(DDSurfaceVector& records, DDSurfaceDescVector& descs);
  // The 256 × 960 shot sheets: each 16-pixel shot picture of the two shot
  // bitmaps (facing left, right) centred in a 32-pixel cell.
  void BuildShotSheets(DDSURFACEDATA* sheetLeft, DDSURFACEDATA* sheetRight, DDSURFACEDATA* shotsLeft,
                       DDSURFACEDATA* shotsRight);
  // The pause menu's choice of `row`: -1 when the row shows no entry.
  int ChoosePauseEntry(int row);
  void BuildPauseMenu();
  // The values saved at the stage start come back (`all`: also what a retry
  // restores); the world score takes the restored total.
  void RestoreStageStart(int all);
  // Starts the fade-out to scene `scene`.
  void LeaveTo(int scene);
  // The end of the hero's defeat picture: the next replay, or a life taken
  // and the stage again, the continue screen or the game over.
  void HandleMiss();
  // One line centred on x 320 in the message font.
  void DrawCentredText(const char* text, int y);

  // Shows a picture of the picture command (replacing the one of the same
  // ID); 0 when its bitmap could not be loaded.  A freezing picture holds the
  // game for its time.
  int ShowPicture(const cPictureRequest& r);
  // Every picture (idOn 0) or those of an ID.
  void ErasePictures(int idOn, int id);
  void DrawPictures(int layer, int held);
  // The effects of a layer (0 behind the characters, 1 in front); ended
  // ones are removed.
  void DrawEffects(int layer, int held);
  // One frame of the screen colour over the back buffer (held: drawn
  // without advancing).
  void DrawScreenColor(int held);

  // ---- message windows ----
  // Shows (or replaces, at the same ID) a message window; a freezing one
  // holds the game until the key or its time ends it and is then removed.
  cMessageResult ShowMessage(const cMessageRequest& r);
  // Removes the windows of an ID; 0 when none had it.
  int EraseMessage(int id);
  // The icon of a taken item above the first hero (kind 2), and the
  // extra-life mark (kind 3); `hold`: its time counts while the game is held.
  void ShowIcon(int kind, int iconKind, int iconNo, int iconCell, int hold);
  void UpdateMessages(int held);

  // ---- stage end ----
  // The bookkeeping of a clear, before the result state.
  void BeginStageEnd();
  void AddStageTotals();
  // The scene after the result; stores the stock first.
  int ChooseNextScene();
  // The F3 ranking registration and the ranking screen.
  void StartRankingEntry();
  // The procedures of the pause and ranking threads (run while the game
  // thread waits for them).
  friend DWORD PauseThreadProc(cPlayScene* scene);
  friend DWORD RankingThreadProc(cPlayScene* scene);
  // Runs a procedure on its worker thread (RankingThreadProc on
  // g_thRanking, the others on g_thPause) and waits for it to end; under the
  // headless lockstep host it runs at once on the calling thread.  Nothing
  // is held once a close is requested (0); a close that came during the
  // hold is asked for again when it ends.
  DWORD RunHeldThread(DWORD (*proc)(cPlayScene*));
  // Asks the window to close again (a close that found the game held, or
  // in the middle of a frame, completes once the game thread is free).
  static void RepeatClose();

  // ---- the scene base's state ----
  std::int32_t m_nState = -1;
  std::int32_t m_nSubState = 0;

  // ---- members, in declaration order ----
  // (The running stage's members are those of cStageState.)
  std::int32_t m_nSavedState = 0, m_nSavedSubState = 0;
  std::list<cMessageWindow> m_lstMessage;
  std::list<cEffect> m_lstEffect;
  std::list<cPicture> m_lstPicture;
  cScrEffect m_ScrEffect;
  cScreenColor m_ScreenColour;
  cPauseWait m_Wait;
  // The choices of the message that holds the game (the wait's choice list).
  cVector<cMessageChoice> m_vecChoice;
  std::int32_t m_nStepCount = 0;
  cVector<std::int32_t> m_vecCheckStep;
  std::int32_t m_bTimeStopped = 0;
  std::int32_t m_nPlayFrames = 0;
  std::int32_t m_nPlayTime = 0;  // hundredths of a second, at most 599999
  std::int32_t m_nStateCount = 0;
  std::int32_t m_nStateCount2 = 0;
  std::int32_t m_nSeed = 0;
  std::int32_t m_bSwallowButtons = 0;
  std::int32_t m_bDeathByCommand = 0;
  cVector<std::uint8_t> m_vecFlag;
  // Removal by area of stage characters, block characters and items.
  std::int32_t m_bRemoveChara = 0, m_bRemoveBlockChara = 0, m_bRemoveItem = 0;
  std::int32_t m_nFrames = 0;
  std::int32_t m_bRankingPending = 0;
  cVector<std::int32_t> m_vecRankPlace, m_vecRankPlace2;
  cString m_strRankingName;
  std::int32_t m_bRankingDone = 0;
  std::int32_t m_bStatusBar = 0;
  cVector<cCmd> m_vecPauseMenu;
  // Stage characters removed during a walk, destroyed after the step.
  std::vector<cStageChara*> m_vecRemoveLater;
  // The block characters one contact test of a character walks (reused
  // storage; filled anew by each test).
  std::vector<cStageChara*> m_vecContactBlockCharas;
  // The stage characters whose definition makes them block characters, in
  // list order, as they were at g_nStageCharaChanges ==
  // m_nBlockCharaIndexAt with m_nBlockCharaIndexOf characters in the list:
  // the contact tests walk these instead of every stage character.
  mutable std::vector<cStageChara*> m_vecBlockCharaIndex;
  mutable std::uint64_t m_nBlockCharaIndexAt = ~std::uint64_t{0};
  mutable size_t m_nBlockCharaIndexOf = 0;
  // The block effect under the hero (3 slowing, 4 and 5 conveyors), its
  // amount and remaining steps, and the pause of a block's item.
  std::int32_t m_nBlockEffect = 0;
  double m_dBlockEffectAmount = 0;
  std::int32_t m_nBlockEffectSteps = 0;
  std::int32_t m_nBlockItemPause = 0;
  const cBlockCell* m_lpPrevLandedBlock = nullptr;
  // Per-stage pictures were replaced (reloaded at the next frame).
  std::int32_t m_bPicturesChanged = 0;
  // The background layers' auto-scroll offsets, by layer.
  cVector<double> m_vecBackOffsetX, m_vecBackOffsetY;
  // The fixed surfaces the scene draws from (null: not drawn): background
  // layers 0-7, status window, accessory and word sheets, sight mask.
  DDSURFACEDATA* m_lpBackSurface[8] = {};
  DDSURFACEDATA* m_lpStatusWindow = nullptr;
  DDSURFACEDATA* m_lpAccessory = nullptr;
  DDSURFACEDATA* m_lpWord = nullptr;
  DDSURFACEDATA* m_lpSightMask = nullptr;      // the built sight mask (set by BuildSightMask)
  DDSURFACEDATA* m_lpSightWork[2] = {};         // the two work surfaces it is built in (mask, circle)
  // The screen-sized work surfaces of the screen effects and the screen
  // colour (the fixed surfaces 68 and 69), and the one the zoom uses.
  DDSURFACEDATA* m_lpScreenWork[2] = {};
  DDSURFACEDATA* m_lpZoomWork = nullptr;
  // The effects' surfaces (two per effect from entry 1), as the last
  // LoadEffectBitmaps filled them.
  DDSurfaceVector* m_lpEffectSD = nullptr;
  // Names given to the background surfaces by PrepareBackgrounds.
  cString m_strBackName[8];
  Font* m_lpFont = nullptr;  // the message font (null: no texts drawn)
  std::int32_t m_bEnteredBefore = 0;
  std::int32_t m_nPauseCursor = 0;  // row of the pause menu's cursor
  cMenuCursor m_MenuCursor;
  // The time the stock gave the stage (-1: the stage's own), for one set-up.
  std::int32_t m_nStockTime = -1;
  // The scene the fade-out of state 7 leads to.
  std::int32_t m_nNextScene = 0;
};

extern cPlayScene* g_lpPlayScene;
DWORD PauseThreadProc(cPlayScene* scene);
DWORD RankingThreadProc(cPlayScene* scene);
// The threads the holds run on: the game's pause thread (messages, waits,
// pictures, the extra-life announcement) and its ranking thread.  The
// game's close ends them (its thPause and thRanking).
extern cThread g_thPause;
extern cThread g_thRanking;

// The stage's own data kept at load (placements and palettes empty), the
// hero's placement kept at load, and the path of the stage played.
extern cEdStage g_PlayStageCopy;
extern cEdChara g_CharaRecord;
extern cString g_PlayStagePath;
// Shows `message` (when given) in an error box, sets the quit flag and asks
// the program to close.
void QuitPlay(const char* message);
// True when the calling thread has been told to end (a WM_QUIT waits in its
// queue): a job the close cut short, such as a stage load, is then no
// failure to report.
bool ToldToEnd();
// A system sound of the play (the shell plays it).
void PlaySystemSound(int n);

// ---- layers and head-up display ----
// The source position of a background layer's first tile: the camera scaled
// by the layer's scroll rate, plus its auto-scroll offset, wrapped into the
// picture.
void BackgroundSource(const cEdStageBack& layer, double scrollX, double scrollY, double offX, double offY, int W,
                      int H, int* sx, int* sy);
// One frame of a layer's auto-scroll offset, corrected once into 0..size.
void AdvanceBackgroundOffset(double& offset, double speed, int size);
// The width of status item `kind` (0 world score .. 4 lives), and the gap
// between the shown items (-1 when none is shown).
int StatusItemWidth(const cEdStatusItem& item, int kind);
int StatusBarGap(const cVector<cEdStatusItem>& items);

// System message `n` of the system record (checked).
const char* SystemTerm(int n);

// ---- command menus ----
int CountEnabledCmds(const cVector<cCmd>& list);
// The list position of the enabled entry shown at `row`; -1 when there is
// none (selects nothing).
int GetCmdNum(int row, const cVector<cCmd>& list);
void DrawCmdMenu(DDSURFACEDATA* target, int x, int y, const cVector<cCmd>& list);
int CenterCmdMenuX(int x, const cVector<cCmd>& list);
// The widest enabled entry's character count.
int CmdMenuCells(const cVector<cCmd>& list);

// The sight radius in pixels, capped so that the sight mask stays within
// the size of the work surfaces.
constexpr int kMaxSightRadius = 640;
int SightRadius(const cChara& hero);

// Hands an item to the hero: its get effect, sound and commands.  1 when that
// ended the stage.
int GiveItemToHero(cEdItem* item, cHero* hero);

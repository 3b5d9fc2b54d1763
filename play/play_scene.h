// The play scene: the scene in which a stage is played, and the global
// containers of the running stage's objects.  One instance during play,
// reached through g_lpPlayScene.
//
// Object storage: heroes, stage characters, items and shots live in
// containers whose elements never move (a deque that only grows at its end
// and lists), so the links between objects always point at live elements;
// removing an object destroys it, and its destructor unlinks it.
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
#include "media/surface.h"
#include "media/animator.h"
#include "media/font.h"
#include "play/scene.h"
#include "play/scroll_axis.h"
#include "play/visuals.h"
#include "runtime/block_cell.h"
#include "runtime/flow.h"
#include "runtime/hero.h"
#include "runtime/item.h"
#include "runtime/shot.h"
#include "runtime/stage_chara.h"

constexpr int kFactionCount = 8;
constexpr int kStageVarCount = 1000;
constexpr int kCommonVarCount = 1001;
constexpr int kStepFlagCount = 60;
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

class cPlayScene : public cScene {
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
  // Clone count + 1 stage characters of a placement; copies outside the map
  // are dropped without taking an id.
  void CreateStageChara(std::list<cStageChara>& list, int column, int row, std::int32_t& idCounter,
                        const cEdChara& placement, const cItem* dropItem);
  void CreateItem(std::list<cItem>& list, int column, int row, std::int32_t& idCounter, const cEdItem& placement);
  // A block summon at pixel (x, y) of the padded map: mode 0 places the
  // block, 1 erases the cell, 2 toggles a cell once per play.  A cell outside
  // the block map is left alone.
  void SummonBlock(double x, double y, int mode, int failIfHero, int failIfEnemy, const cEdBlock& block);
  // Starts the flying-change countdown (the crush grace) of every character
  // the block of `index` would meet; 1 when a summon option asks the summon
  // to fail on such a character.
  bool MarkCharasUnderBlock(int index, int column, int row, int failIfHero, int failIfEnemy);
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

  // The hero takes the items it touches.
  int CheckHeroItems(cHero& hero);
  // The taking of one item: its sound and its commands run on the hero.
  int ApplyItem(cItem& item, cHero& hero);

  // ---- map collision ----
  int HitKindAt(const cChara& obj, int x, int y) const;
  int ProbeEdge(const cChara& obj, int x1, int y1, int x2, int y2) const;
  int ProbeLandingCell(const cChara& obj) const;
  int StrongestCornerCell(int c1, int r1, int c2, int r2, int faction) const;
  int CollideBlocksX(cChara& obj);
  int RecheckBlocksX(cChara& obj);
  int CollideBlocksY(cChara& obj);
  int RecheckBlocksY(cChara& obj);
  int HitBlockLeft(cChara& obj);
  int HitBlockRight(cChara& obj);
  int HitBlockTop(cChara& obj);
  int HitBlockBottom(cChara& obj);
  void KeepInScreenX(cChara& obj);
  int KeepInScreenY(cChara& obj);
  void SnapToGround(cChara& obj);
  int IsPlaceBlocked(const cChara& obj) const;
  int OverlapsBlockChara(const cChara& obj, const std::list<cStageChara>& list) const;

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
  // Runs a procedure on its worker thread and waits for it to end; under
  // the headless lockstep host it runs at once on the calling thread.
  DWORD RunHeldThread(DWORD (*proc)(cPlayScene*));

  // ---- the scene base's state ----
  std::int32_t m_nState = -1;
  std::int32_t m_nSubState = 0;

  // ---- members, in declaration order ----
  std::int32_t m_nSavedState = 0, m_nSavedSubState = 0;
  // 0 none, 1 the stage ends (result screen), 2 the hero is defeated.
  std::int32_t m_nStageEndRequest = 0;
  cScrollAxis m_AxisX, m_AxisY;
  std::list<cShot> m_lstShot;
  // Characters and shots by faction (0-7); not owning.
  cVector<std::list<cChara*>> m_vecGroupChara;
  cVector<std::list<cShot*>> m_vecGroupShot;
  std::list<cMessageWindow> m_lstMessage;
  std::list<cEffect> m_lstEffect;
  std::list<cPicture> m_lstPicture;
  cScrEffect m_ScrEffect;
  cScreenColor m_ScreenColour;
  cPauseWait m_Wait;
  // The choices of the message that holds the game (the wait's choice list).
  cVector<cMessageChoice> m_vecChoice;
  std::int32_t m_bCloseRequested = 0;
  // The character, flow, flow variables and command being executed.
  cChara* m_lpCurChara = nullptr;
  cFlow* m_lpCurFlow = nullptr;
  cFlowVars* m_lpCurFlowVars = nullptr;
  cFlowCmd* m_lpCurCmd = nullptr;
  std::int32_t m_nStep = 1;  // object step within the frame, 1-based
  std::int32_t m_nStepCount = 0;
  cVector<std::int32_t> m_vecCheckStep;
  std::int32_t m_nTime = 999;
  std::int32_t m_bNoTimeLimit = 1;
  std::int32_t m_bTimeStopped = 0;
  std::int32_t m_nPlayFrames = 0;
  std::int32_t m_nPlayTime = 0;  // hundredths of a second, at most 599999
  std::int32_t m_nStateCount = 0;
  std::int32_t m_nStateCount2 = 0;
  std::int32_t m_nSeed = 0;
  std::int32_t m_bSwallowButtons = 0;
  cVector<std::int32_t> m_vecStageVar;
  std::int32_t m_bCheckDefeat = 0;
  std::int32_t m_bDeathByCommand = 0;
  cVector<std::uint8_t> m_vecFlag;
  std::int32_t m_nNextCharaId = 0, m_nNextItemId = 0, m_nNextShotId = 0;
  // Removal by area of stage characters, block characters and items.
  std::int32_t m_bRemoveChara = 0, m_bRemoveBlockChara = 0, m_bRemoveItem = 0;
  cVector<std::int32_t> m_vToggledCells;  // cells changed by block summons of mode 2
  std::int32_t m_nFrames = 0;
  std::int32_t m_bAutoSaveRequest = 0;
  std::int32_t m_bRankingPending = 0;
  cVector<std::int32_t> m_vecRankPlace, m_vecRankPlace2;
  cString m_strRankingName;
  std::int32_t m_bRankingDone = 0;
  std::int32_t m_bStatusBar = 0;
  std::int32_t m_bInCollision = 0;
  cVector<cCmd> m_vecPauseMenu;
  // Stage characters removed during a walk, destroyed after the step.
  std::vector<cStageChara*> m_vecRemoveLater;
  // The block characters one contact test of a character walks (reused
  // storage; filled anew by each test).
  std::vector<cStageChara*> m_vecContactBlockCharas;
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
  // The stage's target choice: on, FindNearest takes on-screen characters only.
  std::int32_t m_bTargetOnScreenOnly = 0;
  // The time the stock gave the stage (-1: the stage's own), for one set-up.
  std::int32_t m_nStockTime = -1;
  // The scene the fade-out of state 7 leads to.
  std::int32_t m_nNextScene = 0;
};

extern cPlayScene* g_lpPlayScene;
DWORD PauseThreadProc(cPlayScene* scene);
DWORD RankingThreadProc(cPlayScene* scene);

// ---- the running stage's objects and play state ----
extern cVector<cBlockCell> g_vecBlockMap;
extern std::deque<cHero> g_vecHero;  // element 0 is the first hero
extern std::list<cStageChara> g_lstStageChara;
extern std::list<cItem> g_lstItem;
extern std::int32_t g_nScore;  // 0..999999
extern std::int32_t g_nWorldScore;  // the total of earlier stages
extern std::int32_t g_nLife;   // 999999 unlimited
extern std::int32_t g_nScrollSpeedX, g_nScrollSpeedY;
extern std::int32_t g_bAutoScrollX, g_bAutoScrollY;
extern std::int32_t g_nFrameRate;

// The common variables, numbers 0-1000.  They live in the running save
// data's variables once the game binds them there (BindCommonVars); until
// then, and in tests, in a vector of their own.
class cCommonVars {
 public:
  cVector<std::int32_t>& Store() { return m_lpStore ? *m_lpStore : m_Own; }
  void Bind(cVector<std::int32_t>* store) { m_lpStore = store; }
  std::int32_t& operator[](size_t i) { return Store()[i]; }
  std::int32_t& At(int i) { return Store().At(i); }
  int GetSize() { return Store().GetSize(); }
  void assign(size_t n, std::int32_t v) { Store().assign(n, v); }

 private:
  cVector<std::int32_t>* m_lpStore = nullptr;
  cVector<std::int32_t> m_Own = cVector<std::int32_t>(kCommonVarCount, 0);
};
extern cCommonVars g_vecCommonVar;
// The game binds the common variables to its save data's variables.
inline void BindCommonVars(cVector<std::int32_t>* store) { g_vecCommonVar.Bind(store); }

// What the front end hands to a play: its modes and start flags, and the
// records it keeps (the stage's own data kept at load, the hero's placement,
// the path of the stage played).  The game's shell copies its state here
// before the play scene runs; the defaults are a free play of one stage.
struct cPlayEnv {
  std::int32_t m_nPlayMode = 3;  // 0 new story, 1 continue, 2 challenge, 3 free or test, 4 replay
  std::int32_t m_nGameMode = 2;  // 0 story, 1 challenge, 2 free, 3 replay
  std::int32_t m_bDirectStage = 0;
  std::int32_t m_bStartStageReturn = 0;
  std::int32_t m_nFadeStep = 10;
  std::int32_t m_nStartLife = 3;  // lives a play starts with (999999 unlimited)
  std::int32_t m_nStageNo = 1;       // the stage number shown by the caption
  std::int32_t m_bStagePending = 0;  // a story stage waits to be loaded by Enter
  cString m_strPendingStage;         // its path
  int (*m_pfNextScene)(int scene) = nullptr;  // hands the next scene to the scene manager
  // Player 0's menu input of this frame: the direction bits after key repeat
  // (kInput*) and the buttons reported once per press (bit 0 button 1).
  // Without it the menus see no input.
  void (*m_pfMenuInput)(WORD* directions, WORD* buttons) = nullptr;

  // ---- player 0's play input ----
  // The direction and button words polled for this frame.  Without it the
  // play sees no keys.
  void (*m_pfPlayInput)(WORD* directions, WORD* buttons) = nullptr;
  // Hands the words the play settled on (locks, swallowed buttons, the
  // replayed frame) back to player 0, recomputes its direction digit and
  // updates its key histories.
  void (*m_pfSetPlayInput)(WORD directions, WORD buttons) = nullptr;

  // ---- replays (the shell's replay record and files) ----
  // At every stage set-up: prepares the recording (or rewinds the replay
  // played back) and returns the play's seed.  Without it the seed is the
  // clock's and nothing is recorded.
  std::uint32_t (*m_pfReplaySetup)() = nullptr;
  // In playback, at a set-up that starts the stage again: reads the replay
  // file again (or the next one of the playback order) into the replay, the
  // stage, the stage's own data and the save data.  False when it cannot be
  // read.
  bool (*m_pfReplayReload)() = nullptr;
  // The F1/F2 save keys: true when a save was carried out this frame.
  bool (*m_pfReplaySaveKeys)() = nullptr;
  // Records this frame's words, or in playback replaces them by the recorded
  // ones; true when the replay has run out.
  bool (*m_pfReplayInput)(WORD& directions, WORD& buttons) = nullptr;
  // A choice menu closed on `index` (recorded outside playback); the row a
  // choice menu starts on (the recorded answer in playback).
  void (*m_pfReplayChoiceMade)(int index) = nullptr;
  int (*m_pfReplayChoiceStart)(int defaultChoice) = nullptr;
  // The automatic save of the recording at the end of a play.
  bool (*m_pfAutoSaveReplay)() = nullptr;
  // Chooses the replay to play next: from the pause menu (bMenu) one step in
  // `direction`, else by the user's replay order.  The next set-up reads it.
  void (*m_pfNextReplay)(int bMenu, int direction) = nullptr;
  // Marks the recording of this play as a cleared play.
  void (*m_pfReplayCleared)() = nullptr;

  // ---- save data (the shell's progress record) ----
  // At every stage set-up, after the seed: the stage-start bookkeeping (the
  // story's stage-pending flag, the next stage forgotten, the totals cleared
  // when `clearTotals`, the stage-start snapshot).
  void (*m_pfSaveStageStart)(int clearTotals) = nullptr;
  // Puts back the values saved at the stage start (`all`: also what a retry
  // restores); returns the restored total score.
  int (*m_pfRestoreStageStart)(int all) = nullptr;
  // The stage's stock option: copies the stocked groups into the hero's
  // placement, the stocked time into *time (when stocked).
  void (*m_pfApplyStock)(cEdChara& placement, int* time) = nullptr;
  // After a miss with the stock option on: zeroes what the system resets.
  void (*m_pfResetStockAfterDeath)() = nullptr;
  // The stage music: number and loop flag, kept in the save data and played
  // by the window (synchronously).  The save data's current number, for the
  // keep-same-music rule.
  void (*m_pfRequestStageBgm)(int number, int loop) = nullptr;
  int (*m_pfCurrentBgm)() = nullptr;
  // Loads the surfaces of a play (`again`: only the eight of the stage's
  // backgrounds) and the database's pictures; false when one fails.
  bool (*m_pfLoadSurfaces)(int again) = nullptr;
  // A frame that holds the game (pause and ranking threads): the frame
  // wait, lost surfaces restored, input polled; false when the surfaces
  // could not be restored.  Then the frame is presented.
  bool (*m_pfHeldFrame)() = nullptr;
  void (*m_pfPresent)() = nullptr;
  // Keeps player 0's input state (save 1) or puts the kept one back (0),
  // resetting it for the wait when kept.
  void (*m_pfSaveInput)(int save) = nullptr;
  // The play was numbered (free play of a numbered run of stages), the
  // replay list holds files (the pause menu's replay entries).
  std::int32_t m_bNumberedStage = 0;
  std::int32_t m_bReplayListFilled = 0;

  // ---- stage end (the shell's progress, rankings and stage files) ----
  // The totals of a clear: adds this stage's score, remaining time (-1 when
  // the time does not count), clear time in hundredths, the first hero's HP
  // and SP to the game's totals and returns the extra lives the new total
  // earned.
  int (*m_pfAddStageTotals)(int score, int remainTime, int clearTime, int hp, int sp) = nullptr;
  // The ranking places of a clear: fills the five places (-1 none) and the
  // five ranked totals; false when no ranking is evaluated for this clear.
  bool (*m_pfRankPlaces)(std::int32_t* places, std::int32_t* values) = nullptr;
  // The F3 registration: enters the ranked totals under the player's name
  // in the categories that reached a place and saves the ranking; false when
  // nothing was registered.
  bool (*m_pfRegisterRanking)(const std::int32_t* places, const std::int32_t* values) = nullptr;
  // Draws the ranking summary of the result and the ranking table of genre
  // `genre` with the place reached in it (the ranking thread's screen).
  void (*m_pfDrawRankingSummary)(int x, int y, const std::int32_t* places) = nullptr;
  void (*m_pfDrawRankingTable)(int genre, int x, int y, const std::int32_t* places) = nullptr;
  // The ranking genres enabled for the game mode: (-1, 0) the first one,
  // (-1, -1) how many there are, (genre, 1) the next one after `genre`.
  int (*m_pfRankingGenres)(int genre, int step) = nullptr;
  // Stores hero `index`'s statuses in the stock (the stage's stock-out
  // option).
  void (*m_pfStoreStock)(int index, const cEdChara& current, int hp, int sp, int time) = nullptr;
  // The scene after the result (0 title, 1 world map, 3 challenge list, 6 the
  // play scene again, with the next stage loaded).  Without it: the same
  // stage again in free play, the title otherwise.
  int (*m_pfChooseNextScene)() = nullptr;
  // Leaving a play that goes on with the same stage (free play, direct
  // start): loads the stage again; false when it cannot be loaded.
  bool (*m_pfReloadStage)() = nullptr;
  // The story's stage-pending flag is cleared when a play is left; the
  // back-from-stage flag is set when the player returns to the map.
  void (*m_pfLeavePlay)(int backToMap) = nullptr;
  // The palettes of a screen fade in 256-colour modes (null elsewhere).
  PALETTEENTRY* m_lpFadePalette = nullptr;
  const PALETTEENTRY* m_lpSourcePalette = nullptr;
  // The ranking option of the user (0-3: by hand with a typed or a fixed
  // name, automatic with a typed or a fixed name), the ranking on, the
  // system's continue screen, the user's message auto-advance in playback
  // (21 off).
  std::int32_t m_nRankingEntry = 0;
  std::int32_t m_bRankingOn = 0;
  std::int32_t m_nReplayMessageWait = 21;
  // The data version of the replay file played back (play mode 4), set at
  // every stage set-up by the shell's replay hook; 0 in every other play.
  std::int32_t m_nReplayVersion = 0;
  // The stage's per-world retry flag (story) or challenge retry flag.
  std::int32_t m_bRetryAllowed = 1;
};
extern cPlayEnv g_PlayEnv;
// True while a replay recorded by data version `version` or older is played
// back: such replays keep the rules of the version that recorded them.
inline bool PlayingReplayUpTo(int version) {
  return g_PlayEnv.m_nPlayMode == 4 && g_PlayEnv.m_nReplayVersion > 0 && g_PlayEnv.m_nReplayVersion <= version;
}
// The stage's own data kept at load (placements and palettes empty), the
// hero's placement kept at load, and the path of the stage played.
extern cEdStage g_PlayStageCopy;
extern cEdChara g_CharaRecord;
extern cString g_PlayStagePath;
// Shows `message` (when given) in an error box, sets the quit flag and asks
// the program to close.
void QuitPlay(const char* message);
// The system sounds the scene requested, in order (the shell plays them).
void PlaySystemSound(int n);
extern void (*g_pfPlaySystemSound)(int n);
// The play's random numbers: the program's one linear congruential
// generator (0..32767 a draw), so that a replay seeded alike draws alike.
void SeedPlayRandom(std::uint32_t seed);
std::uint32_t PlayRandom();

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

// The first hero, or null when the stage has none.
cHero* FirstHero();
// The sight radius in pixels, capped so that the sight mask stays within
// the size of the work surfaces.
constexpr int kMaxSightRadius = 640;
int SightRadius(const cChara& hero);

// ---- condition checks ----
// A block cell's appearance conditions (latched once held when its "once"
// flag is set), evaluated with the first hero.
int CheckBlockConditions(cPlayScene& scene, cBlockCell& cell);
// A condition list in mode 0 (all) or 1 (any); other modes never hold.
int CheckCondList(cPlayScene& scene, const cVector<cCond>& list, int mode, cChara* actor, cFlowVars* vars);
int CheckCond(cPlayScene& scene, const cCond& cond, cChara* actor, cFlowVars* vars);
int CheckOwnerConditions(cPlayScene& scene, const cPaletteEntry& def, std::uint8_t& latch, cChara* actor);

// 1 when the status item's threshold says the gauge is low (item kind 2 HP,
// 3 SP).
int IsGaugeLow(int itemKind, int current, int maximum);

// Hands an item to the hero: its get effect, sound and commands.  1 when that
// ended the stage.
int GiveItemToHero(cEdItem* item, cHero* hero);

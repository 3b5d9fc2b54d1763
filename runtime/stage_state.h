// The running stage as the runtime reads and writes it.
//
// The objects of the stage live in containers whose elements never move (a
// deque that only grows at its end and lists), so the links between objects
// always point at live elements; removing an object destroys it, and its
// destructor unlinks it.  Around them: the block map, the characters' and
// shots' groups by faction, the ids handed out, the camera axes, the flow and
// command being executed, the stage variables and the play's numbers (score,
// lives, scroll speeds, frame rate, common variables, random numbers); and
// the play's modes as the front end hands them to a play (g_PlayEnv).
//
// cStageState is the state of one running stage.  The play scene is one (it
// adds the drawing, the visuals and the states of the screen); a test may run
// a stage of its own without them.  The state made last is the running one
// (g_lpStageState) until it is destroyed.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "data/block.h"
#include "data/cond.h"
#include "data/containers.h"
#include "data/cstring.h"
#include "data/stage.h"
#include "platform/gfx/gfx_types.h"
#include "runtime/block_cell.h"
#include "runtime/flow.h"
#include "runtime/frame_input.h"
#include "runtime/hero.h"
#include "runtime/item.h"
#include "runtime/scroll_axis.h"
#include "runtime/shot.h"
#include "runtime/stage_chara.h"

constexpr int kFactionCount = 8;
constexpr int kStageVarCount = 1000;
constexpr int kCommonVarCount = 1001;
constexpr int kStepFlagCount = 60;

// An effect animation the effect command starts (the play scene draws it).
struct cEffectRequest {
  std::int32_t m_nEffect = 0;
  double m_dX = 0, m_dY = 0;  // top-left in play-field pixels
  std::int32_t m_nWidth = 0, m_nHeight = 0;
  std::int32_t m_bScaled = 0;
  std::uint8_t m_nLayer = 0;  // 0 behind the characters, 1 in front
  std::int32_t m_bPlayWhileHeld = 0;
};

class cStageState {
 public:
  cStageState();
  virtual ~cStageState();
  cStageState(const cStageState&) = delete;
  cStageState& operator=(const cStageState&) = delete;

  // ---- what the play scene shows or does for the runtime ----
  // A stage without the play scene has no pictures and no sounds: these do
  // nothing there.
  // The effect of a hit at the overlap of two hit rectangles.
  virtual void AddHitEffect(int effect, const cHitRect& a, const cHitRect& b, int giant) {}
  virtual void AddEffect(const cEffectRequest& request) {}
  virtual void ClearEffects() {}
  // The hero's sight changed: the sight mask is built again.
  virtual void RefreshSight() {}
  // A system sound of the play (the system record's sound table).
  virtual void SystemSound(int n) {}
  // Hands an item to the hero: its get effect, sound and commands.  1 when
  // that ended the stage.
  virtual int GiveItem(cEdItem* item, cHero* hero) { return 0; }

  // ---- map collision (collision.cpp) ----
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

  // ---- block summons ----
  // A block summon at pixel (x, y) of the padded map: mode 0 places the
  // block, 1 erases the cell, 2 toggles a cell once per play.  A cell outside
  // the block map is left alone.
  void SummonBlock(double x, double y, int mode, int failIfHero, int failIfEnemy, const cEdBlock& block);
  // Starts the flying-change countdown (the crush grace) of every character
  // the block of `index` would meet; 1 when a summon option asks the summon
  // to fail on such a character.
  bool MarkCharasUnderBlock(int index, int column, int row, int failIfHero, int failIfEnemy);

  // 0 none, 1 the stage ends (result screen), 2 the hero is defeated.
  std::int32_t m_nStageEndRequest = 0;
  cScrollAxis m_AxisX, m_AxisY;
  std::list<cShot> m_lstShot;
  // Characters and shots by faction (0-7); not owning.
  cVector<std::list<cChara*>> m_vecGroupChara;
  cVector<std::list<cShot*>> m_vecGroupShot;
  std::int32_t m_bCloseRequested = 0;
  // The character, flow, flow variables and command being executed.
  cChara* m_lpCurChara = nullptr;
  cFlow* m_lpCurFlow = nullptr;
  cFlowVars* m_lpCurFlowVars = nullptr;
  cFlowCmd* m_lpCurCmd = nullptr;
  std::int32_t m_nStep = 1;  // object step within the frame, 1-based
  std::int32_t m_nTime = 999;
  std::int32_t m_bNoTimeLimit = 1;
  cVector<std::int32_t> m_vecStageVar;
  std::int32_t m_bCheckDefeat = 0;
  std::int32_t m_nNextCharaId = 0, m_nNextItemId = 0, m_nNextShotId = 0;
  cVector<std::int32_t> m_vToggledCells;  // cells changed by block summons of mode 2
  std::int32_t m_bAutoSaveRequest = 0;
  std::int32_t m_bInCollision = 0;
  // The stage's target choice: on, FindNearest takes on-screen characters only.
  std::int32_t m_bTargetOnScreenOnly = 0;
};

// The running stage (null when none runs).
extern cStageState* g_lpStageState;

// ---- the running stage's objects and play numbers ----
extern cVector<cBlockCell> g_vecBlockMap;
extern std::deque<cHero> g_vecHero;  // element 0 is the first hero
extern std::list<cStageChara> g_lstStageChara;
// Moves on whenever a stage character is added to or taken from
// g_lstStageChara or a character is given a definition (which may make it a
// block character or not); what keeps an index of the stage characters
// builds it anew when the count has moved.
extern std::uint64_t g_nStageCharaChanges;
inline void NoteStageCharaChange() { ++g_nStageCharaChanges; }
extern std::list<cItem> g_lstItem;
extern std::int32_t g_nScore;       // 0..999999
extern std::int32_t g_nWorldScore;  // the total of earlier stages
extern std::int32_t g_nLife;        // 999999 unlimited
extern std::int32_t g_nScrollSpeedX, g_nScrollSpeedY;
extern std::int32_t g_bAutoScrollX, g_bAutoScrollY;
extern std::int32_t g_nFrameRate;

// The first hero, or null when the stage has none.
cHero* FirstHero();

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

// The play's random numbers: the program's one linear congruential
// generator (0..32767 a draw), so that a replay seeded alike draws alike.
void SeedPlayRandom(std::uint32_t seed);
std::uint32_t PlayRandom();

// What the front end hands to a play: its modes and start flags, the
// players' input records, and what it keeps of the options.  The game's
// shell copies its state here before the play scene runs; the defaults are
// a free play of one stage.
struct cPlayEnv {
  std::int32_t m_nPlayMode = 3;  // 0 new story, 1 continue, 2 challenge, 3 free or test, 4 replay
  std::int32_t m_nGameMode = 2;  // 0 story, 1 challenge, 2 free, 3 replay
  std::int32_t m_bDirectStage = 0;
  std::int32_t m_bStartStageReturn = 0;
  std::int32_t m_nFadeStep = 10;
  std::int32_t m_nStartLife = 3;     // lives a play starts with (999999 unlimited)
  std::int32_t m_nStageNo = 1;       // the stage number shown by the caption
  std::int32_t m_bStagePending = 0;  // a story stage waits to be loaded by Enter
  cString m_strPendingStage;         // its path
  // The players' input records, player 0 first: the shell polls them every
  // frame, the play settles player 0's frame into its record, and the key
  // conditions read their run lists.  Without them the play sees no keys.
  std::vector<cFrameInput*> m_vecPlayerInput;
  // The play was numbered (free play of a numbered run of stages), the
  // replay list holds files (the pause menu's replay entries).
  std::int32_t m_bNumberedStage = 0;
  std::int32_t m_bReplayListFilled = 0;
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
  // every stage set-up by the shell's replay service; 0 in every other play.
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
// Player `player`'s input record (null when the front end handed none).
cFrameInput* PlayerFrameInput(int player);

// ---- condition checks ----
// A block cell's appearance conditions (latched once held when its "once"
// flag is set), evaluated with the first hero.
int CheckBlockConditions(cStageState& stage, cBlockCell& cell);
// A condition list in mode 0 (all) or 1 (any); other modes never hold.
int CheckCondList(cStageState& stage, const cVector<cCond>& list, int mode, cChara* actor, cFlowVars* vars);
int CheckCond(cStageState& stage, const cCond& cond, cChara* actor, cFlowVars* vars);
int CheckOwnerConditions(cStageState& stage, const cPaletteEntry& def, std::uint8_t& latch, cChara* actor);

// 1 when the status item's threshold says the gauge is low (item kind 2 HP,
// 3 SP).
int IsGaugeLow(int itemKind, int current, int maximum);

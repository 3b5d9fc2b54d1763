// The play scene: the scene in which a stage is played, and the global
// containers of the running stage's objects.  One instance during play,
// reached through g_lpPlayScene.
//
// Object storage: heroes, stage characters, items and shots live in
// containers whose elements never move (a deque that only grows at its end
// and lists), so the links between objects always point at live elements;
// removing an object destroys it, and its destructor unlinks it.
//
// The scene's states, its set-up, step, drawing and screens are filled in by
// the play step; what is here are the members the stage runtime reads and
// writes.
#pragma once

#include <cstdint>
#include <deque>
#include <list>

#include "data/containers.h"
#include "data/cond.h"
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

class cPlayScene {
 public:
  cPlayScene();
  ~cPlayScene();
  cPlayScene(const cPlayScene&) = delete;
  cPlayScene& operator=(const cPlayScene&) = delete;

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
  std::int32_t m_bCloseRequested = 0;
  // The character, flow, flow variables and command being executed.
  cChara* m_lpCurChara = nullptr;
  cFlow* m_lpCurFlow = nullptr;
  cFlowVars* m_lpCurFlowVars = nullptr;
  cFlowCmd* m_lpCurCmd = nullptr;
  std::int32_t m_nStep = 1;  // object step within the frame, 1-based
  std::int32_t m_nStepCount = 0;
  std::int32_t m_nTime = 999;
  std::int32_t m_bNoTimeLimit = 1;
  std::int32_t m_bTimeStopped = 0;
  cVector<std::int32_t> m_vecStageVar;
  std::int32_t m_bCheckDefeat = 0;
  std::int32_t m_bDeathByCommand = 0;
  std::int32_t m_nNextCharaId = 0, m_nNextItemId = 0, m_nNextShotId = 0;
  cVector<std::int32_t> m_vToggledCells;
  std::int32_t m_bAutoSaveRequest = 0;
  std::int32_t m_bInCollision = 0;
  // The stage's target choice: on, FindNearest takes on-screen characters only.
  std::int32_t m_bTargetOnScreenOnly = 0;
};

extern cPlayScene* g_lpPlayScene;

// ---- the running stage's objects and play state ----
extern cVector<cBlockCell> g_vecBlockMap;
extern std::deque<cHero> g_vecHero;  // element 0 is the first hero
extern std::list<cStageChara> g_lstStageChara;
extern std::list<cItem> g_lstItem;
extern std::int32_t g_nScore;  // 0..999999
extern std::int32_t g_nLife;   // 999999 unlimited
extern std::int32_t g_nScrollSpeedX, g_nScrollSpeedY;
extern std::int32_t g_bAutoScrollX, g_bAutoScrollY;
extern std::int32_t g_nFrameRate;
// The common variables, numbers 0-1000.
extern cVector<std::int32_t> g_vecCommonVar;

// The first hero, or null when the stage has none.
cHero* FirstHero();

// ---- condition checks ----
// A block cell's appearance conditions (latched once held when its "once"
// flag is set), evaluated with the first hero.
int CheckBlockConditions(cPlayScene& scene, cBlockCell& cell);
// A condition list in mode 0 (all) or 1 (any); other modes never hold.
int CheckCondList(cPlayScene& scene, const cVector<cCond>& list, int mode, cChara* actor, cFlowVars* vars);
int CheckCond(cPlayScene& scene, const cCond& cond, cChara* actor, cFlowVars* vars);

// 1 when the status item's threshold says the gauge is low (item kind 2 HP,
// 3 SP).
int IsGaugeLow(int itemKind, int current, int maximum);

// Hands an item to the hero: its get effect, sound and commands.  1 when that
// ended the stage.
int GiveItemToHero(cEdItem* item, cHero* hero);

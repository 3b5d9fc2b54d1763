/*
 * Defines the running stage's shared objects and play numbers, and the cStageState lifecycle in
 * which the state constructed last registers itself as g_lpStageState. Block summons turn a pixel
 * position into a cell, honour the cell's no-summon rule, then place, erase or toggle the block.
 * Placing a block starts the crush grace of the characters it meets, and a fail option can undo
 * the placement. Condition lists are evaluated for block cells and palette owners, latching once
 * they hold, alongside the gauge-low threshold test.
 */
#include "runtime/stage_state.h"

#include <algorithm>

#include "data/palette_entry.h"
#include "data/system.h"
#include "runtime/arith.h"
#include "runtime/status_cmd.h"

cStageState* g_lpStageState = nullptr;

namespace {

// The empty cell: no picture, met by nothing.
cEdBlock EmptyBlock() {
  cEdBlock b;
  b.m_nGraphicNo = 0;
  b.m_nHitType = 0;
  return b;
}

}  // namespace

cVector<cBlockCell> g_vecBlockMap;
std::deque<cHero> g_vecHero;
std::list<cStageChara> g_lstStageChara;
std::uint64_t g_nStageCharaChanges = 0;
std::list<cItem> g_lstItem;
std::int32_t g_nScore = 0;
std::int32_t g_nLife = 0;
std::int32_t g_nScrollSpeedX = 0, g_nScrollSpeedY = 0;
std::int32_t g_bAutoScrollX = 0, g_bAutoScrollY = 0;
std::int32_t g_nFrameRate = 60;
std::int32_t g_nWorldScore = 0;
cCommonVars g_vecCommonVar;
cPlayEnv g_PlayEnv;

// The group lists get one slot per faction and the stage variables start at zero; registering here
// makes the newest state the running one.
cStageState::cStageState() {
  m_vecGroupChara.resize(kFactionCount);
  m_vecGroupShot.resize(kFactionCount);
  m_vecStageVar.assign(kStageVarCount, 0);
  g_lpStageState = this;
}

cStageState::~cStageState() {
  // Clears the pointer only while this state is still the running one, so destroying an older
  // state leaves a newer one registered.
  if (g_lpStageState == this) g_lpStageState = nullptr;
}

cHero* FirstHero() { return g_vecHero.empty() ? nullptr : &g_vecHero.front(); }

void SeedPlayRandom(std::uint32_t seed) { SeedRandom(seed); }

std::uint32_t PlayRandom() { return static_cast<std::uint32_t>(Random15()); }

cFrameInput* PlayerFrameInput(int player) {
  // A negative player or one past the handed records yields null instead of indexing out of range.
  if (player < 0 || static_cast<size_t>(player) >= g_PlayEnv.m_vecPlayerInput.size()) return nullptr;
  return g_PlayEnv.m_vecPlayerInput[static_cast<size_t>(player)];
}

// ---- block summons ----------------------------------------------------------

bool cStageState::MarkCharasUnderBlock(int index, int column, int row, int failIfHero, int failIfEnemy) {
  cBlockCell& cell = g_vecBlockMap.At(index);
  // The cell's pixel rectangle stops 0.1 short of the next cell; for column 3, row 2 this is (96,
  // 64) to (127.9, 95.9).
  const double l = column * 32.0, t = row * 32.0, r = l + 32 - 0.1, b = t + 32 - 0.1;
  auto meets = [&](cChara& c) {
    if (c.m_bDead || cell.GetHitKind(c.m_nFaction) == 0) return false;
    // Unless compatibility mode 836 is on, flying characters whose block hit mode is 0 pass
    // through the block.
    if (!g_System.m_bCompat836 && c.m_bFlying && c.m_nBlockHitMode == 0) return false;
    return c.HitTest(l, t, r, b) != 0;
  };
  for (cHero& h : g_vecHero) {
    if (!meets(h)) continue;
    h.m_nFlyChangeDelay = 2;
    // Returning at the first met hero leaves the remaining heroes and every stage character
    // unmarked.
    if (failIfHero) return true;
  }
  for (cStageChara& c : g_lstStageChara) {
    if (!c.m_bPresent || !meets(c)) continue;
    c.m_nFlyChangeDelay = 2;
    if (failIfEnemy) return true;
  }
  return false;
}

void cStageState::SummonBlock(double x, double y, int mode, int failIfHero, int failIfEnemy, const cEdBlock& block) {
  // Adding 16.5 before dividing by 32 picks the cell; x = 47.6 gives 64.1, truncated to 64, column
  // 2, while x = 15.4 gives 31, column 0.
  const int column = rt::TruncToInt(x + 16.5) >> 5;
  const int row = rt::TruncToInt(y + 16.5) >> 5;
  // A column outside the row would wrap into the next row: such a summon
  // lies outside the map and does nothing.
  if (column < 0 || column >= m_AxisX.m_nPitch || row < 0 || row >= m_AxisY.m_nCells) return;
  // Rows are laid out with a power-of-two stride, which is why the column is checked against the
  // pitch rather than the visible width.
  const int index = column + (row << m_AxisX.m_nPitchShift);
  if (index < 0 || index >= g_vecBlockMap.GetSize()) return;
  cBlockCell& cell = g_vecBlockMap.At(index);
  // A no-summon cell always refuses under compatibility mode 616; otherwise it refuses only while
  // it shows a picture and its conditions hold.
  if (cell.m_Block.m_bNoSummon) {
    if (g_System.m_bCompat616) return;
    if (cell.m_Block.m_nGraphicNo != 0 && CheckBlockConditions(*this, cell)) return;
  }
  // Puts the block in; false when a character in the way undid it.
  auto place = [&]() {
    // The whole cell, latch included, is kept so a refused placement can be restored exactly.
    const cBlockCell old = cell;
    cell.m_Block = block;
    // Clearing the latch makes the new block's conditions be evaluated afresh.
    cell.m_bLatch = 0;
    if (failIfHero || failIfEnemy) {
      if (MarkCharasUnderBlock(index, column, row, failIfHero, failIfEnemy)) {
        cell = old;
        return false;
      }
    } else {
      MarkCharasUnderBlock(index, column, row, 0, 0);
    }
    return true;
  };
  switch (mode) {
    case 0:
      place();
      break;
    case 1:
      cell.m_Block = EmptyBlock();
      cell.m_bLatch = 0;
      break;
    case 2:
      // A cell already in the list is not toggled again; the list is never cleared here.
      if (std::find(m_vToggledCells.begin(), m_vToggledCells.end(), index) != m_vToggledCells.end()) return;
      // A visible cell whose conditions hold is erased; any other cell gets the block.
      if (cell.m_Block.m_nGraphicNo != 0 && CheckBlockConditions(*this, cell)) {
        cell.m_Block = EmptyBlock();
        cell.m_bLatch = 0;
      } else if (!place()) {
        return;  // undone: the cell may still change in this action
      }
      // The cell is recorded only after an erase or a placement that was not undone.
      m_vToggledCells.push_back(index);
      break;
    default:
      break;
  }
}

// ---- condition checks ---------------------------------------------------------

int CheckBlockConditions(cStageState& stage, cBlockCell& cell) {
  const cEdBlock& block = cell.m_Block;
  // An empty list always holds, and a latched "once" block skips evaluation; success sets the
  // latch even without the flag, though the latch is read only when the flag is set.
  if (block.m_vCond.empty()) return 1;
  if (block.m_bCondLatch && cell.m_bLatch) return 1;
  if (!CheckCondList(stage, block.m_vCond, block.m_nCondType, FirstHero(), nullptr)) return 0;
  cell.m_bLatch = 1;
  return 1;
}

int CheckOwnerConditions(cStageState& stage, const cPaletteEntry& def, std::uint8_t& latch, cChara* actor) {
  if (def.m_vCond.empty()) return 1;
  if (def.m_bCondLatch && latch) return 1;
  if (!CheckCondList(stage, def.m_vCond, def.m_nCondType, actor, nullptr)) return 0;
  latch = 1;
  return 1;
}

int CheckCondList(cStageState& stage, const cVector<cCond>& list, int mode, cChara* actor, cFlowVars* vars) {
  // In mode 0 an empty list holds; in mode 1 an empty list fails.
  if (mode == 0) {
    for (const cCond& c : list)
      if (!CheckCond(stage, c, actor, vars)) return 0;
    return 1;
  }
  if (mode == 1) {
    for (const cCond& c : list)
      if (CheckCond(stage, c, actor, vars)) return 1;
    return 0;
  }
  return 0;
}

// Variable kinds read a value and compare it with the condition's constant; the other kinds
// delegate, and each check that needs a character fails without one.
int CheckCond(cStageState& stage, const cCond& cond, cChara* actor, cFlowVars* vars) {
  int b = 0;
  switch (cond.m_nKind) {
    case kCondCommonVar:
      b = g_vecCommonVar.At(cond.m_nVarIndex);
      break;
    case kCondStageVar:
      b = stage.m_vecStageVar.At(cond.m_nVarIndex);
      break;
    case kCondCharaVar:
      if (!actor) return 0;
      b = actor->m_vVars.At(cond.m_nVarIndex);
      break;
    case kCondStatus:
      return CheckStatusCond(cond, actor, vars) ? 1 : 0;
    case kCondStatusFlag:
      return actor && actor->CheckStatus2(cond) ? 1 : 0;
    case kCondState:
      return actor && actor->CheckStatus3(cond) ? 1 : 0;
    case kCondDistance:
      return actor && actor->CheckDistance(cond) ? 1 : 0;
    default:
      return 0;
  }
  return CompareCondValues(cond.m_nCompare, b, cond.m_nValue) ? 1 : 0;
}

int IsGaugeLow(int itemKind, int current, int maximum) {
  if (itemKind < 0 || itemKind >= g_System.m_vStatusItems.GetSize()) return 0;
  const cEdStatusItem& item = g_System.m_vStatusItems.At(itemKind);
  const long long threshold = item.m_nBarLevel;
  // With unit 0 the level is an absolute amount: level 50 is low at current 50 or less.
  if (item.m_nBarUnit == 0) return threshold >= current ? 1 : 0;
  if (maximum == 0) return 0;  // no percentage of an empty maximum
  // Otherwise the level is a percentage: level 25 with 30 of 200 gives 15, which is low; the
  // product is widened so current * 100 cannot overflow.
  return threshold >= static_cast<long long>(current) * 100 / maximum ? 1 : 0;
}

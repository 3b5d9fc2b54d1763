// Collision of characters with the block map: probes along one edge of the
// hit box, the strongest hit kind found there, the move out of the block and
// the contact state and triggers that follow; the screen edges of scrolling
// axes; the pull to the ground after a block action; free places.
#include <cstdlib>

#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"

namespace {

// Resolves a character's hit box against the block map, whose cells are 32 pixels square and whose
// rows are 1 << m_AxisX.m_nPitchShift cells apart. Each HitBlock method probes one edge through
// ProbeEdge, reads the hit kind of the strongest cell found for the character's faction, and on a
// hit pushes the box out, sets touch flags and fires triggers. CollideBlocksX and CollideBlocksY
// run two of them in an order set by the direction of travel; a result of 2 from the first skips
// the second and is passed up. The stand and landed block pointers set here are what LandOnBlock
// and later steps use. The KeepInScreen methods hold the box inside the 640 by 480 view on axes
// that scroll on their own, or while flying.
int Trunc(double v) { return rt::TruncToInt(v); }

// Hit kinds are compared as signed bytes; the first probe always wins over
// the starting -1.
int SignedKind(std::uint8_t kind) { return static_cast<std::int8_t>(kind); }

// Block hit mode 0 lets a flying character ignore blocks: every collision entry point below
// returns 0 at once for it.
bool FlyPasses(const cChara& c) { return c.m_bFlying && c.m_nBlockHitMode == 0; }
// Mode 2 turns any blocking contact into a return of 2 instead of a push.
bool FlyDies(const cChara& c) { return c.m_bFlying && c.m_nBlockHitMode == 2; }

}  // namespace

// The index is x / 32 plus y / 32 shifted by the pitch. For example, (70, 40) with pitch shift 6
// gives 2 + (1 << 6) = 66. Nothing is clamped here; ProbeEdge clamps before calling it.
int cStageState::HitKindAt(const cChara& obj, int x, int y) const {
  const int index = (x >> 5) + ((y >> 5) << m_AxisX.m_nPitchShift);
  return SignedKind(g_vecBlockMap.At(index).GetHitKind(obj.m_nFaction));
}

// Returns a cell index, not a kind. A vertical edge (x1 == x2) is sampled from y1 downward, and
// the first cell with the highest kind wins. A horizontal edge is sampled from x1 rightward, and
// ties go to the sample nearest the edge's middle. Any other pair of points yields cell 0.
int cStageState::ProbeEdge(const cChara& obj, int x1, int y1, int x2, int y2) const {
  const int W = m_AxisX.m_nPadded, H = m_AxisY.m_nPadded;
  auto clampX = [W](int x) { return x < 0 ? 0 : (x > W - 1 ? W - 1 : x); };
  auto clampY = [H](int y) { return y < 0 ? 0 : (y > H - 1 ? H - 1 : y); };
  x1 = clampX(x1);
  x2 = clampX(x2);
  y1 = clampY(y1);
  y2 = clampY(y2);
  // The number of samples is m_nGiant + 1. For example, m_nGiant 1 samples at the start point and
  // again one base hit size minus one further along.
  const int k = obj.m_Def.m_nGiant + 1;
  const int shift = m_AxisX.m_nPitchShift;
  auto cellOf = [shift](int x, int y) { return (x >> 5) + ((y >> 5) << shift); };
  if (x1 == x2) {
    int best = -1, bestCell = 0, y = y1;
    for (int i = 0; i < k; ++i) {
      const int kind = HitKindAt(obj, x1, y);
      if (kind > best) {
        best = kind;
        bestCell = cellOf(x1, y);
      }
      y = clampY(y + obj.m_nBaseHitH - 1);
    }
    return bestCell;
  }
  if (y1 == y2) {
    const int mid = (x1 + x2) >> 1;
    int best = -1, bestCell = 0, bestDist = 0, x = x1;
    for (int i = 0; i < k; ++i) {
      const int kind = HitKindAt(obj, x, y1);
      const int dist = std::abs(x - mid);
      // Strict < keeps the earlier sample when two of equal kind lie at the same distance from the
      // middle.
      if (kind > best || (kind == best && dist < bestDist)) {
        best = kind;
        bestDist = dist;
        bestCell = cellOf(x, y1);
      }
      x = clampX(x + obj.m_nBaseHitW - 1);
    }
    return bestCell;
  }
  return 0;
}

// Samples the bottom edge more densely than ProbeEdge: count points run from left to right, and
// the last is forced onto the right edge so the integer step cannot leave it short. With m_nGiant
// 1, count is 3 and the samples are left, left + m_nHitW / 2 and right. Ties in kind go to the
// sample closest to the middle.
int cStageState::ProbeLandingCell(const cChara& obj) const {
  const int giant = obj.m_Def.m_nGiant;
  const int count = (giant % 2 != 0) ? giant + 2 : giant + 1;
  const int step = obj.m_nHitW / (count - 1);
  const int W = m_AxisX.m_nPadded;
  const int y = Trunc(obj.m_rcHit.m_dBottom);
  const int left = Trunc(obj.m_rcHit.m_dLeft), right = Trunc(obj.m_rcHit.m_dRight);
  const int mid = (left + right) >> 1;
  int x = left, best = -1, bestCell = 0, bestDist = 0;
  for (int i = 0; i < count; ++i) {
    const int kind = HitKindAt(obj, x, y);
    const int dist = std::abs(x - mid);
    if (kind > best || (kind == best && dist < bestDist)) {
      best = kind;
      bestDist = dist;
      bestCell = (x >> 5) + ((y >> 5) << m_AxisX.m_nPitchShift);
    }
    x = (i == count - 2) ? right : x + step;
    if (x > W - 1) x = W - 1;
  }
  return bestCell;
}

// Arguments are column and row numbers, not pixels. With equal kinds the earliest corner wins, in
// the order top-left, top-right, bottom-left, bottom-right, so four empty corners give the
// top-left cell.
int cStageState::StrongestCornerCell(int c1, int r1, int c2, int r2, int faction) const {
  const int shift = m_AxisX.m_nPitchShift;
  const int cells[4] = {c1 + (r1 << shift), c2 + (r1 << shift), c1 + (r2 << shift), c2 + (r2 << shift)};
  int best = -1, bestCell = cells[0];
  for (int cell : cells) {
    const int kind = SignedKind(g_vecBlockMap.At(cell).GetHitKind(faction));
    if (kind > best) {
      best = kind;
      bestCell = cell;
    }
  }
  return bestCell;
}

// Kind 1 stops the character. Kind 2 stops only characters whose m_nControl is 1 and returns 2 for
// the rest. On a stop, the left edge moves right to the next 32-pixel boundary (left 70 becomes
// 96), the speed toward that side and the x impact are zeroed, and triggers 11, 12 and 13 fire.
// Otherwise returns 0, or 2 when FlyDies holds.
int cStageState::HitBlockLeft(cChara& obj) {
  if (FlyPasses(obj)) return 0;
  const cHitRect& r = obj.m_rcHit;
  const int cell = ProbeEdge(obj, Trunc(r.m_dLeft), Trunc(r.m_dTop), Trunc(r.m_dLeft), Trunc(r.m_dBottom));
  const int kind = g_vecBlockMap.At(cell).GetHitKind(obj.m_nFaction);
  if (kind == 1) {
    if (FlyDies(obj)) return 2;
    obj.m_dTouchSpeedLeft = 0;
    obj.m_bTouchLeft = 1;
    obj.m_rcHit.m_dLeft += 32 - (Trunc(obj.m_rcHit.m_dLeft) & 31);
    if (!g_System.m_bCompat911) {
      // Unless m_bCompat911 is set, the box is nudged a further 0.1 pixel while IsInBlock still
      // reports overlap, at most 15 times (1.5 pixels). OnMovedX runs after each nudge, before the
      // next check.
      for (int i = 0; i < 15; ++i) {
        if (!obj.IsInBlock()) break;
        obj.m_rcHit.m_dLeft += 0.1;
        obj.OnMovedX();
      }
    }
  } else if (kind == 2) {
    if (obj.m_nControl != 1) return 2;
    if (FlyDies(obj)) return 2;
    obj.m_dTouchSpeedLeft = 0;
    obj.m_bTouchLeft = 1;
    obj.m_rcHit.m_dLeft += 32 - (Trunc(obj.m_rcHit.m_dLeft) & 31);
  } else {
    return 0;
  }
  // Reached only after a stop. The closing OnMovedX covers the branches that moved m_dLeft without
  // calling it. m_nLastBlockSide 0 records the left side.
  obj.m_dImpactX = 0;
  obj.OnMovedX();
  obj.m_nLastBlockSide = 0;
  obj.FireTrigger(11);
  obj.FireTrigger(12);
  obj.FireTrigger(13);
  return 0;
}

// Works like HitBlockLeft, but uses side 1 and trigger 14. m_dLeft moves left by the right edge's
// offset within its cell; for example, right 100 gives 100 & 31 = 4. The extra 1 on the compat and
// kind-2 paths moves it 5, putting the right edge at 95, the last pixel of the column before. The
// default kind-1 path instead backs off 0.1 pixel at a time, at most 15 times, while IsInBlock
// holds.
int cStageState::HitBlockRight(cChara& obj) {
  if (FlyPasses(obj)) return 0;
  const cHitRect& r = obj.m_rcHit;
  const int cell = ProbeEdge(obj, Trunc(r.m_dRight), Trunc(r.m_dTop), Trunc(r.m_dRight), Trunc(r.m_dBottom));
  const int kind = g_vecBlockMap.At(cell).GetHitKind(obj.m_nFaction);
  if (kind == 1) {
    if (FlyDies(obj)) return 2;
    obj.m_dTouchSpeedRight = 0;
    obj.m_bTouchRight = 1;
    if (!g_System.m_bCompat911) {
      obj.m_rcHit.m_dLeft -= (Trunc(obj.m_rcHit.m_dRight) & 31);
      for (int i = 0; i < 15; ++i) {
        if (!obj.IsInBlock()) break;
        obj.m_rcHit.m_dLeft -= 0.1;
        obj.OnMovedX();
      }
    } else {
      obj.m_rcHit.m_dLeft -= (Trunc(obj.m_rcHit.m_dRight) & 31) + 1;
    }
  } else if (kind == 2) {
    if (obj.m_nControl != 1) return 2;
    if (FlyDies(obj)) return 2;
    obj.m_dTouchSpeedRight = 0;
    obj.m_bTouchRight = 1;
    obj.m_rcHit.m_dLeft -= (Trunc(obj.m_rcHit.m_dRight) & 31) + 1;
  } else {
    return 0;
  }
  obj.m_dImpactX = 0;
  obj.OnMovedX();
  obj.m_nLastBlockSide = 1;
  obj.FireTrigger(11);
  obj.FireTrigger(12);
  obj.FireTrigger(14);
  return 0;
}

// Upward contact is handed to HitBlockAbove, and the box is not moved here. Kind 2 returns 2 for
// characters whose m_nControl is not 1.
int cStageState::HitBlockTop(cChara& obj) {
  if (FlyPasses(obj)) return 0;
  const cHitRect& r = obj.m_rcHit;
  const int cell = ProbeEdge(obj, Trunc(r.m_dLeft), Trunc(r.m_dTop), Trunc(r.m_dRight), Trunc(r.m_dTop));
  const int kind = g_vecBlockMap.At(cell).GetHitKind(obj.m_nFaction);
  if (kind == 1) {
    if (FlyDies(obj)) return 2;
    obj.HitBlockAbove();
  } else if (kind == 2) {
    if (obj.m_nControl != 1) return 2;
    if (FlyDies(obj)) return 2;
    obj.HitBlockAbove();
  }
  return 0;
}

namespace {
// A walking character rising through a floor row does not land on it.
bool RisesThrough(const cChara& obj) { return !g_System.m_bCompat676 && !obj.m_bFlying && obj.m_dSpeedY < 0; }
}  // namespace

// The probed cell is stored as the stand block before its kind is read, so it stays set for kinds
// other than 0, 1 and 2. An empty cell adds one air step. Once m_nAirSteps reaches m_nHitSteps8
// the character is marked in air, except a riding character with control 0, and a control-0
// character also sets m_bJumpLock on the first hero. m_nAirSteps is never reset here.
int cStageState::HitBlockBottom(cChara& obj) {
  if (FlyPasses(obj)) return 0;
  const cHitRect& r = obj.m_rcHit;
  const int cell = ProbeEdge(obj, Trunc(r.m_dLeft), Trunc(r.m_dBottom), Trunc(r.m_dRight), Trunc(r.m_dBottom));
  obj.m_lpStandBlock = &g_vecBlockMap.At(cell);
  const int kind = obj.m_lpStandBlock->GetHitKind(obj.m_nFaction);
  if (kind == 0) {
    obj.m_lpStandBlock = nullptr;
    obj.m_nAirSteps += 1;
    if (obj.m_nAirSteps >= g_Stage.m_nHitSteps8) {
      if (obj.m_nControl == 0 && obj.m_bRiding) return 0;
      if (obj.m_nControl == 0) {
        if (cHero* hero = FirstHero()) hero->m_bJumpLock = 1;
      }
      obj.m_bInAir = 1;
    }
    return 0;
  }
  if (kind == 1) {
    if (FlyDies(obj)) return 2;
    if (RisesThrough(obj)) return 0;
    // A control-0 character stands on the cell chosen by the denser ProbeLandingCell sampling
    // instead of the ProbeEdge cell.
    if (obj.m_nControl == 0) obj.m_lpStandBlock = &g_vecBlockMap.At(ProbeLandingCell(obj));
    obj.m_lpLandedBlock = obj.m_lpStandBlock;
    obj.LandOnBlock();
  } else if (kind == 2) {
    // The landed block is stored before the control check, so a character that kind 2 does not
    // stop still records it while 2 is returned.
    obj.m_lpLandedBlock = obj.m_lpStandBlock;
    if (obj.m_nControl != 1) return 2;
    if (FlyDies(obj)) return 2;
    if (RisesThrough(obj)) return 0;
    obj.LandOnBlock();
  }
  return 0;
}

// The side being moved toward is resolved first: right when m_dSpeedX > 0 or when a flying
// character has block hit mode 1, otherwise left. That edge's push happens before the opposite
// edge is probed, and a 2 from it skips the second side.
int cStageState::CollideBlocksX(cChara& obj) {
  if (FlyPasses(obj)) return 0;
  const bool rightFirst = (obj.m_bFlying && obj.m_nBlockHitMode == 1) || obj.m_dSpeedX > 0;
  if (rightFirst) {
    if (HitBlockRight(obj) == 2) return 2;
    return HitBlockLeft(obj);
  }
  if (HitBlockLeft(obj) == 2) return 2;
  return HitBlockRight(obj);
}

// Unlike CollideBlocksX, both sides are always probed, right then left, and 2 is returned if
// either side gave it.
int cStageState::RecheckBlocksX(cChara& obj) {
  if (FlyPasses(obj)) return 0;
  const int a = HitBlockRight(obj);
  const int b = HitBlockLeft(obj);
  return (a == 2 || b == 2) ? 2 : 0;
}

// The stand block is cleared first, so it stays null when the top probe returns 2 and the bottom
// is never probed. The bottom goes first when falling (m_dSpeedY > 0) or for flying mode 1.
int cStageState::CollideBlocksY(cChara& obj) {
  if (FlyPasses(obj)) return 0;
  obj.m_lpStandBlock = nullptr;
  const bool bottomFirst = (obj.m_bFlying && obj.m_nBlockHitMode == 1) || obj.m_dSpeedY > 0;
  if (bottomFirst) {
    if (HitBlockBottom(obj) == 2) return 2;
    return HitBlockTop(obj);
  }
  if (HitBlockTop(obj) == 2) return 2;
  return HitBlockBottom(obj);
}

// Lands without the air-step counting of HitBlockBottom, then always ends with HitBlockTop unless
// a check returns first. For kind 2, both block pointers are set before the control check, so a
// character whose control is not 1 has them set and still returns 2.
int cStageState::RecheckBlocksY(cChara& obj) {
  if (FlyPasses(obj)) return 0;
  const cHitRect& r = obj.m_rcHit;
  const int cell = ProbeEdge(obj, Trunc(r.m_dLeft), Trunc(r.m_dBottom), Trunc(r.m_dRight), Trunc(r.m_dBottom));
  const int kind = g_vecBlockMap.At(cell).GetHitKind(obj.m_nFaction);
  if (kind == 1 || kind == 2) {
    if (kind == 1 && FlyDies(obj)) return 2;
    if (kind == 1 && RisesThrough(obj)) return 0;
    cBlockCell* foot = &g_vecBlockMap.At(obj.m_nControl == 0 ? ProbeLandingCell(obj) : cell);
    obj.m_lpStandBlock = obj.m_lpLandedBlock = foot;
    if (kind == 2) {
      if (obj.m_nControl != 1) return 2;
      if (FlyDies(obj)) return 2;
      if (RisesThrough(obj)) return 0;
    }
    obj.LandOnBlock();
  }
  return HitBlockTop(obj);
}

// m_dPos acts as the view's left edge in stage pixels. A box past the left is placed at m_dPos;
// one past the right is placed at m_dPos + 640 - m_nHitW - 1, for example 1000 + 640 - 32 - 1 =
// 1607 for a 32-wide box.
void cStageState::KeepInScreenX(cChara& obj) {
  if (!m_AxisX.m_bAutoScroll && !obj.m_bFlying) return;
  obj.UpdateScreenRect();
  if (obj.m_rcScreen.m_nLeft + obj.m_nOffsetX < 0) {
    obj.m_dTouchSpeedLeft = 0;
    obj.m_bTouchLeft = 1;
    obj.m_rcHit.m_dLeft = m_AxisX.m_dPos;
    obj.OnMovedX();
  } else if (obj.m_rcScreen.m_nRight - obj.m_nOffsetX + 1 >= 640) {
    obj.m_dTouchSpeedRight = 0;
    obj.m_bTouchRight = 1;
    obj.m_rcHit.m_dLeft = m_AxisX.m_dPos + 640 - obj.m_nHitW - 1;
    obj.OnMovedX();
  }
}

// Works like KeepInScreenX over the 480-pixel height. Reaching the bottom returns 2 for a
// character that is not flying; every other case returns 0.
int cStageState::KeepInScreenY(cChara& obj) {
  if (!m_AxisY.m_bAutoScroll && !obj.m_bFlying) return 0;
  obj.UpdateScreenRect();
  if (obj.m_rcScreen.m_nTop + obj.m_nOffsetY < 0) {
    obj.m_dTouchSpeedTop = 0;
    obj.m_bTouchTop = 1;
    obj.m_rcHit.m_dTop = m_AxisY.m_dPos;
    obj.OnMovedY();
  } else if (obj.m_rcScreen.m_nBottom - obj.m_nOffsetY + 1 >= 480) {
    obj.m_dTouchSpeedBottom = 0;
    obj.m_bTouchBottom = 1;
    obj.m_rcHit.m_dTop = m_AxisY.m_dPos + 480 - obj.m_nHitH - 1;
    obj.OnMovedY();
    return obj.m_bFlying ? 0 : 2;
  }
  return 0;
}

// m_dHitSteps of 0 or less counts as 1. The snap applies when the fall speed is between 0 and 1/n
// and the character is neither riding nor in air. A probe 4 pixels under the feet, at the next x
// position, that finds any non-empty kind then sets the fall speed to 7/n; for example, n = 2
// gives a threshold of 0.5 and a speed of 3.5.
void cStageState::SnapToGround(cChara& obj) {
  const double n = g_Stage.m_dHitSteps > 0 ? g_Stage.m_dHitSteps : 1.0;
  if (!g_System.m_bCompat792) {
    if (obj.m_dSpeedY >= 0 && obj.m_dSpeedY <= 1.0 / n && !obj.m_bRiding && !obj.m_bInAir) {
      const cHitRect& r = obj.m_rcHit;
      const int y = Trunc(r.m_dBottom) + 4;
      const int cell = ProbeEdge(obj, Trunc(r.m_dLeft + obj.m_dSpeedX), y, Trunc(r.m_dRight + obj.m_dSpeedX), y);
      if (g_vecBlockMap.At(cell).GetHitKind(obj.m_nFaction) != 0) obj.m_dSpeedY = 7.0 / n;
    }
  } else if (obj.m_dSpeedY >= 0) {
    obj.m_dSpeedY += 1;
  }
}

// Returns 1 when any corner cell of the character's cell rectangle has a non-zero kind; otherwise
// returns whether the character overlaps a block character.
int cStageState::IsPlaceBlocked(const cChara& obj) const {
  if (FlyPasses(obj)) return 0;
  const int cell = StrongestCornerCell(obj.m_nCellLeft, obj.m_nCellTop, obj.m_nCellRight, obj.m_nCellBottom,
                                       obj.m_nFaction);
  if (g_vecBlockMap.At(cell).GetHitKind(obj.m_nFaction) != 0) return 1;
  return OverlapsBlockChara(obj, g_lstStageChara);
}

// Edges are inclusive, so boxes that only touch count as overlapping. The character itself is
// skipped by object number, together with others that are not blocks, not present or dead.
int cStageState::OverlapsBlockChara(const cChara& obj, const std::list<cStageChara>& list) const {
  if (FlyPasses(obj)) return 0;
  for (const cStageChara& o : list) {
    if (!o.m_Def.m_bBlock || !o.m_bPresent || o.m_bDead || o.m_nObjectNo == obj.m_nObjectNo) continue;
    const cHitRect& a = o.m_rcHit;
    const cHitRect& b = obj.m_rcHit;
    if (a.m_dLeft <= b.m_dRight && a.m_dRight >= b.m_dLeft && a.m_dTop <= b.m_dBottom && a.m_dBottom >= b.m_dTop)
      return 1;
  }
  return 0;
}

// The warp (kind 20), target (21), status 2 (23), vanish (24) and item get
// (25) commands, and SetTarget, which links a target slot to a character.
#include <cmath>
#include <functional>

#include "data/cmd.h"
#include "data/move.h"
#include "data/palette.h"
#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/aim.h"
#include "runtime/chara.h"
#include "runtime/cmd_exec.h"
#include "runtime/cmd_execs.h"
#include "runtime/trigger.h"

namespace {

// The cosine of 45 degrees, so a diagonal step covers d in total: for d = 32 each axis moves about
// 22.63 dots.
constexpr double kDiag = 0.7071067811865476;

// Moves by d dots in direction `dir` (2 left, 3 right, 6 up, 7 down, 8-11
// the diagonals), each axis followed by its move hook.
void MoveByDirection(cChara& c, int dir, double d) {
  // Any direction outside the listed codes leaves both deltas at 0, so nothing moves and no hook
  // runs.
  double dx = 0, dy = 0;
  switch (dir) {
    case 2: dx = -d; break;
    case 3: dx = d; break;
    case 6: dy = -d; break;
    case 7: dy = d; break;
    case 8: dx = -kDiag * d; dy = -kDiag * d; break;
    case 9: dx = -kDiag * d; dy = kDiag * d; break;
    case 10: dx = kDiag * d; dy = -kDiag * d; break;
    case 11: dx = kDiag * d; dy = kDiag * d; break;
    default: break;
  }
  // Only an axis that actually changed gets its hook, and X is handled before Y.
  if (dx != 0) {
    c.m_rcHit.m_dLeft += dx;
    c.OnMovedX();
  }
  if (dy != 0) {
    c.m_rcHit.m_dTop += dy;
    c.OnMovedY();
  }
}

// The direction of a warp: "入力方向" reads the first player's keys now.
int WarpDirection(int code, int faceRight, int flying) {
  // Only code 12 reads the keys, taking the first pressed direction of player 0; every other code
  // passes side 0.
  const int side = code == 12 ? FirstPressedDirection(0) : 0;
  // Diagonals stay diagonal, except for a walker under the older warp rule.
  const int keepDiagonal = !(code == 12 && g_System.m_bCompat720 && !flying);
  // ResolveDirection turns the code into one of the direction numbers that MoveByDirection takes.
  return ResolveDirection(code, faceRight, keepDiagonal, side);
}

}  // namespace

// Returns 1 after a completed warp. It returns 0 when the command has no move definition, the
// target slot is empty, or the destination is outside the stage or blocked; in the last case the
// old position is restored. fromStatus lets the absolute-block path below follow the older status
// rule.
int ExecWarp(cChara& c, cFlowCmd& cmd, int fromStatus) {
  const cEdMove* m = cmd.m_lpDef ? cmd.m_lpDef->m_Move.Get() : nullptr;
  cStageState* s = g_lpStageState;
  if (!m) return 0;
  // Any screen pin is cleared on every run, including the early returns. Only a successful
  // screen-coordinate warp sets it again.
  c.m_bFixScreenX = c.m_bFixScreenY = 0;
  // The position is kept so that a refused destination can be undone exactly.
  const cHitRect saved = c.m_rcHit;
  // One distance unit is 16 dots. For example, a clone distance of 2, a clone value of 3 and a
  // distance of 1 give (2*3+1)*16 = 112 dots.
  const double d = (static_cast<double>(m->m_nDistanceClone) * c.m_nCloneValue + m->m_nDistance) * 16;
  const int type = m->m_nDestType;
  bool screenCoords = false;
  // Type 0 moves from the character's own spot, using its own facing and flying state.
  if (type == 0) {
    MoveByDirection(c, WarpDirection(m->m_nDirection, c.m_bFaceRight, c.m_bFlying), d);
  } else if (type >= 1 && type <= 4) {
    // Types 1 to 4 name target slots 0 to 3.
    const cChara* t = c.Target(type - 1);
    // This leaves without moving, but the screen pin has already been cleared.
    if (!t) return 0;
    // The direction is resolved from the target's facing and flying state, not the mover's.
    const int dir = WarpDirection(m->m_nDirection, t->m_bFaceRight, t->m_bFlying);
    // The graphic centres meet, then the offset.
    c.m_rcHit.m_dLeft = t->m_rcHit.m_dLeft - t->m_nOffsetX + t->m_nGraphicW / 2 - c.m_nGraphicW / 2 + c.m_nOffsetX;
    c.m_rcHit.m_dTop = t->m_rcHit.m_dTop - t->m_nOffsetY + t->m_nGraphicH / 2 - c.m_nGraphicH / 2 + c.m_nOffsetY;
    c.OnMovedX();
    c.OnMovedY();
    // After the centres meet, the distance is applied in the target-based direction.
    MoveByDirection(c, dir, d);
  } else if (type == 5) {
    // Unit 0 counts in 32-dot blocks plus a dot part, so X = 3 with a dot part of 5 gives 101
    // dots. Any other unit adds the two numbers as plain dots.
    const bool blocks = m->m_nTargetUnit == 0;
    const double ox = blocks ? m->m_nTargetX * 32 + m->m_nTargetDotX : m->m_nTargetX + m->m_nTargetDotX;
    const double oy = blocks ? m->m_nTargetY * 32 + m->m_nTargetDotY : m->m_nTargetY + m->m_nTargetDotY;
    // Half a block. It is used only by the centring branch below, so that a block position lands
    // in the middle of that block.
    const double bias = blocks ? 16 : 0;
    const int coord = m->m_nCoordType;  // 0 relative, 1 absolute, 2 screen
    if (coord == 0) {
      double dx = ox, dy = oy;
      // Mirroring applies only while the character faces right. Both flags test horizontal facing.
      if (c.m_bFaceRight && m->m_bMirrorX) dx = -dx;
      if (c.m_bFaceRight && m->m_bMirrorY) dy = -dy;
      // An axis whose flag is off keeps its position, and its hook does not run.
      if (m->m_bTargetX) {
        c.m_rcHit.m_dLeft += dx;
        c.OnMovedX();
      }
      if (m->m_bTargetY) {
        c.m_rcHit.m_dTop += dy;
        c.OnMovedY();
      }
    } else if (coord == 1 && (g_System.m_bCompat821 || (fromStatus && g_System.m_bCompat890Status))) {
      // On the block, then by the dot parts.
      const cHitRect before = c.m_rcHit;
      // The character is first placed on the cell. For a disabled axis its coordinate is then put
      // back, and dot parts are added only in block units; in dot units this path ignores them.
      c.PlaceAtCell(m->m_nTargetX, m->m_nTargetY, 1);
      if (m->m_bTargetX) c.m_rcHit.m_dLeft += blocks ? m->m_nTargetDotX : 0;
      else c.m_rcHit.m_dLeft = before.m_dLeft;
      if (m->m_bTargetY) c.m_rcHit.m_dTop += blocks ? m->m_nTargetDotY : 0;
      else c.m_rcHit.m_dTop = before.m_dTop;
      // Both hooks run here, even for an axis that was restored.
      c.OnMovedX();
      c.OnMovedY();
    } else if (coord == 1 || coord == 2) {
      // Screen coordinates count from the scroll axes' positions, or from 0 without a stage;
      // absolute ones count from kMarginPixels.
      screenCoords = coord == 2;
      const double baseX = screenCoords ? (s ? s->m_AxisX.m_dPos : 0) : kMarginPixels;
      const double baseY = screenCoords ? (s ? s->m_AxisY.m_dPos : 0) : kMarginPixels;
      // With m_bCompat821, absolute coordinates were already taken by the branch above, so this
      // older rule is reached only for screen coordinates. It places the hit rectangle's corner by
      // its offset and does no centring.
      if (g_System.m_bCompat821) {
        if (m->m_bTargetX) c.m_rcHit.m_dLeft = ox + c.m_nOffsetX + baseX;
        if (m->m_bTargetY) c.m_rcHit.m_dTop = oy + c.m_nOffsetY + baseY;
      } else {
        // This centres the hit box on the position. With blocks, X = 2, a dot part of 0 and a
        // width of 32, the left edge is 64 + base - 16 + 16 + 0.5 = base + 64.5.
        if (m->m_bTargetX) c.m_rcHit.m_dLeft = ox + baseX - c.m_nHitW / 2 + bias + 0.5;
        if (m->m_bTargetY) {
          // A bottom-centre anchor stands the box on the point. With a height of 32 the lift is
          // -16, so the top is oy + base + 0.5. Under m_bCompat890Warp in screen coordinates the
          // lift is -(h - 32), half a block lower.
          if (UsesBottomCentre(m->m_nAnchor, c.m_bFlying)) {
            const double lift = (screenCoords && g_System.m_bCompat890Warp) ? -(c.m_nHitH - 32) : -c.m_nHitH + 16;
            c.m_rcHit.m_dTop = oy + baseY + lift + bias + 0.5;
          } else {
            c.m_rcHit.m_dTop = oy + baseY - c.m_nHitH / 2 + bias + 0.5;
          }
        }
      }
      // Only the axes that were written get their hooks.
      if (m->m_bTargetX) c.OnMovedX();
      if (m->m_bTargetY) c.OnMovedY();
    }
  }
  // The screen rectangle must be current before the checks, and before the screen pin below copies
  // it.
  c.UpdateScreenRect();
  // This is a refused destination. The saved rectangle returns, both hooks run, the screen
  // rectangle is rebuilt, and the warp reports 0 with the pin still cleared.
  if (!c.IsInsideStage(0) || (s && s->IsPlaceBlocked(c))) {
    c.m_rcHit = saved;
    c.OnMovedY();
    c.OnMovedX();
    c.UpdateScreenRect();
    return 0;
  }
  // A walker arrives with no vertical speed, while a flyer keeps its speed.
  if (!c.m_bFlying) c.m_dSpeedY = 0;
  // A screen-coordinate warp pins the character to where it now sits on screen.
  if (screenCoords) {
    c.m_bFixScreenX = c.m_bFixScreenY = 1;
    c.m_nFixScreenX = c.m_rcScreen.m_nLeft;
    c.m_nFixScreenY = c.m_rcScreen.m_nTop;
  }
  return 1;
}

// ---- targets ------------------------------------------------------------------------

void SetTarget(cChara& c, int slot, cChara* other, int allowClear) {
  // When allowClear is 0, a null other leaves the slot as it was; when it is 1, a null other
  // empties the slot.
  if (!allowClear && !other) return;
  c.SetTargetSlot(slot, other);
}

// Always returns 0. The search result goes into target slot p0, and p15 decides what happens: 0
// stores it even if null, 1 stores it only if found, and any other value leaves the slot
// untouched.
int ExecSetTarget(cChara& c, const cEdCmd& cmd) {
  cStageState* s = g_lpStageState;
  const int slot = CmdParam(cmd, 0), whom = CmdParam(cmd, 1), faction = CmdParam(cmd, 2);
  const bool all = CmdParam(cmd, 3) != 0;
  const int range = CmdParam(cmd, 4);
  cSearchFilter f;
  // p5 lets the search skip the searching character itself, matched by its object number.
  f.m_bExclude = CmdParam(cmd, 5);
  f.m_nExcludeNo = c.m_nObjectNo;
  f.m_bNoInvincible1 = CmdParam(cmd, 6);
  f.m_bNoInvincible2 = CmdParam(cmd, 7);
  f.m_bNoBlock = CmdParam(cmd, 8);
  f.m_bById = CmdParam(cmd, 9);
  f.m_nCharaId = CmdParam(cmd, 10);
  f.m_bByVar = CmdParam(cmd, 11);
  f.m_nVarIndex = CmdParam(cmd, 12);
  f.m_nVarValue = CmdParam(cmd, 13);
  f.m_nCompare = CmdParam(cmd, 14);
  // This gives null for a faction index outside the list, or when no stage is running, so each
  // search below simply finds nothing.
  auto group = [&](int k) -> const std::list<cChara*>* {
    if (!s || k < 0 || k >= s->m_vecGroupChara.GetSize()) return nullptr;
    return &s->m_vecGroupChara[static_cast<size_t>(k)];
  };
  cChara* found = nullptr;
  // All nearness is measured between screen centres.
  const double cx = c.ScreenCentreX(), cy = c.ScreenCentreY();
  switch (whom) {
    case 0: found = FirstHero(); break;
    case 1: found = &c; break;
    case 2:
      if (!all) {
        if (const auto* g = group(faction)) found = SearchNearest(cx, cy, *g, range, f);
      } else {
        // Squared distances are enough to compare. The first hit is taken whatever best holds, and
        // on a tie the lower faction index stays.
        double best = 0;
        for (int k = 0; k < kFactionCount; ++k) {
          const auto* g = group(k);
          cChara* n = g ? SearchNearest(cx, cy, *g, range, f) : nullptr;
          if (!n) continue;
          const double dx = n->ScreenCentreX() - cx, dy = n->ScreenCentreY() - cy;
          const double dist = dx * dx + dy * dy;
          if (!found || dist < best) {
            found = n;
            best = dist;
          }
        }
      }
      break;
    case 3:
      // This scans one faction, or all of them when p3 is set, and stops at the first match.
      for (int k = all ? 0 : faction; k < (all ? kFactionCount : faction + 1) && !found; ++k)
        if (const auto* g = group(k)) found = FindFirst(*g, f);
      break;
    case 4: found = c.m_lpParent; break;
    case 5:
      // The scan runs from the end of the list, so the last matching referrer wins.
      for (int i = c.m_vReferrers.GetSize() - 1; i >= 0 && !found; --i)
        if (c.m_vReferrers[static_cast<size_t>(i)].m_nSlot == kParentSlot) found = c.m_vReferrers[static_cast<size_t>(i)].m_lpChara;
      break;
    case 6: found = FindReferrer(c, kParentSlot, all ? -1 : faction, f); break;
    // Codes 7 to 10 copy the character's own target slots 0 to 3.
    case 7: case 8: case 9: case 10: found = c.Target(whom - 7); break;
    default: break;
  }
  // The old occupant is kept so that p16 can report whether the slot changed.
  const cChara* before = c.Target(slot);
  const int ifNone = CmdParam(cmd, 15);
  if (ifNone == 0) SetTarget(c, slot, found, 1);
  else if (ifNone == 1) SetTarget(c, slot, found, 0);
  if (CmdParam(cmd, 16)) {
    if (cFlowVars* v = s ? s->m_lpCurFlowVars : nullptr) {
      // A reads 1 when the slot now holds a character and 2 when it is empty; B reads 1 when the
      // occupant changed and 2 when it did not.
      v->m_nA = c.Target(slot) ? 1 : 2;
      v->m_nB = c.Target(slot) != before ? 1 : 2;
    }
  }
  return 0;
}

// ---- status 2 -----------------------------------------------------------------------

int ExecStatus2(cChara& c, const cEdCmd& cmd) {
  // The result is 1, or 2 when the named target is missing or a flying change is refused. p5 also
  // writes it to flow variable A.
  cStageState* s = g_lpStageState;
  const int whose = CmdParam(cmd, 0), which = CmdParam(cmd, 1), value = CmdParam(cmd, 2);
  int result = 1;
  // The global speed is stored even without a stage. Any other system value changes nothing and
  // still yields 1.
  if (whose == kSubjectSystem) {
    if (which == 0) {
      g_nScrollSpeedX = value;
      if (s) s->m_AxisX.SetAutoScroll(g_bAutoScrollX, value);
    } else if (which == 1) {
      g_nScrollSpeedY = value;
      if (s) s->m_AxisY.SetAutoScroll(g_bAutoScrollY, value);
    }
  } else {
    // Values 1 to 4 name target slots 0 to 3; any other value acts on the running character.
    cChara* t = whose >= 1 && whose <= 4 ? c.Target(whose - 1) : &c;
    if (!t) {
      result = 2;
    } else {
      switch (which) {
        case 0:
          // A character with non-zero control vanishes; one with control 0 has its HP set to 0
          // instead. A defeat check is requested only when the removed character is not the one
          // acting.
          if (t->m_nControl != 0) t->m_bVanished = 1;
          else t->m_nHP = 0;
          if (t != &c && s) s->m_bCheckDefeat = 1;
          break;
        // The value keeps only its low byte, so 257 stores 1.
        case 1: t->m_Def.m_bTransparent = static_cast<std::uint8_t>(value); break;
        case 2: t->m_Def.m_bFixedDir = static_cast<std::uint8_t>(value); break;
        case 4: t->m_Def.m_nInvincible = static_cast<std::uint8_t>(value); break;
        case 3:
          // A character with non-zero control is refused. For control 0 the change goes to the
          // first hero, which is not necessarily t, and with no hero the result stays 1.
          if (t->m_nControl != 0) {
            result = 2;
          } else if (cHero* hero = FirstHero()) {
            // The hero's flying change: its ranges for the new mode (kept at
            // its giant size), p[3] saves the position, p[4] puts the hero
            // back there if the change squeezes it between blocks.
            hero->SetFlying(value, 1, CmdParam(cmd, 3), CmdParam(cmd, 4));
          }
          break;
        case 5: {
          // SetScale receives both the old and the new size, and the new size is stored only
          // afterwards.
          const int old = t->m_Def.m_nGiant;
          t->SetScale(value, old, 0);
          t->m_Def.m_nGiant = static_cast<std::uint8_t>(value);
          // The hero's displayed ranges take their new sizes and order.
          if (t->m_nControl == 0)
            if (cHero* hero = FirstHero()) hero->BuildRangeDisplay();
          break;
        }
        // Both the stored definition and the live flag change, so the sync holds now and stays
        // with the definition.
        case 6:
          t->m_Def.m_bScrollSync = static_cast<std::uint8_t>(value);
          t->m_bAutoScrollSync = value;
          break;
        default: break;
      }
    }
  }
  if (CmdParam(cmd, 5)) WriteResultA(result);
  return result;
}

// ---- vanish -------------------------------------------------------------------------

namespace {

// Removes a character the same way as status 2's case 0.
void RemoveChara(cChara& t, const cChara& actor) {
  if (t.m_nControl != 0) t.m_bVanished = 1;
  else t.m_nHP = 0;
  if (&t != &actor && g_lpStageState) g_lpStageState->m_bCheckDefeat = 1;
}

// Removes a shot: while the play scene goes through its shots it is only
// flagged (no longer present); otherwise it leaves its faction list and the
// shot list.
void RemoveShot(cShot* shot) {
  // Without a stage, or during collision handling, the shot is only flagged and stays in every
  // list.
  cStageState* s = g_lpStageState;
  if (!s || s->m_bInCollision) {
    shot->m_bPresent = 0;
    shot->m_bRemoved = 1;
    return;
  }
  // The shot's faction is not known here, so every faction list is cleaned. Erasing from m_lstShot
  // comes last, after no faction list holds the pointer.
  for (auto& g : s->m_vecGroupShot) g.remove(shot);
  for (auto it = s->m_lstShot.begin(); it != s->m_lstShot.end(); ++it)
    if (&*it == shot) {
      s->m_lstShot.erase(it);
      return;
    }
}

// Only owner links count. The shots are gathered first so that removal runs over a separate list
// rather than over m_vShotLinks.
void RemoveOwnShots(cChara& c) {
  cVector<cShot*> shots;
  for (const cShotLink& l : c.m_vShotLinks)
    if (l.m_nRole == kShotRoleOwner) shots.push_back(l.m_lpShot);
  for (cShot* shot : shots) RemoveShot(shot);
}

// The present children (referrers through the parent slot) of a character.
cVector<cChara*> Children(const cChara& c) {
  cVector<cChara*> out;
  for (const cReferrer& r : c.m_vReferrers)
    if (r.m_nSlot == kParentSlot && r.m_lpChara && r.m_lpChara->m_bPresent) out.push_back(r.m_lpChara);
  return out;
}

// Both counts are 0 without a stage. A character counts only while present, not vanished and with
// HP above 0, so a character removed through HP 0 drops out.
void CountPresent(int* charas, int* shots) {
  *charas = *shots = 0;
  cStageState* s = g_lpStageState;
  if (!s) return;
  for (const auto& g : s->m_vecGroupChara)
    for (const cChara* c : g) *charas += (c->m_bPresent && !c->m_bVanished && c->m_nHP > 0) ? 1 : 0;
  for (const auto& g : s->m_vecGroupShot)
    for (const cShot* shot : g) *shots += shot->m_bPresent ? 1 : 0;
}

}  // namespace

// Always returns 0. p0: 0 removes characters of faction p1, 1 removes shots of faction p1, 2
// removes descendants, 3 removes own shots, 4 removes own shots plus descendants and their shots,
// and 5 removes descendants and their shots. p2 = 1 takes all of a faction, otherwise only what is
// on screen.
int ExecVanish(cChara& c, const cEdCmd& cmd) {
  cStageState* s = g_lpStageState;
  const int what = CmdParam(cmd, 0), faction = CmdParam(cmd, 1), range = CmdParam(cmd, 2);
  const bool count = CmdParam(cmd, 3) != 0;
  int charasBefore = 0, shotsBefore = 0;
  if (count) CountPresent(&charasBefore, &shotsBefore);
  if (what == 0 && s && faction >= 0 && faction < s->m_vecGroupChara.GetSize()) {
    cVector<cChara*> chosen;
    for (cChara* t : s->m_vecGroupChara[static_cast<size_t>(faction)])
      if (t->m_bPresent && (range == 1 || t->IsOnScreen())) chosen.push_back(t);
    for (cChara* t : chosen) RemoveChara(*t, c);
  } else if (what == 1 && s && faction >= 0 && faction < s->m_vecGroupShot.GetSize()) {
    // Picks are made before any removal because RemoveShot erases from the very faction list being
    // scanned.
    cVector<cShot*> chosen;
    for (cShot* shot : s->m_vecGroupShot[static_cast<size_t>(faction)])
      if (shot->m_bPresent && (range == 1 || shot->IsOnScreen())) chosen.push_back(shot);
    for (cShot* shot : chosen) RemoveShot(shot);
  } else if (what >= 2 && what <= 5) {
    if (what == 3 || what == 4) RemoveOwnShots(c);
    if (what != 3) {
      // Depth first, at most 1000 levels; a child goes after its own children.
      std::function<void(cChara&, int)> walk = [&](cChara& parent, int depth) {
        // Recursion ends at depth 1000, so even a loop of parent links terminates.
        if (depth >= 1000) return;
        for (cChara* child : Children(parent)) {
          // Descendants go first, so a child is removed only after its whole subtree.
          walk(*child, depth + 1);
          if (what != 2) RemoveOwnShots(*child);
          RemoveChara(*child, c);
        }
      };
      walk(c, 0);
    }
  }
  if (count) {
    int charasAfter = 0, shotsAfter = 0;
    CountPresent(&charasAfter, &shotsAfter);
    if (cFlowVars* v = s ? s->m_lpCurFlowVars : nullptr) {
      // A and B hold how many characters and shots left the counts. For example, 10 before and 7
      // after gives A = 3.
      v->m_nA = charasBefore - charasAfter;
      v->m_nB = shotsBefore - shotsAfter;
    }
  }
  return 0;
}

// ---- item get -----------------------------------------------------------------------

int ExecGetItem(cChara&, const cEdCmd& cmd) {
  // Returns 0 without a hero or for a bad index, 1 when GiveItem reports a clear, 2 when the
  // hero's HP is 0 or below afterwards, and 0 otherwise.
  cStageState* s = g_lpStageState;
  cHero* hero = FirstHero();
  if (!hero) return 0;
  const int palette = CmdParam(cmd, 0), index = CmdParam(cmd, 1);
  cVector<cEdItem>* items = palette == 0 ? &g_CommonPalette.m_vItem : (palette == 1 ? &StagePaletteItems() : nullptr);
  // A palette other than the common or the stage palette names no item.
  if (!items || index < 0 || index >= items->GetSize()) return 0;
  // The item is copied, so the palette entry itself is never handed to GiveItem.
  cEdItem item = (*items)[static_cast<size_t>(index)];
  const int cleared = s ? s->GiveItem(&item, hero) : 0;
  const int result = cleared ? 1 : (hero->m_nHP <= 0 ? 2 : 0);
  // The hero's result is the step's stage-end request, replacing one made
  // earlier in the step.
  if (s) s->m_nStageEndRequest = result;
  return result;
}

// The character conditions of flows and appearance conditions: "ステータス条件2"
// (a setting of a character or the stage's auto-scroll), "ステータス条件3"
// (facing, footing, visibility, existence) and "距離条件" (is the other
// character within a range of this one), with the range display drawn as a
// design aid.
#include "runtime/chara_cond.h"

#include <cmath>

#include "data/cond.h"
#include "data/flow.h"
#include "data/system.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/status_ops.h"

namespace {

// The subject of a condition: 0 the character itself, 1-4 its targets (null
// when the slot is empty).
const cChara* Subject(const cChara& self, int subject) {
  // Any subject other than 1-4, not only 0, falls through to the character itself. For 1-4 an
  // empty slot gives null, which both callers turn into 0.
  if (subject >= 1 && subject <= 4) return self.Target(subject - 1);
  return &self;
}

// Blink counter of the range display (0..31).
int g_nRangeBlink = 0;

}  // namespace

// The sums are made in 64 bits and only then passed through rt::Wrap32, so a large lo or hi cannot
// overflow midway. Example: p = 100, s = 32, lo = hi = 16 gives h = 16, c = 116, low 84, high 148.
// With lo = 0 and hi = 16 the range is 116..148, starting at the centre. With lo = hi = 0 and
// fromEdges set it is 100..132.
void RangeEdges(int p, int s, int lo, int hi, int fromEdges, int* low, int* high) {
  // Integer halving: an odd size such as 33 gives h = 16, so c + h stops one pixel short of p + s.
  const long long h = s / 2;
  const long long c = static_cast<long long>(p) + h;
  long long l = lo != 0 ? c - h - lo : c;
  long long u = hi != 0 ? c + h + hi : c;
  // Without fromEdges, lo = hi = 0 leaves low = high = c, a single point at the centre.
  if (lo == 0 && hi == 0 && fromEdges) {
    l = c - h;
    u = c + h;
  }
  *low = rt::Wrap32(l);
  *high = rt::Wrap32(u);
}

// The test is an inclusive overlap of [low, high] with the other's span narrowed by the margin at
// both ends. Example: low 84, high 148, other 150..182, margin 4 gives 154 > 148, so false; with
// otherLow 140 it is true.
bool InRange(int p, int s, int otherLow, int otherHigh, int margin, int lo, int hi, int fromEdges, int vertical,
             const cChara* other) {
  int low = 0, high = 0;
  RangeEdges(p, s, lo, hi, fromEdges, &low, &high);
  long long first = static_cast<long long>(otherHigh) - margin;
  // Example: a hit height truncating to 31, offset 0 and graphic height 32 give 31 + 0 + 1 >= 32.
  // The bottom end then keeps otherHigh, and only the top is narrowed by the margin.
  if (vertical && other && !g_System.m_bCompat732) {
    const long long hitH = rt::TruncToInt(other->m_rcHit.m_dBottom - other->m_rcHit.m_dTop);
    if (hitH + other->m_nOffsetY + 1 >= other->m_nGraphicH) first = otherHigh;
  }
  return low <= first && static_cast<long long>(otherLow) + margin <= high;
}

// The condition's m_nVarIndex is used directly as the compared value, and Compare applies
// m_nCompare to the pair. For the system subject only items 0 and 1 exist; any other item answers
// 0.
int cChara::CheckStatus2(const cCond& cond) const {
  const int value = cond.m_nVarIndex;
  if (cond.m_nSubject == kSubjectSystem) {
    if (cond.m_nItem == 0) return Compare(g_bAutoScrollX, value, cond.m_nCompare) ? 1 : 0;
    if (cond.m_nItem == 1) return Compare(g_bAutoScrollY, value, cond.m_nCompare) ? 1 : 0;
    return 0;
  }
  const cChara* c = Subject(*this, cond.m_nSubject);
  if (!c) return 0;
  int status = 0;
  switch (cond.m_nItem) {
    // Only the low byte of the transparency setting takes part in the comparison.
    case 1: status = static_cast<std::uint8_t>(c->m_Def.m_bTransparent); break;
    case 2: status = c->m_Def.m_bFixedDir; break;
    case 3: status = c->m_Def.m_nFlying; break;
    case 4: status = c->m_Def.m_nInvincible; break;
    case 5: status = c->m_Def.m_nGiant; break;
    case 6: status = c->m_Def.m_bScrollSync; break;
    default: return 0;  // 0 "消滅" is never true here
  }
  return Compare(status, value, cond.m_nCompare) ? 1 : 0;
}

// Unlike the other items, existence (item 4) reaches the inversion even for an empty slot, so with
// m_nCompare 1 a missing target answers 1. For subjects outside 1-4, existence is always true, or
// 0 when inverted.
int cChara::CheckStatus3(const cCond& cond) const {
  bool answer = false;
  const int subject = cond.m_nSubject;
  if (cond.m_nItem == 4) {
    if (subject >= 1 && subject <= 4) {
      const cChara* t = Target(subject - 1);
      answer = t && !t->m_bDead;
    } else {
      answer = true;
    }
  } else {
    const cChara* c = Subject(*this, subject);
    // An empty target answers false whatever the truth setting.
    if (!c) return 0;
    switch (cond.m_nItem) {
      case 0: answer = !c->m_bFaceRight; break;
      case 1: answer = c->m_bFaceRight != 0; break;
      // Footing: flying never stands and riding a character always does. Otherwise the character
      // stands unless it has jumped or is in the air.
      case 2:
        if (c->m_bFlying) answer = false;
        else if (c->m_bRiding) answer = true;
        else answer = !(c->m_bJumped || c->m_bInAir);
        break;
      // A character with m_nControl 0 recomputes whether it is on screen; any other uses the
      // stored flag.
      case 3: answer = c->m_nControl == 0 ? c->IsOnScreen() != 0 : c->m_bOnScreen != 0; break;
      // Items 5 and up, and negative items, answer false, which the inversion below turns into 1.
      default: answer = false; break;
    }
  }
  // Only m_nCompare 1 inverts; every other value keeps the answer.
  if (cond.m_nCompare == 1) answer = !answer;
  return answer ? 1 : 0;
}

// Unlike the status conditions, subject 0 here is the first hero rather than the character itself,
// and subjects outside 0-4 find no other.
int cChara::CheckDistance(const cCond& cond) {
  // The range in pixels is m_nValue times 16 plus m_nRightVarIndex; for example, 3 and 5 give 53.
  const long long r64 = static_cast<long long>(cond.m_nValue) * 16 + cond.m_nRightVarIndex;
  const int r = rt::Wrap32(r64);
  cChara* other = cond.m_nSubject == 0 ? static_cast<cChara*>(FirstHero())
                                       : (cond.m_nSubject <= 4 ? Target(cond.m_nSubject - 1) : nullptr);
  // With no other character the answer is 0, even for an inverted test.
  if (!other) return 0;
  UpdateScreenRect();
  // The old rule of warps while scrolling measured against the other's
  // screen rectangle as last drawn; replays recorded under it keep it.
  if (!g_System.m_bCompat781 && !PlayingReplayUpTo(781)) other->UpdateScreenRect();
  bool within = false;
  const cScreenRect& me = m_rcScreen;
  const cScreenRect& o = other->m_rcScreen;
  const bool right = m_bFaceRight != 0;
  switch (cond.m_nAxis) {
    // Axes 0-2 compare horizontal screen spans, using the other's m_nOffsetX as margin; axes 3-5
    // compare vertical spans with m_nOffsetY. Axes 0 and 3 extend r past both edges. Axes 1 and 4
    // start at the centre and extend r past the high edge when facing right, or past the low edge
    // when facing left; axes 2 and 5 do the reverse.
    case 0: within = InRange(me.m_nLeft, m_nGraphicW, o.m_nLeft, o.m_nRight, other->m_nOffsetX, r, r, 1, 0, other); break;
    case 1:
      within = InRange(me.m_nLeft, m_nGraphicW, o.m_nLeft, o.m_nRight, other->m_nOffsetX, right ? 0 : r, right ? r : 0, 0,
                       0, other);
      break;
    case 2:
      within = InRange(me.m_nLeft, m_nGraphicW, o.m_nLeft, o.m_nRight, other->m_nOffsetX, right ? r : 0, right ? 0 : r, 0,
                       0, other);
      break;
    case 3: within = InRange(me.m_nTop, m_nGraphicH, o.m_nTop, o.m_nBottom, other->m_nOffsetY, r, r, 1, 1, other); break;
    case 4:
      within = InRange(me.m_nTop, m_nGraphicH, o.m_nTop, o.m_nBottom, other->m_nOffsetY, right ? 0 : r, right ? r : 0, 0,
                       1, other);
      break;
    case 5:
      within = InRange(me.m_nTop, m_nGraphicH, o.m_nTop, o.m_nBottom, other->m_nOffsetY, right ? r : 0, right ? 0 : r, 0,
                       1, other);
      break;
    case 6: {
      // Axis 6 measures between hit-box centres, halving sizes as integers. For example, dx 30 and
      // dy 40 give 50, which is inside at r = 53 and also at r = 50, since the bound is inclusive.
      const double dx = (m_rcHit.m_dLeft + m_nHitW / 2) - (other->m_rcHit.m_dLeft + other->m_nHitW / 2);
      const double dy = (m_rcHit.m_dTop + m_nHitH / 2) - (other->m_rcHit.m_dTop + other->m_nHitH / 2);
      within = static_cast<double>(r) >= std::sqrt(dx * dx + dy * dy);
      break;
    }
    default: break;
  }
  // Compare 0 keeps the result and any other value inverts it, so an unknown axis, which leaves
  // within false, answers 1 when inverted.
  return (cond.m_nCompare == 0 ? within : !within) ? 1 : 0;
}

// ---- the range display --------------------------------------------------------------

namespace {
// Range colours: one ramp of the display palette per colour (eight colours),
// four shades a ramp, stepped by the blink counter.
constexpr int kRangePaletteBase = 17;
// Colour index = 17 + (item mod 8) × 11 + shade × 2; for example, item 10 with shade 3 gives 17 +
// 22 + 6 = 45.
constexpr int kRangeRampSteps = 11;
// When this holds, the blink counter is not advanced and the shade stays 0.
bool Is8BitBlinkFrozen() { return g_nBpp == 8 && g_System.m_bColourAnime256; }
}  // namespace

void cChara::DrawConditionRange(DDSURFACEDATA* dst, const cCond& cond, int counter) {
  if (cond.m_nKind != kCondDistance) return;
  // m_nLeftSource chooses the display: 0 off, 2 only during test play, any other value always. A
  // character that is not present draws only when m_nRightSource is set, after refreshing its
  // screen rectangle. A transparent one draws only when m_nRightSubject is set.
  const int show = cond.m_nLeftSource;
  if (show == 0 || (show == 2 && !g_bTestPlay)) return;
  if (!m_bPresent) {
    if (!cond.m_nRightSource) return;
    UpdateScreenRect();
  }
  if (m_Def.m_bTransparent && !cond.m_nRightSubject) return;
  // The shade changes every 8 counts: counter 20 gives (20 / 8) & 3 = 2, so the 0..31 counter
  // passes through all four shades once.
  const int shade = Is8BitBlinkFrozen() ? 0 : (counter / 8) & 3;
  const DWORD colour = static_cast<DWORD>(kRangePaletteBase + (cond.m_nItem % 8) * kRangeRampSteps + shade * 2);
  // The same range and RangeEdges arguments as CheckDistance, drawn without the other's margin.
  const int r = rt::Wrap32(static_cast<long long>(cond.m_nValue) * 16 + cond.m_nRightVarIndex);
  const bool right = m_bFaceRight != 0;
  int low = 0, high = 0;
  switch (cond.m_nAxis) {
    case 0: RangeEdges(m_rcScreen.m_nLeft, m_nGraphicW, r, r, 1, &low, &high); break;
    case 1: RangeEdges(m_rcScreen.m_nLeft, m_nGraphicW, right ? 0 : r, right ? r : 0, 0, &low, &high); break;
    case 2: RangeEdges(m_rcScreen.m_nLeft, m_nGraphicW, right ? r : 0, right ? 0 : r, 0, &low, &high); break;
    case 3: RangeEdges(m_rcScreen.m_nTop, m_nGraphicH, r, r, 1, &low, &high); break;
    case 4: RangeEdges(m_rcScreen.m_nTop, m_nGraphicH, right ? 0 : r, right ? r : 0, 0, &low, &high); break;
    case 5: RangeEdges(m_rcScreen.m_nTop, m_nGraphicH, right ? r : 0, right ? 0 : r, 0, &low, &high); break;
    case 6:
      // The circle is centred on the screen graphic, while the test measures from the hit-box
      // centre.
      DDDrawCircle(dst, m_rcScreen.m_nLeft + m_nGraphicW / 2, m_rcScreen.m_nTop + m_nGraphicH / 2, r, colour);
      return;
    default: return;
  }
  // Each edge is a one-pixel line across a 640 by 480 area. Axes 0-2 draw vertical lines at low
  // and high x; the others draw horizontal lines at low and high y.
  if (cond.m_nAxis <= 2) {
    DDFillRect(dst, low, 0, 1, 480, colour);
    DDFillRect(dst, high, 0, 1, 480, colour);
  } else {
    DDFillRect(dst, 0, low, 640, 1, colour);
    DDFillRect(dst, 0, high, 640, 1, colour);
  }
}

// The first pass also looks at dead and off-screen characters. The blink counter advances once per
// call, wrapping from 31 to 0, only when some stage character has a displayed distance condition.
void cChara::DrawConditionRanges(DDSURFACEDATA* dst) {
  bool any = false;
  for (cStageChara& c : g_lstStageChara) {
    for (const cCond& k : c.m_Def.m_vCond) any = any || (k.m_nKind == kCondDistance && k.m_nLeftSource != 0);
    for (const cEdFlow& f : c.m_Def.m_vFlow)
      for (const cCond& k : f.m_vCond) any = any || (k.m_nKind == kCondDistance && k.m_nLeftSource != 0);
  }
  if (!any) return;
  if (!Is8BitBlinkFrozen()) g_nRangeBlink = (g_nRangeBlink + 1) & 31;
  for (cStageChara& c : g_lstStageChara) {
    // Only living, on-screen characters draw. Latched appearance conditions stop drawing once the
    // character has appeared, and so do the conditions of each latched flow.
    if (c.m_bDead || !c.m_bOnScreen) continue;
    if (!(c.m_Def.m_bCondLatch && c.m_bAppeared))
      for (const cCond& k : c.m_Def.m_vCond)
        if (k.m_nKind == kCondDistance) c.DrawConditionRange(dst, k, g_nRangeBlink);
    for (const cEdFlow& f : c.m_Def.m_vFlow) {
      if (f.m_bCondLatch && c.m_bAppeared) continue;
      for (const cCond& k : f.m_vCond)
        if (k.m_nKind == kCondDistance) c.DrawConditionRange(dst, k, g_nRangeBlink);
    }
  }
}

// Characters against block characters (stage characters that behave as
// moving blocks): standing and riding on them, being pushed aside, pressed
// down or squeezed, and being carried along by the one ridden.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/system.h"
#include "play/play_scene.h"

namespace {

struct Penetration {
  double x = 0, y = 0;
};

// How far two rectangles reach into each other on each axis (0, 0 when they
// do not meet; edges inclusive).
Penetration Penetrate(const cHitRect& a, const cHitRect& k) {
  Penetration p;
  if (!a.Overlaps(k)) return p;
  p.x = k.m_dLeft <= a.m_dLeft ? k.m_dRight - a.m_dLeft + 1 : a.m_dRight - k.m_dLeft + 1;
  p.y = k.m_dTop <= a.m_dTop ? k.m_dBottom - a.m_dTop + 1 : a.m_dBottom - k.m_dTop + 1;
  return p;
}

bool IsOtherBlockChara(const cStageChara& k, const cChara& self) {
  return k.m_Def.m_bBlock && k.m_bPresent && !k.m_bDead && static_cast<const cChara*>(&k) != &self;
}

bool PassesBlockCharas(const cChara& c) { return c.m_bFlying && c.m_nBlockHitMode == 0; }

// The block characters a character can meet, in list order.  Nothing a
// contact test does while it runs adds, removes, hides or ends a stage
// character (the triggers it fires only start flows), so one gathering
// serves all the walks of one test.
using BlockCharas = std::vector<cStageChara*>;

bool Contains(const cHitRect& r, double x, double y) {
  return x >= r.m_dLeft && x <= r.m_dRight && y >= r.m_dTop && y <= r.m_dBottom;
}

void SetLeft(cChara& c, double left) {
  c.m_rcHit.m_dLeft = left;
  c.OnMovedX();
}

void SetTop(cChara& c, double top) {
  c.m_rcHit.m_dTop = top;
  c.OnMovedY();
}

// The jump ends as a block above ends it.
void EndJump(cChara& c) {
  c.m_bJumped = 1;
  c.m_bHeadHit = 1;
}

void ClearHeroFloorMark(const cChara& c) {
  if (c.m_nControl != 0) return;
  if (cHero* hero = FirstHero()) hero->m_bFloorMark = 0;
}

// A candidate position with the block character that gave it.
struct Candidate {
  bool found = false;
  double value = 0;
  int id = 0;
  double speed = 0;
  cStageChara* chara = nullptr;
  // Replaced only by a strictly better value; true when it was taken.
  bool Offer(double v, bool larger, const cStageChara& k, double sp) {
    if (found && !(larger ? v > value : v < value)) return false;
    found = true;
    value = v;
    id = k.m_nObjectNo;
    speed = sp;
    chara = const_cast<cStageChara*>(&k);
    return true;
  }
};

// The walks over the block characters a character can meet (`ks`, see
// GatherBlockCharas); the scene's members of the same names gather them.

bool TouchesAny(const BlockCharas& ks, const cChara& chara, const cHitRect& rect, int excludeId) {
  for (const cStageChara* k : ks) {
    if (k->m_nObjectNo == chara.m_nObjectNo || k->m_nObjectNo == excludeId) continue;
    if (k->m_rcHit.Overlaps(rect)) return true;
  }
  return false;
}

// The strip of 5 rows under the character's feet.
cHitRect StripBelow(const cChara& chara) {
  return cHitRect{chara.m_rcHit.m_dLeft, chara.m_rcHit.m_dBottom, chara.m_rcHit.m_dRight, chara.m_rcHit.m_dBottom + 5};
}

bool StillOnRidden(const BlockCharas& ks, const cChara& chara) {
  const cHitRect strip = StripBelow(chara);
  for (const cStageChara* k : ks)
    if (k->m_nObjectNo == chara.m_nRideCharaNo && k->m_rcHit.Overlaps(strip)) return true;
  return false;
}

cStageChara* FirstBelow(const BlockCharas& ks, const cChara& chara) {
  const cHitRect strip = StripBelow(chara);
  for (cStageChara* k : ks)
    if (k->m_rcHit.Overlaps(strip)) return k;
  return nullptr;
}

bool Crushed(const BlockCharas& ks, const cChara& chara, const cHitRect& start) {
  const double cut = g_System.m_bCompat911 ? 0 : 1;
  auto corners = [&](const cHitRect& r, double* xs, double* ys) {
    xs[0] = r.m_dLeft, ys[0] = r.m_dTop;
    xs[1] = r.m_dRight - cut, ys[1] = r.m_dTop;
    xs[2] = r.m_dLeft, ys[2] = r.m_dBottom - 1;
    xs[3] = r.m_dRight - cut, ys[3] = r.m_dBottom - 1;
  };
  double nx[4], ny[4], sx[4], sy[4];
  corners(chara.m_rcHit, nx, ny);
  corners(start, sx, sy);
  for (int i = 0; i < 4; ++i) {
    bool held = false;
    for (const cStageChara* k : ks) {
      if (Contains(k->m_rcHit, nx[i], ny[i]) || Contains(k->m_rcHit, sx[i], sy[i])) {
        held = true;
        break;
      }
    }
    if (!held) return false;
  }
  return true;
}

void PushOut(const BlockCharas& ks, cChara& chara, int vertical) {
  Candidate first, second;  // left (top) and right (bottom)
  for (cStageChara* kp : ks) {
    cStageChara& k = *kp;
    if (!k.m_rcHit.Overlaps(chara.m_rcHit)) continue;
    const cHitRect& r = chara.m_rcHit;
    if (!vertical) {
      if (k.HitTest(r.m_dLeft, r.m_dTop + 1, r.m_dLeft, r.m_dBottom - 1)) {
        chara.TouchBlockCharaLeft(k);
        first.Offer(k.m_rcHit.m_dRight + 1, true, k, k.m_dSpeedX);
      }
      if (k.HitTest(r.m_dRight, r.m_dTop, r.m_dRight, r.m_dBottom)) {
        chara.TouchBlockCharaRight(k);
        second.Offer(k.m_rcHit.m_dLeft - chara.m_nHitW, false, k, k.m_dSpeedX);
      }
    } else {
      if (k.HitTest(r.m_dLeft + 1, r.m_dTop, r.m_dRight - 1, r.m_dTop)) {
        chara.TouchBlockCharaTop(k);
        first.Offer(k.m_rcHit.m_dBottom + 1, true, k, k.m_dSpeedY);
      }
      if (k.HitTest(r.m_dLeft, r.m_dBottom, r.m_dRight, r.m_dBottom)) {
        chara.TouchBlockCharaBottom(k);
        second.Offer(k.m_rcHit.m_dTop - chara.m_nHitH, false, k, k.m_dSpeedY);
      }
    }
  }
  for (const Candidate* c : {&first, &second}) {
    if (!c->found) continue;
    if (!vertical) {
      if (!(chara.m_bRiding && c->id == chara.m_nRideCharaNo)) chara.m_bLeftBlockChara = 1;
      SetLeft(chara, c->value);
    } else {
      SetTop(chara, c->value);
    }
  }
}

}  // namespace

void cPlayScene::GatherBlockCharas(const cChara& self, BlockCharas& out) const {
  // The index of block characters is built anew only when a stage character
  // came or went or took a new definition since it was built; being present
  // and being dead change from step to step and are tested here.  So every
  // character's test costs the block characters, not the whole crowd.
  if (m_nBlockCharaIndexAt != g_nStageCharaChanges || m_nBlockCharaIndexOf != g_lstStageChara.size()) {
    m_vecBlockCharaIndex.clear();
    for (cStageChara& k : g_lstStageChara)
      if (k.m_Def.m_bBlock) m_vecBlockCharaIndex.push_back(&k);
    m_nBlockCharaIndexAt = g_nStageCharaChanges;
    m_nBlockCharaIndexOf = g_lstStageChara.size();
  }
  out.clear();
  for (cStageChara* k : m_vecBlockCharaIndex)
    if (IsOtherBlockChara(*k, self)) out.push_back(k);
}

int cPlayScene::TouchesBlockChara(const cChara& chara, int excludeId) const {
  return TouchesBlockCharaRect(chara, chara.m_rcHit, excludeId);
}

int cPlayScene::TouchesBlockCharaRect(const cChara& chara, const cHitRect& rect, int excludeId) const {
  if (PassesBlockCharas(chara)) return 0;
  BlockCharas ks;
  GatherBlockCharas(chara, ks);
  return TouchesAny(ks, chara, rect, excludeId) ? 1 : 0;
}

int cPlayScene::StillOnRiddenChara(const cChara& chara) const {
  BlockCharas ks;
  GatherBlockCharas(chara, ks);
  return StillOnRidden(ks, chara) ? 1 : 0;
}

cStageChara* cPlayScene::FindBlockCharaBelow(const cChara& chara) const {
  BlockCharas ks;
  GatherBlockCharas(chara, ks);
  return FirstBelow(ks, chara);
}

int cPlayScene::CheckCrush(const cChara& chara, const cHitRect& start) const {
  if (PassesBlockCharas(chara)) return 0;
  BlockCharas ks;
  GatherBlockCharas(chara, ks);
  return Crushed(ks, chara, start) ? 1 : 0;
}

void cPlayScene::PushOutOfBlockCharas(cChara& chara, int vertical) {
  BlockCharas ks;
  GatherBlockCharas(chara, ks);
  PushOut(ks, chara, vertical);
}

int cPlayScene::FollowRiddenBlockChara(cChara& chara) {
  if (chara.m_bFlying) return 0;
  cStageChara* ridden = nullptr;
  for (cStageChara& k : g_lstStageChara)
    if (k.m_nObjectNo == chara.m_nRideCharaNo && static_cast<cChara*>(&k) != &chara) ridden = &k;
  if (!ridden) return 0;
  chara.m_dSpeedX += ridden->m_rcHit.m_dLeft - chara.m_rcRideChara.m_dLeft;
  if (ridden->m_bFlying || ridden->m_bInAir || !g_System.m_bCompat844Carry)
    chara.m_dSpeedY = ridden->m_rcHit.m_dTop - chara.m_rcRideChara.m_dTop;
  if (chara.m_nControl == 0) ridden->TriggerFlows(18, &chara, 0);
  ridden->TriggerFlows(19, &chara, 0);
  return 0;
}

namespace {

// One contact test of a character with the block characters, after the
// character's own moves and map collision; its steps in their order.  P is
// the character's position as the test begins; U its upper half, F its foot
// strip and B its body column, all taken from P.  The four candidates are the
// new left (cl, cr) and top (ct, cb) edges the contacts offer.
class cBlockCharaContact {
 public:
  cBlockCharaContact(cStageState& stage, cChara& chara, const BlockCharas& ks)
      : m_Stage(stage),
        m_Chara(chara),
        m_Ks(ks),
        m_dSteps(g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1),
        P(chara.m_rcHit),
        U{P.m_dLeft, P.m_dTop, P.m_dRight, P.m_dTop + chara.m_nHitH / 2},
        F{P.m_dLeft + 1, P.m_dBottom - chara.m_nHitH / 3, P.m_dRight - 1, P.m_dBottom},
        B{chara.m_BodyArea.m_rc.m_dLeft, P.m_dTop, chara.m_BodyArea.m_rc.m_dRight, P.m_dBottom} {}

  // A flying character (block modes 1 and 2): 2 when mode 2 meets a block
  // character, else 0 once it has been set beside what it meets.
  int Flying();
  // A walking character: the contacts with each block character it overlaps
  // offer the candidates.
  void GatherContacts();
  // Pressed down, squeezed, landed, then pushed aside.
  void Resolve();
  // Triggers 7 (hit a block character) and 8 (riding one).
  void FireTriggers();
  // Held from both sides or caught between block characters.
  bool Crushed() const;
  // Out of the map's blocks the contacts pushed it into.
  void LeaveMapBlocks();
  // Riding on, or getting off, the block character below.
  void KeepRiding();

 private:
  void OfferFloor(cStageChara& k);
  void SideContact(cStageChara& k, double bottom);
  void TakeUnder(bool touchTop);

  cStageState& m_Stage;
  cChara& m_Chara;
  const BlockCharas& m_Ks;
  const double m_dSteps;  // steps per frame
  const cHitRect P, U, F, B;
  Candidate cl, cr, ct, cb;
  bool m_bOverlapped = false;
  bool m_bLanded = false;
};

int cBlockCharaContact::Flying() {
  cChara& chara = m_Chara;
  for (cStageChara* kp : m_Ks) {
    cStageChara& k = *kp;
    if (!k.m_rcHit.Overlaps(chara.m_rcHit)) continue;
    m_bOverlapped = true;
    const cHitRect& r = chara.m_rcHit;
    const Penetration p = Penetrate(r, k.m_rcHit);
    if (p.x > p.y) {
      if (k.HitTest(r.m_dLeft + 1, r.m_dTop, r.m_dRight - 1, r.m_dTop)) {
        chara.TouchBlockCharaTop(k);
        ct.Offer(k.m_rcHit.m_dBottom + 1, true, k, k.m_dSpeedY);
      }
      if (k.HitTest(r.m_dLeft + 1, r.m_dBottom, r.m_dRight - 1, r.m_dBottom)) {
        chara.TouchBlockCharaBottom(k);
        cb.Offer(k.m_rcHit.m_dTop - chara.m_nHitH, false, k, k.m_dSpeedY);
      }
    } else {
      if (k.HitTest(r.m_dLeft, r.m_dTop + 1, r.m_dLeft, r.m_dBottom - 1)) {
        chara.TouchBlockCharaLeft(k);
        cl.Offer(k.m_rcHit.m_dRight + 1, true, k, k.m_dSpeedX);
      }
      if (k.HitTest(r.m_dRight, r.m_dTop + 1, r.m_dRight, r.m_dBottom - 1)) {
        chara.TouchBlockCharaRight(k);
        cr.Offer(k.m_rcHit.m_dLeft - chara.m_nHitW, false, k, k.m_dSpeedX);
      }
    }
  }
  if (m_bOverlapped) chara.FireTrigger(7);
  const bool any = cl.found || cr.found || ct.found || cb.found;
  if (chara.m_nBlockHitMode == 2) return any ? 2 : 0;
  struct Side {
    Candidate* c;
    bool horizontal;
    int sign;  // -1 left/top, +1 right/bottom
  } sides[] = {{&cl, true, -1}, {&cr, true, 1}, {&ct, false, -1}, {&cb, false, 1}};
  for (const Side& s : sides) {
    if (!s.c->found) continue;
    const double ownSpeed = s.horizontal ? chara.m_dSpeedX : chara.m_dSpeedY;
    if (s.horizontal) chara.m_dImpactX = 0;
    else chara.m_dImpactY = 0;
    // The block character does not push against the character.
    const bool free = s.sign < 0 ? (s.c->speed >= 0 || ownSpeed < 0) : (s.c->speed <= 0 || ownSpeed > 0);
    if (free) {
      if (s.horizontal) {
        chara.m_bLeftBlockChara = 1;
        SetLeft(chara, s.c->value);
      } else {
        SetTop(chara, s.c->value);
      }
    } else {
      if (s.horizontal) (s.sign < 0 ? chara.m_bTouchLeft : chara.m_bTouchRight) = 0;
      else (s.sign < 0 ? chara.m_bTouchTop : chara.m_bTouchBottom) = 0;
      PushOut(m_Ks, chara, s.horizontal ? 1 : 0);
    }
  }
  return 0;
}

// The floor candidate: the block character that gives it is the one ridden.
void cBlockCharaContact::OfferFloor(cStageChara& k) {
  if (!cb.Offer(k.m_rcHit.m_dTop - m_Chara.m_nHitH, false, k, k.m_dSpeedY)) return;
  m_Chara.m_nRideCharaNo = k.m_nObjectNo;
  m_Chara.m_rcRideChara = k.m_rcHit;
}

// A side contact tested with the edges down to `bottom`, the side the
// character moves towards first.
void cBlockCharaContact::SideContact(cStageChara& k, double bottom) {
  cChara& chara = m_Chara;
  const cHitRect& r = chara.m_rcHit;
  auto tryLeft = [&]() {
    if (!k.HitTest(r.m_dLeft, r.m_dTop, r.m_dLeft, bottom)) return false;
    chara.TouchBlockCharaLeft(k);
    cl.Offer(k.m_rcHit.m_dRight + 1.5, true, k, k.m_dSpeedX);
    return true;
  };
  auto tryRight = [&]() {
    if (!k.HitTest(r.m_dRight, r.m_dTop, r.m_dRight, bottom)) return false;
    chara.TouchBlockCharaRight(k);
    cr.Offer(k.m_rcHit.m_dLeft - chara.m_nHitW - 0.5, false, k, k.m_dSpeedX);
    return true;
  };
  if (chara.m_dSpeedX < 0) {
    if (!tryLeft()) tryRight();
  } else {
    if (!tryRight()) tryLeft();
  }
}

void cBlockCharaContact::GatherContacts() {
  cChara& chara = m_Chara;
  const double n = m_dSteps;
  const cHitRect& body = chara.m_BodyArea.m_rc;
  const bool compat837 = g_System.m_bCompat837 != 0;
  for (cStageChara* kp : m_Ks) {
    cStageChara& k = *kp;
    if (!k.m_rcHit.Overlaps(chara.m_rcHit)) continue;
    m_bOverlapped = true;
    const cHitRect& kb = k.m_BodyArea.m_rc;
    if (k.m_rcHit.Overlaps(U)) {
      const Penetration pU = Penetrate(U, k.m_rcHit);
      const Penetration pB = Penetrate(body, k.m_rcHit);
      const Penetration pBB = Penetrate(B, kb);
      if (chara.m_dSpeedY > 2 / n && pBB.x != 0 && body.m_dTop < kb.m_dTop &&
          (compat837 || body.m_dBottom < kb.m_dBottom)) {
        if (k.m_dSpeedY < 0) chara.TouchBlockCharaBottom(k);
        OfferFloor(k);
      } else if ((pU.x - pU.y > 0.4 / n && chara.m_rcHit.m_dBottom > k.m_rcHit.m_dBottom &&
                  (compat837 || chara.m_rcHit.m_dTop > k.m_rcHit.m_dTop)) ||
                 (pBB.x != 0 && body.m_dTop > kb.m_dTop && pB.x == 0)) {
        if (k.m_dSpeedY > 0) chara.TouchBlockCharaTop(k);
        ct.Offer(k.m_rcHit.m_dBottom + 1, true, k, k.m_dSpeedY);
        if (chara.m_bRiding && chara.m_dSpeedY < 0) chara.TouchBlockCharaBottom(k);
      } else {
        SideContact(k, U.m_dBottom);
      }
    } else {
      const Penetration p = Penetrate(chara.m_rcHit, k.m_rcHit);
      const cHitRect& r = chara.m_rcHit;
      if (p.y > p.x) {
        if (k.HitTest(r.m_dRight, r.m_dTop, r.m_dRight, r.m_dBottom)) {
          chara.TouchBlockCharaRight(k);
          cr.Offer(k.m_rcHit.m_dLeft - chara.m_nHitW - 0.5, false, k, k.m_dSpeedX);
        }
        if (k.HitTest(r.m_dLeft, r.m_dTop, r.m_dLeft, r.m_dBottom)) {
          chara.TouchBlockCharaLeft(k);
          cl.Offer(k.m_rcHit.m_dRight + 1.5, true, k, k.m_dSpeedX);
        }
      } else if (k.m_rcHit.Overlaps(F)) {
        if (k.m_dSpeedY < 0) chara.TouchBlockCharaBottom(k);
        OfferFloor(k);
      }
    }
  }
}

// The first block character over the upper half takes the character under
// it; the side contacts are cleared.
void cBlockCharaContact::TakeUnder(bool touchTop) {
  cChara& chara = m_Chara;
  for (cStageChara* kp : m_Ks) {
    cStageChara& k = *kp;
    if (!k.m_rcHit.Overlaps(U)) continue;
    if (touchTop && k.m_dSpeedY > 0) chara.TouchBlockCharaTop(k);
    chara.m_dImpactY = 0;
    EndJump(chara);
    if (!g_System.m_bCompat807) chara.ClearImpactY();
    chara.m_dSpeedY = k.m_dSpeedY;
    SetTop(chara, k.m_rcHit.m_dBottom + 1);
    break;
  }
  chara.m_bTouchLeft = chara.m_bTouchRight = 0;
}

void cBlockCharaContact::Resolve() {
  cChara& chara = m_Chara;
  bool sides = true;
  if (ct.found && !cb.found) {
    // Pressed down by a block character above.
    const bool blocked =
        ct.speed < 0 &&
        (chara.IsInBlock() || TouchesAny(m_Ks, chara, cHitRect{P.m_dLeft, ct.value, P.m_dRight, P.m_dBottom}, ct.id));
    if (!blocked) {
      EndJump(chara);
      chara.m_dImpactY = 0;
      if (!g_System.m_bCompat807) chara.ClearImpactY();
      chara.m_dSpeedY = ct.speed;
      SetTop(chara, ct.value);
      m_Stage.RecheckBlocksY(chara);
    }
  } else if (cl.found && cr.found && !cb.found) {
    // Squeezed from both sides with nothing below.
    TakeUnder(false);
    cl.found = cr.found = false;
    sides = false;
  } else if (cb.found && !(cl.found && cr.found)) {
    if (cb.speed > 0 && chara.IsInBlock()) {
      chara.m_bRiding = 0;
    } else {
      chara.m_dImpactY = 0;
      m_bLanded = true;
      if (!chara.m_bRiding) {
        chara.m_bRiding = 1;
        if (cb.chara) {
          if (chara.m_nControl == 0) cb.chara->TriggerFlows(18, &chara, 0);
          cb.chara->TriggerFlows(19, &chara, 0);
        }
      }
      SetTop(chara, cb.value);
      chara.m_dSpeedY = 0;
      chara.m_nAirSteps = 0;
      chara.m_bInAir = chara.m_bJumping = chara.m_bJumped = chara.m_bImpacted = 0;
      if (chara.m_nControl != 0) chara.m_bHeadHit = 0;
      ClearHeroFloorMark(chara);
    }
  }
  if (!sides) return;
  if (cl.found) {
    chara.m_dImpactX = 0;
    if (!(chara.m_bRiding && cl.id == chara.m_nRideCharaNo)) chara.m_bLeftBlockChara = 1;
    SetLeft(chara, cl.value);
  }
  if (cr.found) {
    chara.m_dImpactX = 0;
    if (!(chara.m_bRiding && cr.id == chara.m_nRideCharaNo)) chara.m_bLeftBlockChara = 1;
    SetLeft(chara, cr.value);
  }
  if (cl.found && cr.found && !cb.found) {
    SetLeft(chara, P.m_dLeft);
    TakeUnder(true);
  }
}

void cBlockCharaContact::FireTriggers() {
  cChara& chara = m_Chara;
  if (m_bOverlapped) {
    chara.FireTrigger(7);
    if (chara.m_bRiding) {
      ClearHeroFloorMark(chara);
      chara.FireTrigger(8);
    }
  } else if (chara.m_bRiding) {
    ClearHeroFloorMark(chara);
    chara.FireTrigger(7);
    chara.FireTrigger(8);
  }
}

bool cBlockCharaContact::Crushed() const {
  // The contact flags also count walls and screen edges met earlier in the
  // step.
  const cChara& chara = m_Chara;
  return (chara.m_bTouchLeft && chara.m_bTouchRight) || (chara.m_bTouchTop && chara.m_bTouchBottom) ||
         ::Crushed(m_Ks, chara, P);
}

void cBlockCharaContact::LeaveMapBlocks() {
  cChara& chara = m_Chara;
  auto nudge = [&](int side) {
    for (int i = 0; i < 15 && chara.IsInBlock(); ++i) {
      switch (side) {
        case 0: SetLeft(chara, chara.m_rcHit.m_dLeft - 0.1); break;
        case 1: SetLeft(chara, chara.m_rcHit.m_dLeft + 0.1); break;
        case 2: SetTop(chara, chara.m_rcHit.m_dTop - 0.1); break;
        default: SetTop(chara, chara.m_rcHit.m_dTop + 0.1); break;
      }
    }
  };
  if (g_System.m_bCompat816) {
    const int flags[4] = {chara.m_bTouchLeft, chara.m_bTouchRight, chara.m_bTouchTop, chara.m_bTouchBottom};
    for (int side = 0; side < 4; ++side)
      if (flags[side]) nudge(side);
  } else {
    const bool found[4] = {cl.found, cr.found, ct.found, cb.found};
    for (int side = 0; side < 4; ++side)
      if (found[side]) nudge(side);
  }
}

void cBlockCharaContact::KeepRiding() {
  cChara& chara = m_Chara;
  if (!chara.m_bRiding || m_bLanded) return;
  // An upward impact lifts it off.
  if (chara.m_dImpactY < 0) {
    chara.LeaveBlockChara(1);
    return;
  }
  cStageChara* k = nullptr;
  if (StillOnRidden(m_Ks, chara)) {
    for (cStageChara& c : g_lstStageChara)
      if (c.m_nObjectNo == chara.m_nRideCharaNo) k = &c;
  } else {
    k = FirstBelow(m_Ks, chara);
  }
  if (!k) {
    chara.LeaveBlockChara(1);
  } else {
    chara.m_nAirSteps = 0;
    chara.m_bJumping = 0;
    chara.m_nRideCharaNo = k->m_nObjectNo;
    chara.m_rcRideChara = k->m_rcHit;
  }
}

}  // namespace

int cPlayScene::InteractHero(cChara& chara) {
  if (PassesBlockCharas(chara)) return 0;
  BlockCharas& ks = m_vecContactBlockCharas;
  GatherBlockCharas(chara, ks);
  cBlockCharaContact contact(*this, chara, ks);
  if (chara.m_bFlying) return contact.Flying();
  contact.GatherContacts();
  contact.Resolve();
  contact.FireTriggers();
  if (contact.Crushed()) return 2;
  contact.LeaveMapBlocks();
  contact.KeepRiding();
  return 0;
}

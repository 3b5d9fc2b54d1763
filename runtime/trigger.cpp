/*
 * Decides which of a character's flows start when a trigger fires, and matches key conditions
 * against recorded key runs. TriggerFlows publishes the character on the stage state, filters each
 * flow by trigger kind, busy state, group, selector and per-frame mark, then checks conditions and
 * key conditions before starting it. Key matching walks a cKeyCursor backwards: the last condition
 * is matched at the present and each earlier one where the later one's frames end, with slack.
 */
#include "runtime/trigger.h"

#include <algorithm>
#include <climits>

#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/chara.h"

namespace {

// Installed by SetKeyHistory; while null, runs are read from the live input of the player.
const cKeyHistory* g_lpKeyHistory = nullptr;

// A run of the installed key history, else of the player's input record.
bool GetRun(int player, int key, int index, cKeyRun* out) {
  if (g_lpKeyHistory) return g_lpKeyHistory->GetRun(player, key, index, out);
  const cFrameInput* input = PlayerFrameInput(player);
  return input && input->GetRun(key, index, out);
}

cKeyRun RunOf(int player, int key, int index) {
  cKeyRun r;
  if (!GetRun(player, key, index, &r)) r = cKeyRun{};
  return r;
}

int KeyPlayer() {
  const cHero* hero = FirstHero();
  return hero ? hero->m_nPlayerNo : 0;
}

// The key standing for `key` when "→" means forward and the actor faces left.
int MirrorKey(int key) {
  switch (key) {
    case kKeyLeft: return kKeyRight;
    case kKeyRight: return kKeyLeft;
    case kKeyLeftUp: return kKeyRightUp;
    case kKeyRightUp: return kKeyLeftUp;
    case kKeyLeftDown: return kKeyRightDown;
    case kKeyRightDown: return kKeyLeftDown;
    default: return key;
  }
}

// Where the matcher stands in the history of every key: the run and the
// frames of that run that lie at or before the matching point.
class cKeyCursor {
 public:
  // Run 0 is the newest run; the point starts at the present, holding all frames of each key's
  // newest run.
  explicit cKeyCursor(int player) : m_nPlayer(player) {
    for (int k = 0; k < kKeyCount; ++k) {
      m_nRun[k] = 0;
      m_nLeft[k] = Len(k, 0);
    }
  }
  // Moves the point `m` frames into the past. With a newest run of 3 frames and an older one of 5,
  // Back(4) leaves -1, steps into the older run and keeps 4; Back(3) lands on the boundary and
  // also steps over, keeping 5.
  void Back(long long m) {
    for (int k = 0; k < kKeyCount; ++k) {
      long long b = m_nLeft[k] - m;
      while (b < 0 && m_nRun[k] + 1 < kKeyRunsLooked && Exists(k, m_nRun[k] + 1)) {
        ++m_nRun[k];
        b += Len(k, m_nRun[k]);
      }
      if (b == 0 && m_nRun[k] + 1 < kKeyRunsLooked && Exists(k, m_nRun[k] + 1)) {
        ++m_nRun[k];
        b = Len(k, m_nRun[k]);
      }
      m_nLeft[k] = b;
    }
  }
  // Moves the point `m` frames toward the present, stepping to newer runs as it passes each run's
  // length; in the newest run the count is not capped.
  void Forward(long long m) {
    for (int k = 0; k < kKeyCount; ++k) {
      long long b = m_nLeft[k] + m;
      while (m_nRun[k] > 0 && b > Len(k, m_nRun[k])) {
        b -= Len(k, m_nRun[k]);
        --m_nRun[k];
      }
      m_nLeft[k] = b;
    }
  }
  // Matches one key condition here; the frames it consumed in `used`.
  bool Match(const cKeyCond& cond, bool mirror, long long* used) const {
    int matched = 0, keys = 0;
    long long lo = LLONG_MAX, hi = 0;
    for (int key = 0; key < kKeyCount && key < cond.m_vKey.GetSize(); ++key) {
      const int state = cond.m_vKey[static_cast<size_t>(key)];
      if (state == kKeyStateIgnore) continue;
      ++keys;
      const int k = mirror ? MirrorKey(key) : key;
      const cKeyRun run = RunOf(m_nPlayer, k, m_nRun[k]);
      const long long b = m_nLeft[k];
      bool ok = false;
      // A pressed key needs a pressed run with held frames inside [PressMin, PressMax], or any
      // positive count when endless; a released key needs a released run with at least one frame.
      if (state == kKeyStatePressed && run.m_nPressed)
        ok = cond.m_bPressEndless ? b > 0 : (b >= cond.m_nPressMin && b <= cond.m_nPressMax);
      else if (state == kKeyStateReleased && !run.m_nPressed)
        ok = b > 0;
      if (ok) {
        ++matched;
        lo = std::min(lo, b);
        hi = std::max(hi, b);
      }
    }
    // Judge 0 needs every listed key and consumes the shortest count (right held 4, jump held 2: 2
    // frames); judge 1 needs any, judge 2 exactly one, both consuming the longest.
    switch (cond.m_nJudge) {
      case 0:
        if (matched != keys) return false;
        *used = keys ? lo : 0;
        return true;
      case 1:
        if (matched < 1) return false;
        *used = hi;
        return true;
      case 2:
        if (matched != 1) return false;
        *used = hi;
        return true;
      default: return false;
    }
  }

 private:
  bool Exists(int k, int run) const {
    cKeyRun r;
    return GetRun(m_nPlayer, k, run, &r);
  }
  long long Len(int k, int run) const { return RunOf(m_nPlayer, k, run).m_nFrames; }

  int m_nPlayer;
  int m_nRun[kKeyCount];
  long long m_nLeft[kKeyCount];
};

}  // namespace

void SetKeyHistory(const cKeyHistory* history) { g_lpKeyHistory = history; }
const cKeyHistory* GetKeyHistory() { return g_lpKeyHistory; }

bool MatchKeySequence(cFlow& flow, const cVector<const cKeyCond*>& conds, int ease, const cChara* actor) {
  const int n = conds.GetSize();
  if (n == 0) return true;
  cKeyCursor cursor(KeyPlayer());
  auto mirrorOf = [actor](const cKeyCond& c) { return c.m_bFrontBack && actor && !actor->m_bFaceRight; };
  long long used = 0;
  const cKeyCond* last = conds[static_cast<size_t>(n - 1)];
  if (!last || !cursor.Match(*last, mirrorOf(*last), &used)) return false;
  // A repeating flow that matched on its previous check keeps firing while only the last condition
  // holds.
  if (flow.m_lpDef && flow.m_lpDef->m_bKeyRepeat && flow.m_bHoldOk) return true;
  for (int i = n - 2; i >= 0; --i) {
    const cKeyCond* cond = conds[static_cast<size_t>(i)];
    if (!cond) return false;
    const bool mirror = mirrorOf(*cond);
    cursor.Back(used);
    long long next = 0;
    if (cursor.Match(*cond, mirror, &next)) {
      used = next;
      continue;
    }
    bool found = false;
    int tried = 0;
    for (; tried < ease; ) {
      cursor.Back(1);
      ++tried;
      if (cursor.Match(*cond, mirror, &next)) {
        found = true;
        break;
      }
    }
    if (!found) {
      // With no slack position found, the cursor goes forward past the tried frames and one more,
      // for a last try there; unless m_bCompat668 is set, that try fails when the following
      // condition also matches at that point.
      cursor.Forward(tried + 1);
      if (!cursor.Match(*cond, mirror, &next)) return false;
      const cKeyCond* following = conds[static_cast<size_t>(i + 1)];
      long long ignored = 0;
      if (!g_System.m_bCompat668 && following && cursor.Match(*following, mirrorOf(*following), &ignored))
        return false;
    }
    used = next;
  }
  return true;
}

bool CheckKeyConditions(cFlow& flow, cChara& actor) {
  if (flow.m_vKeyConds.empty()) return true;
  const int ease = flow.m_lpDef ? flow.m_lpDef->m_nKeyEase : 3;
  if (flow.m_lpDef && flow.m_lpDef->m_bKeyRepeat) {
    const bool r = MatchKeySequence(flow, flow.m_vKeyConds, ease, &actor);
    flow.m_bHoldOk = r ? 1 : 0;
    return r;
  }
  flow.m_bHoldOk = 0;
  const bool r = MatchKeySequence(flow, flow.m_vKeyConds, ease, &actor);
  if (!r) {
    flow.m_bKeyArmed = 0;
    return false;
  }
  if (flow.m_bKeyArmed) {
    // Still the same input: the flow waits until the keys stop matching.  An
    // "always" flow's group stays blocked for the rest of the step.
    const int group = flow.m_lpDef ? flow.m_lpDef->m_nGroup : 0;
    // The current character, published by TriggerFlows, gets the group marked running, and the
    // actor gets it marked ended.
    if (flow.m_lpDef && flow.m_lpDef->m_nTiming == kTriggerAlways && group > 0) {
      cChara* cur = g_lpStageState ? g_lpStageState->m_lpCurChara : nullptr;
      if (cur && group < cur->m_vGroupRunning.GetSize()) cur->m_vGroupRunning[static_cast<size_t>(group)] = 1;
      if (group < actor.m_vGroupEnded.GetSize()) actor.m_vGroupEnded[static_cast<size_t>(group)] = 1;
      actor.m_bGroupEnded = 1;
    }
    return false;
  }
  flow.m_bKeyArmed = 1;
  return true;
}

bool CheckKeysNow(const cKeyCond& cond, int player) {
  int matched = 0, keys = 0;
  for (int key = 0; key < kKeyCount && key < cond.m_vKey.GetSize(); ++key) {
    const int state = cond.m_vKey[static_cast<size_t>(key)];
    if (state == kKeyStateIgnore) continue;
    ++keys;
    // Only the newest run's pressed state counts here, with no frame limits, so a released key
    // matches whenever it is not down.
    const bool pressed = RunOf(player, key, 0).m_nPressed != 0;
    if ((state == kKeyStatePressed) == pressed) ++matched;
  }
  switch (cond.m_nJudge) {
    case 0: return matched == keys;
    case 1: return matched >= 1;
    case 2: return matched == 1;
    default: return false;
  }
}

int FirstPressedDirection(int player) {
  for (int k = 0; k < 10; ++k)
    if (RunOf(player, k, 0).m_nPressed) return k;
  return 0;
}

bool CheckFlowConditions(cFlow& flow, cChara& chara) {
  if (!flow.m_lpDef || flow.m_lpDef->m_vCond.empty()) return true;
  // Once a latching flow's conditions have held, later checks pass without evaluating them again.
  if (flow.m_lpDef->m_bCondLatch && flow.m_bCondLatched) return true;
  if (!g_lpStageState) return false;
  if (!CheckCondList(*g_lpStageState, flow.m_lpDef->m_vCond, flow.m_lpDef->m_nJudgeType, &chara, &flow.m_Vars))
    return false;
  flow.m_bCondLatched = 1;
  return true;
}

void cChara::TriggerFlows(int kind, cChara* other, int selector) {
  cStageState* s = g_lpStageState;
  if (s) s->m_lpCurChara = this;
  const bool repeatOld = g_System.m_bCompat734 != 0;
  const bool condOld = g_System.m_bCompat523 != 0;
  const bool state3Old = g_System.m_bCompat860 != 0;
  const int player = m_nControl == 0 ? m_nPlayerNo : 0;
  for (int i = 0; i < m_vFlows.GetSize(); ++i) {
    cFlow& flow = m_vFlows[static_cast<size_t>(i)];
    const cEdFlow* def = flow.m_lpDef;
    if (!def || def->m_nTiming != kind) continue;
    if (s) s->m_lpCurFlowVars = &flow.m_Vars;
    // With m_bCompat734 set and m_bCompat523 clear, a flow is marked the first time it is reached
    // in a frame, before the busy, group and selector checks, so it is not tried again that frame.
    if (repeatOld && !condOld) {
      if (flow.m_bTriggeredThisFrame) continue;
      flow.m_bTriggeredThisFrame = 1;
    }
    if (flow.m_bRunning || flow.m_bPaused || flow.m_bStoppedForever || flow.m_bStartedThisFrame) continue;
    const int group = def->m_nGroup;
    if (kind == kTriggerAlways && group > 0 && group < m_vGroupRunning.GetSize() &&
        (m_vGroupRunning[static_cast<size_t>(group)] || m_vGroupStarted[static_cast<size_t>(group)]))
      continue;
    if (selector >= 1 && def->m_nId != selector) continue;
    // With both flags clear, a flow already marked this frame is skipped; m_bCompat860 decides
    // whether reaching the conditions marks it or only a successful start does.
    if (!repeatOld && !condOld) {
      if (flow.m_bTriggeredThisFrame) continue;
      if (state3Old) flow.m_bTriggeredThisFrame = 1;
    }
    // The other character is put in the flow's target slot before the checks, so conditions can
    // refer to it; the old occupant returns on failure, and on success `other` stays.
    if (def->m_bTimingTarget && other) {
      const int slot = def->m_nTargetNo;
      cChara* before = Target(slot);
      SetTargetSlot(slot, other);
      if (!CheckFlowConditions(flow, *this) || !CheckKeyConditions(flow, *this)) {
        SetTargetSlot(slot, before);
        continue;
      }
    } else if (!CheckFlowConditions(flow, *this) || !CheckKeyConditions(flow, *this)) {
      continue;
    }
    if (!state3Old) flow.m_bTriggeredThisFrame = 1;
    flow.m_nKeySide = FirstPressedDirection(player);
    flow.Start(*this);
  }
  if (s) {
    s->m_lpCurChara = nullptr;
    s->m_lpCurFlow = nullptr;
    s->m_lpCurFlowVars = nullptr;
    s->m_lpCurCmd = nullptr;
  }
}

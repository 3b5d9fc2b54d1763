// Runtime flows: building a character's flows from its definitions (loops,
// run times, speeds, per-kind preparations, the command-animation schedule),
// adding and removing flows, and starting, stepping and stopping them.
#include "runtime/flow.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/database.h"
#include "data/msgbox.h"
#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/cmd_exec.h"
#include "runtime/cmd_param.h"

// Returns the upward (negative) speed that rises about halfBlocks * 16 pixels under per-step
// gravity g: the negative root of v*v + g*v = 2*g*16*halfBlocks. For g = 1 and halfBlocks 2 it
// gives (-1 - sqrt(257)) / 2, about -8.52. The max keeps the square root real when g is negative.
double JumpSpeedForHeight(double halfBlocks) {
  const double g = g_Stage.m_dGravityStep;
  return (-g - std::sqrt(std::max(0.0, g * (g + 8 * 16 * halfBlocks)))) * 0.5;
}

namespace {

constexpr int kTriggerStageStart = 25;
constexpr int kTriggerDeath = 5;

// A stage step count of 0 or less counts as 1, so the scaling and division below never use 0.
int Steps() { return g_Stage.m_nHitSteps > 0 ? g_Stage.m_nHitSteps : 1; }
double StepsReal() { return g_Stage.m_dHitSteps > 0 ? g_Stage.m_dHitSteps : 1.0; }

// Clamps to the 32-bit range so scaled times and angles cannot wrap. TenthsToSteps relies on this;
// for example, 10 tenths with 2 steps gives 10 * 6 * 2 = 120.
std::int32_t Sat(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(v);
}

// Tenths of a second as object steps.
std::int32_t TenthsToSteps(long long tenths) { return Sat(tenths * 6 * Steps()); }

// Parameters past the end read as 0.
int Param(const cEdCmd& cmd, int i) { return i < cmd.m_vParam.GetSize() ? cmd.m_vParam[static_cast<size_t>(i)] : 0; }

// Item commands use kinds offset by kItemToCharaKind, so an item loop is recognised by the shifted
// kind.
bool IsLoop(const cEdCmd& c) {
  return (c.m_nFamily == kCmdFamilyChara && c.m_nKind == kCmdLoop) ||
         (c.m_nFamily == kCmdFamilyItem && c.m_nKind == kCmdLoop - kItemToCharaKind);
}

cStageState* Scene() { return g_lpStageState; }

// Group 0 and numbers outside the list are ignored.
void MarkGroup(cVector<std::uint8_t>& list, int group) {
  if (group > 0 && group < list.GetSize()) list[static_cast<size_t>(group)] = 1;
}

}  // namespace

// Each loop command with repeat r and count c is replaced by r - 1 further copies of the next c
// commands, and then the loop itself is removed. For example, [L(3,2), A, B, C] becomes [A, B, A,
// B, A, B, C]. Each pass searches from the start, so loops inside the body, including copied ones,
// are expanded in later passes. A repeat of 1 or less, or a count of 0, just drops the loop.
void ExpandLoops(cVector<cEdCmd>& cmds) {
  // A loop that covers loop commands can copy them back in as fast as they
  // are used up; after this many expansions the loops left are only removed.
  int expansions = 0;
  for (;;) {
    int at = -1;
    for (int i = 0; i < cmds.GetSize(); ++i)
      if (IsLoop(cmds[static_cast<size_t>(i)])) {
        at = i;
        break;
      }
    if (at < 0) return;
    const cEdCmd& loop = cmds[static_cast<size_t>(at)];
    long long repeat = Param(loop, 0);
    long long count = Param(loop, 1);
    const long long after = cmds.GetSize() - at - 1;
    // The count is cut to the commands that follow, so copying never reads past the end.
    if (count > after) count = after;
    if (repeat > 1 && count > 0 && ++expansions <= kMaxExpandedCmds) {
      // A damaged or extreme repeat count is cut so the list stays bounded.
      const long long room = kMaxExpandedCmds - static_cast<long long>(cmds.GetSize());
      // The copies are limited to the room left under kMaxExpandedCmds. For example, room 10 and
      // count 4 give repeat 10 / 4 + 1 = 3, adding 8 commands.
      if ((repeat - 1) * count > room) repeat = room > 0 ? room / count + 1 : 1;
      cVector<cEdCmd> copies;
      copies.reserve(static_cast<size_t>((repeat - 1) * count));
      for (long long r = 1; r < repeat; ++r)
        for (long long k = 0; k < count; ++k) copies.push_back(cmds[static_cast<size_t>(at + 1 + k)]);
      cmds.insert(cmds.begin() + at + 1, copies.begin(), copies.end());
    }
    // at is still the loop's position, because the copies went in after it.
    cmds.erase(cmds.begin() + at);
  }
}

// ---- commands ----------------------------------------------------------------------------

void cFlowCmd::ResetCmd(cChara& actor, cFlow* flow) {
  // Restarts the run time and per-run state. Arrangements pending on the flow are applied to this
  // command's definition and then dropped, so each queued arrangement reaches only the next
  // command to reset. Arrange commands and commands without a definition skip this.
  m_nRemain = m_nTotal;
  m_bDone = m_bStarted = m_nCounter = 0;
  m_dPhaseX = m_dPhaseY = 0;
  if (!m_lpDef || m_lpDef->CharaKind() == kCmdArrange) return;
  if (flow) {
    // The record is the character's own copy: arrangements change it for good.
    ApplyFlowArrangements(const_cast<cEdCmd&>(*m_lpDef), &actor, flow);
    flow->m_lstArrange.clear();
  }
}

// Runs the command once and counts down, so a total of 0 or 1 finishes on the first tick and every
// command runs at least once. m_nRemain is held at 0 when done, so the command is reset when it
// runs again.
int cFlowCmd::TickCmd(cChara& actor) {
  if (cStageState* s = Scene()) s->m_lpCurCmd = this;
  DispatchCmd(actor, *this);
  --m_nRemain;
  if (m_nRemain <= 0) {
    m_nRemain = 0;
    return 1;
  }
  return 0;
}

// ---- flows ------------------------------------------------------------------------------

namespace {
// Points the stage state's current-flow and flow-variable pointers at this flow while its commands
// tick.
void BecomeCurrent(cFlow& flow) {
  if (cStageState* s = Scene()) {
    s->m_lpCurFlow = &flow;
    s->m_lpCurFlowVars = &flow.m_Vars;
  }
}
// A message command whose parameters 15 and 6 are both 0. Step sets m_bMessageHeld when one
// finishes.
bool IsHeldMessage(const cEdCmd* c) {
  return c && c->CharaKind() == kCmdMessage && Param(*c, 15) == 0 && Param(*c, 6) == 0;
}
}  // namespace

// Rewinds to the first command and clears every done mark. Remaining times are not touched; Stop
// zeroes them, which makes each command reset on its first tick. A flow of always timing in a
// group marks the group running and started.
void cFlow::Start(cChara& actor) {
  m_bRunning = 1;
  m_nCurrent = 0;
  m_nStep = 0;
  m_bMessageHeld = 0;
  for (cFlowCmd& c : m_vCmds) c.m_bDone = 0;
  m_bStartedThisFrame = 1;
  const int group = m_lpDef ? m_lpDef->m_nGroup : 0;
  if (m_lpDef && m_lpDef->m_nTiming == kTriggerAlways && group) {
    MarkGroup(actor.m_vGroupRunning, group);
    MarkGroup(actor.m_vGroupStarted, group);
  }
  // A stage-start flow does not run step by step. Its parallel commands of flow-operation kinds
  // each tick once right away, in order, until one sets m_bBreak, and then the flow is stopped.
  // Each is expected to finish in that single tick; if one does not, a debug error box is shown.
  if (!m_vCmds.empty() && m_lpDef && m_lpDef->m_nTiming == kTriggerStageStart) {
    BecomeCurrent(*this);
    m_bBreak = 0;
    for (cFlowCmd& c : m_vCmds) {
      if (!c.m_lpDef || c.m_lpDef->CharaKind() < kCmdFlowOp || !c.m_lpDef->m_bParallel) continue;
      c.ResetCmd(actor, this);
      if (!c.TickCmd(actor)) DebugErrorBoxF("使用時間0なので、ここにくることはあり得ないはず！");
      if (m_bBreak) break;
      c.m_bDone = 1;
    }
    Stop(actor);
  }
}

// Zeroing every remaining time makes each command reset when the flow next starts. The group is
// only marked ended here; FinishFlowStep later removes it from the running list. Unless
// m_bCompat873 is set, a flow that is not of always timing loses its key arming.
void cFlow::Stop(cChara& actor) {
  if (!m_bRunning) return;
  m_bRunning = 0;
  m_lstArrange.clear();
  for (cFlowCmd& c : m_vCmds) c.m_nRemain = 0;
  const int group = m_lpDef ? m_lpDef->m_nGroup : 0;
  if (group) {
    MarkGroup(actor.m_vGroupEnded, group);
    actor.m_bGroupEnded = 1;
  }
  if (!g_System.m_bCompat873 && m_lpDef && m_lpDef->m_nTiming != kTriggerAlways) m_bKeyArmed = 0;
}

// Sets the flag even on a stopped flow and, unlike Stop, leaves m_bRunning set; DriveFlows skips
// such a flow from then on.
void cFlow::StopForever(cChara& actor) {
  m_bStoppedForever = 1;
  if (!m_bRunning) return;
  for (cFlowCmd& c : m_vCmds) c.m_nRemain = 0;
  const int group = m_lpDef ? m_lpDef->m_nGroup : 0;
  if (group) {
    MarkGroup(actor.m_vGroupEnded, group);
    actor.m_bGroupEnded = 1;
  }
}

// Walks commands up to m_nCurrent. Parallel commands do not hold the flow back: m_nCurrent moves
// past each as it ticks, so a run of parallel commands and the serial one after them tick in the
// same step. They keep ticking every step until done. A serial command that finishes advances
// m_nCurrent and ends the step, so the next one starts on the following step. Returns 1 once the
// last command is done.
int cFlow::Step(cChara& actor) {
  BecomeCurrent(*this);
  m_bBreak = 0;
  const int count = m_vCmds.GetSize();
  for (int i = 0; i <= m_nCurrent && i < count; ++i) {
    cFlowCmd& c = m_vCmds[static_cast<size_t>(i)];
    if (c.m_bDone) continue;
    if (c.m_nRemain == 0) c.ResetCmd(actor, this);
    const bool parallel = c.m_lpDef && c.m_lpDef->m_bParallel;
    // Any serial command other than a held message clears the held flag when it ticks.
    if (!IsHeldMessage(c.m_lpDef) && !parallel) m_bMessageHeld = 0;
    if (parallel) {
      if (c.TickCmd(actor)) {
        c.m_bDone = 1;
        if (i == count - 1) return 1;
      }
      if (i == m_nCurrent) ++m_nCurrent;
      // A break from a dispatched command ends the step at once, and that step is not counted in
      // m_nStep.
      if (m_bBreak) return 0;
      continue;
    }
    if (!c.TickCmd(actor)) {
      if (m_bBreak) return 0;
      continue;
    }
    c.m_bDone = 1;
    if (IsHeldMessage(c.m_lpDef)) m_bMessageHeld = 1;
    if (i == count - 1) return 1;
    ++m_nCurrent;
    break;
  }
  if (count > 0 && m_vCmds[static_cast<size_t>(count - 1)].m_bDone) return 1;
  // m_nStep counts only the steps that did not end the flow; RunCommandAnimations matches
  // schedules against it.
  ++m_nStep;
  return 0;
}

// ---- building ---------------------------------------------------------------------------

namespace {

// Time, speed and distance of a movement given by two of them.
void PrepareTimeSpeed(cFlowCmd& c, const cEdMove& m, int clone) {
  // Time type 0 keeps the given time and speed. A distance in any unit other than 1 is multiplied
  // by 16. Type 1 derives the speed; for example, distance 5 becomes 80 and over 40 steps gives 2
  // per step. Type 2 derives the run time from distance and speed.
  if (m.m_nTimeType == 0) return;
  long long d = m.m_nDistance;
  if (m.m_nDistanceClone != 0) d += static_cast<long long>(m.m_nDistanceClone) * clone;
  if (m.m_nDistanceUnit != 1) d *= 16;
  if (m.m_nTimeType == 1) {
    // A run time of 0 covers the distance in the one step the command runs.
    c.m_dSpeed = c.m_nTotal != 0 ? static_cast<double>(d) / c.m_nTotal : static_cast<double>(d);
  } else if (m.m_nTimeType == 2) {
    // A speed of 0 ends the command at once.
    std::int32_t t = c.m_dSpeed != 0 ? rt::TruncToInt(static_cast<double>(d) / c.m_dSpeed) : 0;
    // A negative time is made positive unless m_bCompat694 is set; INT_MIN, which has no positive
    // int, becomes INT_MAX.
    if (t < 0 && !g_System.m_bCompat694) t = t == INT_MIN ? INT_MAX : -t;
    c.m_nTotal = t;
  }
}

// For a character facing right, each mirror flag flips the low bit of the move kind, so both flags
// together cancel. The radius is limited to 0..20 and then scaled by 16 and the steps. The angles
// are scaled by the steps, and a mirrored X adds 180 to both. The end angle comes from the
// distance fields. Time type 0 derives the speed (0 to 90 over 30 steps with 1 step gives 3); type
// 1 derives the run time.
void PrepareCircle(cFlowCmd& c, const cEdMove& m, const cChara& chara, int clone) {
  const int steps = Steps();
  const bool right = chara.m_Def.m_bFaceRight != 0;
  const bool flipX = right && m.m_bMirrorX;
  if (flipX) c.m_nMoveKind ^= 1;
  if (right && m.m_bMirrorY) c.m_nMoveKind ^= 1;
  long long r = static_cast<long long>(m.m_nRadiusClone) * clone + m.m_nRadius;
  r = std::clamp(r, 0LL, 20LL);
  c.m_nRadius = Sat(r * 16 * steps);
  const long long base = flipX ? 180 : 0;
  c.m_nAngleFrom = Sat((base + static_cast<long long>(m.m_nAngleClone) * clone + m.m_nAngle) * steps);
  c.m_nAngleTo = Sat((base + static_cast<long long>(m.m_nDistanceClone) * clone + m.m_nDistance) * steps);
  const double span = m.m_nDistance > m.m_nAngle ? static_cast<double>(c.m_nAngleTo) - c.m_nAngleFrom
                                                 : static_cast<double>(c.m_nAngleFrom) - c.m_nAngleTo;
  if (m.m_nTimeType == 0) {
    c.m_dSpeed = span / (c.m_nTotal != 0 ? c.m_nTotal : 1) / steps;
  } else if (m.m_nTimeType == 1) {
    c.m_nTotal = c.m_dSpeed != 0 ? rt::TruncToInt(std::fabs(span / c.m_dSpeed / steps)) : 0;
  }
}

void PrepareJump(cFlowCmd& c, cEdCmd& def, const cChara& chara) {
  const double g = g_Stage.m_dGravityStep;
  const double d = StepsReal();
  double v = JumpSpeedForHeight(Param(def, 2));
  if (g_System.m_bCompat844JumpHeight && chara.m_nControl == 0) v *= 0.99 - g_Stage.m_dGravity * 0.025;
  c.m_dSpeed = v;
  const std::int32_t t = g != 0 ? rt::TruncToInt(d - v / g) : 0;
  const long long tenths = t / Steps() / 6 + 1;
  def.m_nTime = static_cast<std::int16_t>(std::clamp(tenths, -32768LL, 32767LL));
  c.m_nTotal = TenthsToSteps(def.m_nTime);
}

// Sets the base run time and, for moves, the speed per step from tenths (speed 10 with 2 steps
// gives 0.5). The maximum speed is set only with inertia, and the move kind comes from the
// direction. Only character-family commands get the per-kind preparation below, which can
// overwrite these values, so it must come after them.
void PrepareCmd(cFlowCmd& c, cEdCmd& def, const cChara& chara) {
  const int clone = chara.m_nCloneValue;
  c.m_lpDef = &def;
  c.m_nTotal = TenthsToSteps(static_cast<long long>(def.m_nTimeClone) * clone + def.m_nTime);
  const cEdMove* m = def.m_Move.Get();
  if (m) {
    c.m_dSpeed = (static_cast<double>(m->m_nSpeedClone) * clone + m->m_nSpeed) * 0.1 / StepsReal();
    if (m->m_bInertia) c.m_dMaxSpeed = m->m_nMaxSpeed * 0.1 / StepsReal();
    c.m_nMoveKind = m->m_nDirection;
  }
  if (def.m_nFamily != kCmdFamilyChara) return;
  switch (def.m_nKind) {
    case 2:
    case 3:
    case 5:
    case 7:
      if (m) PrepareTimeSpeed(c, *m, clone);
      break;
    case 4:
      if (m) PrepareCircle(c, *m, chara, clone);
      break;
    case 6:
      // Kind 6 scales its radius by the steps only, with no factor of 16 and no limit.
      if (m) {
        c.m_nRadius = Sat((static_cast<long long>(m->m_nRadiusClone) * clone + m->m_nRadius) * Steps());
        PrepareTimeSpeed(c, *m, clone);
      }
      break;
    case 10: PrepareJump(c, def, chara); break;
    default: break;
  }
}

// The length of an animation up to its first frame marked to run commands
// (its loop point), in frames.
int AnimeLeadFrames(int anime) {
  // An unknown animation has no lead. Pattern times count as 6 frames each, and an animation with
  // no marked pattern counts in full.
  if (anime < 0 || anime >= g_Database.m_vecAnime.GetSize()) return 0;
  long long sum = 0;
  for (const cEdAnimePattern& p : g_Database.m_vecAnime[static_cast<size_t>(anime)].m_vecPattern) {
    if (p.m_bRunCommand) break;
    sum += p.m_nTime;
  }
  return Sat(sum * 6);
}

// t is each command's start in steps, counting serial commands only. An animated command with no
// move, or with anime type 2, gets an entry placed so the animation's lead ends as the command
// starts. If the earlier serial time is too short, the entry starts at step 0 and skips what does
// not fit; for example, lead 12, 1 step and 5 earlier steps give skip 7 and play 5.
void BuildSchedule(cFlow& flow) {
  flow.m_vAnimeSchedule.clear();
  const int steps = Steps();
  long long t = 0;
  for (int i = 0; i < flow.m_vCmds.GetSize(); ++i) {
    const cFlowCmd& c = flow.m_vCmds[static_cast<size_t>(i)];
    const cEdCmd* def = c.m_lpDef;
    if (!def) continue;
    const cEdMove* m = def->m_Move.Get();
    if (def->m_nAnime != 0 && (!m || m->m_nAnimeType == 2)) {
      const int kind = def->CharaKind();
      const int a = AnimeLeadFrames(def->m_nAnime);
      long long need = static_cast<long long>(a) * steps;
      long long start = t;
      for (int k = i - 1; k >= 0 && need > 0; --k) {
        const cFlowCmd& e = flow.m_vCmds[static_cast<size_t>(k)];
        if (e.m_lpDef && e.m_lpDef->m_bParallel) continue;
        const long long take = std::min<long long>(need, e.m_nTotal);
        need -= take;
        start -= take;
      }
      cAnimeSchedule s;
      s.m_nAnime = def->m_nAnime;
      s.m_nRunFrames = static_cast<std::int16_t>(std::clamp<long long>(def->m_nTime * 6LL, -32768, 32767));
      // Sword and kind-10 commands play their marked pattern at its own length. Others stretch it
      // over the command's run time, m_nRunFrames.
      s.m_bStretch = (kind == kCmdSword || kind == 10) ? 0 : 1;
      if (need <= 0) {
        s.m_nStart = Sat(t - static_cast<long long>(a) * steps);
        s.m_nPlay = static_cast<std::int16_t>(std::min(a, 32767));
      } else {
        const long long skip = std::min<long long>(need / steps, a);
        s.m_nStart = 0;
        s.m_nSkip = static_cast<std::int16_t>(std::min<long long>(skip, 32767));
        s.m_nPlay = static_cast<std::int16_t>(std::min<long long>(a - skip, 32767));
      }
      s.m_nStartCopy = s.m_nStart;
      flow.m_vAnimeSchedule.push_back(s);
    }
    if (!def->m_bParallel) t += c.m_nTotal;
  }
}

}  // namespace

// Expands the definition's loops in place, so the stored definition keeps the expanded list. Each
// build takes a new serial, which later tags this flow's animation requests. Key conditions are
// kept as pointers into the definition.
void cChara::BuildFlow(cFlow& flow, cEdFlow& def) {
  ExpandLoops(def.m_vCmd);
  flow.m_lpDef = &def;
  flow.m_nSerial = m_nFlowSerial++;
  flow.m_vKeyConds.clear();
  for (const cKeyCond& k : def.m_vKeyCond) flow.m_vKeyConds.push_back(&k);
  flow.m_vCmds.clear();
  flow.m_vCmds.resize(def.m_vCmd.size());
  for (int c = 0; c < def.m_vCmd.GetSize(); ++c)
    PrepareCmd(flow.m_vCmds[static_cast<size_t>(c)], def.m_vCmd[static_cast<size_t>(c)], *this);
}

// With add 0, every flow is rebuilt from the character's definitions. Otherwise, copies of defs
// are inserted at index, or at the end when index is out of range. They go into both the
// definitions and the flows, at the same position when both lists have the same length. A new flow
// starts key-armed unless its definition repeats on key. Schedules are built after RelinkFlows.
void cChara::SetFlows(const cVector<cEdFlow>* defs, int add, int index) {
  if (!add) {
    m_vFlows.clear();
    m_vFlows.resize(m_Def.m_vFlow.size());
    for (int i = 0; i < m_Def.m_vFlow.GetSize(); ++i)
      BuildFlow(m_vFlows[static_cast<size_t>(i)], m_Def.m_vFlow[static_cast<size_t>(i)]);
    RelinkFlows();
    for (cFlow& f : m_vFlows) BuildSchedule(f);
    return;
  }
  if (!defs || defs->empty()) return;
  const int n = defs->GetSize();
  const int at = (index >= 0 && index < m_vFlows.GetSize()) ? index : m_vFlows.GetSize();
  const int defAt = std::min(at, m_Def.m_vFlow.GetSize());
  m_Def.m_vFlow.insert(m_Def.m_vFlow.begin() + defAt, defs->begin(), defs->end());
  m_vFlows.insert(m_vFlows.begin() + at, static_cast<size_t>(n), cFlow());
  for (int i = 0; i < n; ++i) {
    cFlow& f = m_vFlows[static_cast<size_t>(at + i)];
    cEdFlow& def = m_Def.m_vFlow[static_cast<size_t>(defAt + i)];
    BuildFlow(f, def);
    f.m_bKeyArmed = def.m_bKeyRepeat ? 0 : 1;
  }
  RelinkFlows();
  for (int i = 0; i < n; ++i) BuildSchedule(m_vFlows[static_cast<size_t>(at + i)]);
}

// Before the flow is erased it is stopped, its animation requests are dropped by serial, and the
// stage state's current pointers are cleared if they name it. The definition and the flow are then
// erased at the same index.
void cChara::RemoveFlow(int index) {
  if (index < 0 || index >= m_vFlows.GetSize()) return;
  cFlow& flow = m_vFlows[static_cast<size_t>(index)];
  flow.Stop(*this);
  RemoveFlowAnimes(flow.m_nSerial);
  if (cStageState* s = Scene()) {
    if (s->m_lpCurFlow == &flow) {
      s->m_lpCurFlow = nullptr;
      s->m_lpCurFlowVars = nullptr;
      s->m_lpCurCmd = nullptr;
    }
  }
  if (index < m_Def.m_vFlow.GetSize()) m_Def.m_vFlow.erase(m_Def.m_vFlow.begin() + index);
  m_vFlows.erase(m_vFlows.begin() + index);
  RelinkFlows();
}

// Id 0 removes all flows, definitions and animation requests and returns 0. Any other id removes
// every flow with that id and returns the index of the first one, or -1 when none matched. i is
// not advanced after a removal because the next flow moves into its place.
int cChara::RemoveFlowsById(int id) {
  if (id == 0) {
    for (cFlow& f : m_vFlows) f.Stop(*this);
    if (cStageState* s = Scene()) {
      for (cFlow& f : m_vFlows)
        if (s->m_lpCurFlow == &f) {
          s->m_lpCurFlow = nullptr;
          s->m_lpCurFlowVars = nullptr;
          s->m_lpCurCmd = nullptr;
        }
    }
    m_vFlows.clear();
    m_Def.m_vFlow.clear();
    m_lstAnimeReq.clear();
    return 0;
  }
  int first = -1;
  for (int i = 0; i < m_vFlows.GetSize();) {
    const cFlow& f = m_vFlows[static_cast<size_t>(i)];
    if (f.m_lpDef && f.m_lpDef->m_nId == id) {
      if (first < 0) first = i;
      RemoveFlow(i);
    } else {
      ++i;
    }
  }
  return first;
}

void cChara::CopyFlows(const cChara& other) {
  // The flows are copied together with their run state, and RelinkFlows follows.
  m_vFlows = other.m_vFlows;
  RelinkFlows();
}

// Starts each scheduled animation whose start step equals the flow's current m_nStep. Each pattern
// lasts its time times 6 frames. The first marked pattern is stretched by m_nRunFrames - 1; for
// example, 5 tenths gives 30 and adds 29 frames. A restart step closes the sequence, and Advance
// skips the frames the schedule could not fit.
void cChara::RunCommandAnimations() {
  for (cFlow& flow : m_vFlows) {
    if (!flow.m_bRunning || flow.m_bPaused) continue;
    for (const cAnimeSchedule& s : flow.m_vAnimeSchedule) {
      if (s.m_nStart != flow.m_nStep) continue;
      if (s.m_nAnime < 0 || s.m_nAnime >= g_Database.m_vecAnime.GetSize()) continue;
      cAnimeRequest r;
      r.m_nAnime = s.m_nAnime;
      r.m_bCmdAnime = 1;
      r.m_nFramesLeft = s.m_nPlay;
      r.m_nRunFrames = s.m_nRunFrames;
      r.m_nFlowKey = flow.m_nSerial;
      cVector<FrameStep> steps;
      bool stretched = false;
      for (const cEdAnimePattern& p : g_Database.m_vecAnime[static_cast<size_t>(s.m_nAnime)].m_vecPattern) {
        long long frames = static_cast<long long>(p.m_nTime) * 6;
        if (p.m_bRunCommand && !stretched && s.m_bStretch && s.m_nRunFrames >= 2) {
          frames += s.m_nRunFrames - 1;
          stretched = true;
        }
        steps.push_back(FrameStep{p.m_nFrame, Sat(frames), 1});
      }
      steps.push_back(FrameStep{kAnimRestart, 0, 1});
      r.m_Animator.m_vecSequences.clear();
      r.m_Animator.m_vecSequences.push_back(steps);
      r.m_Animator.m_nSequence = 0;
      r.m_Animator.m_nStep = 0;
      r.m_Animator.m_nCounter = 0;
      for (int k = 0; k < s.m_nSkip; ++k) r.m_Animator.Advance();
      PushAnimeRequest(std::move(r));
    }
  }
}

// Steps each running flow once, in list order. A flow with no commands is stopped; paused and
// forever-stopped flows are skipped, and with deathOnly set only death-timing flows run. The
// stopOn bits end the pass early on defeat or vanishing; RunFlows passes 0, so there the pass
// always runs to the end.
int cChara::DriveFlows(int deathOnly, int stopOn) {
  for (int i = 0; i < m_vFlows.GetSize(); ++i) {
    cFlow& flow = m_vFlows[static_cast<size_t>(i)];
    if (!flow.m_bRunning) continue;
    if (flow.m_vCmds.empty()) {
      flow.Stop(*this);
      continue;
    }
    if (flow.m_bPaused || flow.m_bStoppedForever) continue;
    const bool death = flow.m_lpDef && flow.m_lpDef->m_nTiming == kTriggerDeath;
    if (deathOnly && !death) continue;
    if (flow.Step(*this)) flow.Stop(*this);
    if ((stopOn & kStopOnDefeat) && !deathOnly && !death && m_nHP <= 0) return 1;
    if ((stopOn & kStopOnVanish) && m_bVanished) return 1;
  }
  return 0;
}

void cChara::FinishFlowStep() {
  if (m_bFlowDeleted) {
    // Flows marked for deletion are removed from the back, so the indices still to be checked do
    // not shift.
    for (int i = m_vFlows.GetSize() - 1; i >= 0; --i)
      if (m_vFlows[static_cast<size_t>(i)].m_bDelete) RemoveFlow(i);
    m_bFlowDeleted = 0;
  }
  // Groups that ended this step leave the running list only here, after every flow has run.
  if (m_bGroupEnded) {
    for (int g = 0; g < m_vGroupEnded.GetSize(); ++g) {
      if (!m_vGroupEnded[static_cast<size_t>(g)]) continue;
      if (g < m_vGroupRunning.GetSize()) m_vGroupRunning[static_cast<size_t>(g)] = 0;
      m_vGroupEnded[static_cast<size_t>(g)] = 0;
    }
    m_bGroupEnded = 0;
  }
}

int cChara::RunFlows(int deathOnly) {
  cStageState* s = Scene();
  if (s) s->m_lpCurChara = this;
  // Runs once per object step, so what it clears first is cleared every step.
  m_bAnimeReq = m_nAnimeReqSeq = m_nAnimeReqPriority = 0;
  m_bHoldStill = 0;
  // Command animations start before the flows step, so schedules are matched against the step
  // count left by the previous step. The stage state's current pointers are cleared afterward, and
  // deletions and group endings are applied last.
  RunCommandAnimations();
  DriveFlows(deathOnly, 0);
  if (s) {
    s->m_lpCurChara = nullptr;
    s->m_lpCurFlow = nullptr;
    s->m_lpCurFlowVars = nullptr;
    s->m_lpCurCmd = nullptr;
  }
  FinishFlowStep();
  return 0;
}

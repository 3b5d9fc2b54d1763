/*
 * Reads and changes character statuses, system values and variables for status conditions and
 * status-operation commands. Both paths read their right-hand value through ReadOperand: a
 * constant, a random draw, a status or system value, a variable, or flow variable A or B.
 * ReadStatus also returns the width at which a status is compared or stored. CheckStatusCond reads
 * the left side, can turn the right side into a share of the HP or SP maximum, and compares at 8,
 * 16 or 32 bits. ExecStatusOperation applies an operator with clamping to the chosen field and,
 * when parameter 24 asks for results, writes success (1) or failure (2) and the change into A and
 * B.
 */
#include "runtime/status_cmd.h"

#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/cmd_param.h"
#include "runtime/status_ops.h"

namespace {

// Status numbers shared by conditions and operations; a subject or object of 5 selects the system
// values below instead.
enum Status {
  kVar = 0, kHp, kSp, kMaxHp, kMaxSp, kCharaId, kPosX, kPosY, kZ, kMark, kSight, kPower, kImpact, kDefence,
  kImpactResist, kStopEase, kScore
};
enum System { kTime = 0, kScrollX, kScrollY, kSysScore, kLives };
constexpr std::int32_t kUnlimitedLives = 999999;
constexpr int kObjectSystem = 5;

// A parameter past the end of the command's list reads as 0, so short parameter lists behave as
// zeros.
int P(const cEdCmd& cmd, int i) { return i < cmd.m_vParam.GetSize() ? cmd.m_vParam[static_cast<size_t>(i)] : 0; }

// The character an object number names: 0 self, 1-4 a target (null when empty).
cChara* ObjectChara(cChara* self, int object) {
  if (object == 0) return self;
  // Targets 1-4 map to slots 0-3; with no acting character there is no target.
  if (object >= 1 && object <= 4) return self ? self->Target(object - 1) : nullptr;
  return nullptr;
}

// Scope 0 is the common variables and scope 1 the stage variables, the latter only while a stage
// runs; anything else, or a number out of range, yields null.
std::int32_t* Variable(int scope, int number) {
  if (scope == 0) return number >= 0 && number < g_vecCommonVar.GetSize() ? &g_vecCommonVar[static_cast<size_t>(number)]
                                                                           : nullptr;
  if (scope == 1 && g_lpStageState && number >= 0 && number < g_lpStageState->m_vecStageVar.GetSize())
    return &g_lpStageState->m_vecStageVar[static_cast<size_t>(number)];
  return nullptr;
}

// A status of a character as it is read: its value and width.  False when it
// cannot be read.
bool ReadStatus(cChara& c, int status, int varNo, int coord, int anchor, cChara* origin, int* value, int* width) {
  const cEdChara& d = c.m_Def;
  *width = 32;
  switch (status) {
    case kVar:
      // Character variable 0 cannot be read; numbering starts at 1.
      if (varNo < 1 || varNo >= c.m_vVars.GetSize()) return false;
      *value = c.m_vVars[static_cast<size_t>(varNo)];
      return true;
    case kHp: *value = c.m_nHP; return true;
    case kSp: *value = c.m_nSP; return true;
    case kMaxHp: *value = d.m_nHP; return true;
    case kMaxSp: *value = d.m_nSP; return true;
    // The id is read as a signed byte, so a stored 200 reads as -56; width 8 makes the comparison
    // use the same signed 8-bit view.
    case kCharaId: *width = 8; *value = static_cast<std::int8_t>(d.m_nCharaId); return true;
    case kPosX: return GetStatusX(value, &c, coord, origin);
    case kPosY: return GetStatusY(value, &c, coord, anchor, origin);
    case kZ: *width = 8; *value = static_cast<std::int8_t>(d.m_nZ); return true;
    case kMark: *width = 16; *value = d.m_nMarkNo; return true;
    case kSight:
      // Only characters with control mode 0 have a readable sight.
      if (c.m_nControl != 0) return false;
      *width = 8;
      *value = static_cast<std::int8_t>(d.m_nSightRange);
      return true;
    case kPower: *value = d.m_nBodyPower; return true;
    case kImpact: *width = 8; *value = d.m_nBodyImpact; return true;
    case kDefence: *value = d.m_nDefence; return true;
    case kImpactResist: *width = 8; *value = static_cast<std::int8_t>(d.m_nImpactResist); return true;
    case kStopEase: *width = 16; *value = d.m_nStopEase; return true;
    case kScore: *value = d.m_nScore; return true;
    default: return false;
  }
}

// A system value read as an operand or the right side of a condition.
bool ReadSystemOperand(int which, int* value) {
  cStageState* s = g_lpStageState;
  switch (which) {
    // Time reads 0 without a stage or when the stage has no time limit.
    case kTime: *value = !s || s->m_bNoTimeLimit ? 0 : s->m_nTime; return true;
    case kScrollX: *value = g_nScrollSpeedX; return true;
    case kScrollY: *value = g_nScrollSpeedY; return true;
    case kSysScore: *value = g_nScore; return true;
    case kLives:
      *value = g_nLife == kUnlimitedLives ? (g_System.m_bCompat818 ? 0 : 100) : g_nLife;
      return true;
    default: return false;
  }
}

// The operand of a condition's right side or an operation: source 0 constant,
// 1 random, 2 status (or system value), 3 variable, 4 flow variable.
struct cOperandSource {
  int source, constant, randMin, randMax, object, status, scope, varNo, flowVar, coord, anchor;
};

bool ReadOperand(const cOperandSource& o, cChara* self, cFlowVars* vars, int* value, bool conditionRight) {
  switch (o.source) {
    case 0: *value = o.constant; return true;
    case 1: *value = RandRange(o.randMin, o.randMax); return true;
    case 2: {
      if (o.object == kObjectSystem) return ReadSystemOperand(o.status, value);
      cChara* c = ObjectChara(self, o.object);
      if (!c) return false;
      int width = 32;
      if (!ReadStatus(*c, o.status, o.varNo, o.coord, o.anchor, self, value, &width)) return false;
      // Reading stop ease as a condition's right side also recomputes the character's friction
      // from its definition.
      if (conditionRight && o.status == kStopEase) c->m_dFriction = cChara::FrictionPerStep(c->m_Def.m_nStopEase);
      return true;
    }
    case 3: {
      const std::int32_t* v = Variable(o.scope, o.varNo);
      if (!v) return false;
      *value = *v;
      return true;
    }
    case 4:
      if (!vars) return false;
      *value = o.flowVar == 0 ? vars->m_nA : vars->m_nB;
      return true;
    default: return false;
  }
}

void RebuildSight(cChara& c) {
  // The definition stores sight in half-blocks; it is converted to pixels before the play scene
  // rebuilds the sight mask.
  c.m_nSightRange = cChara::HalfBlocksToPixels(c.m_Def.m_nSightRange);
  if (g_lpStageState) g_lpStageState->RefreshSight();
}

}  // namespace

bool CheckStatusCond(const cCond& cond, cChara* chara, cFlowVars* vars) {
  const cOperandSource right{cond.m_nRightSource, cond.m_nValue,      cond.m_nRandMin,       cond.m_nRandMax,
                           cond.m_nRightSubject, cond.m_nRightItem, cond.m_nRightVarScope, cond.m_nRightVarIndex,
                           cond.m_nRightFlowVar, cond.m_nRightCoordType, cond.m_nRightAnchor};
  int r = 0;
  // The right side is read first, so a random draw or the stop-ease friction update happens even
  // when the left side then fails.
  if (!ReadOperand(right, chara, vars, &r, true)) return false;
  int left = 0, width = 32;
  int maxLeft = 0;
  bool hasMax = false;
  switch (cond.m_nLeftSource) {
    case 1: {
      const std::int32_t* v = Variable(cond.m_nLeftVarScope, cond.m_nVarIndex);
      if (!v) return false;
      left = *v;
      break;
    }
    case 2:
      if (!vars) return false;
      left = cond.m_nLeftFlowVar == 0 ? vars->m_nA : vars->m_nB;
      break;
    case 0:
      if (cond.m_nSubject == kObjectSystem) {
        cStageState* s = g_lpStageState;
        switch (cond.m_nItem) {
          // Unlike the right side, the left side reads the time counter even when the stage has no
          // time limit.
          case kTime: left = s ? s->m_nTime : 0; break;
          case kScrollX: left = g_nScrollSpeedX; break;
          case kScrollY: left = g_nScrollSpeedY; break;
          case kSysScore: left = g_nScore; break;
          case kLives:
            // Under compatibility mode 818 a condition on unlimited lives never holds; otherwise
            // they count as 100.
            if (g_nLife == kUnlimitedLives && g_System.m_bCompat818) return false;
            left = g_nLife == kUnlimitedLives ? 100 : g_nLife;
            break;
          default: return false;
        }
      } else {
        cChara* c = ObjectChara(chara, cond.m_nSubject);
        if (!c) return false;
        if (!ReadStatus(*c, cond.m_nItem, cond.m_nVarIndex, cond.m_nLeftCoordType, cond.m_nLeftAnchor, chara, &left,
                        &width))
          return false;
        // Only HP and SP carry a maximum for percentage conditions; variables and system values
        // keep width 32.
        if (cond.m_nItem == kHp || cond.m_nItem == kSp) {
          hasMax = true;
          maxLeft = cond.m_nItem == kHp ? c->m_Def.m_nHP : c->m_Def.m_nSP;
        }
      }
      break;
    default: return false;
  }
  // With the percent flag the right side becomes that share of the HP or SP maximum, clamped to
  // 0-999999; any other left side compares against 0.
  if (cond.m_bPercent) {
    if (hasMax) {
      r = Percent(maxLeft, r);
      ClampInPlace(r, 0, 999999);
    } else {
      r = 0;
    }
  }
  if (width == 8) return CompareChar(left, r, cond.m_nCompare);
  if (width == 16) return CompareShort(left, r, cond.m_nCompare);
  return Compare(left, r, cond.m_nCompare);
}

void StatusOperationFailed(const cEdCmd& cmd, cFlowVars* vars) {
  // Failure is reported only when parameter 24 asks for results: A becomes 2 and B 0.
  if (P(cmd, 24) && vars) {
    vars->m_nA = 2;
    vars->m_nB = 0;
  }
}

void ExecStatusOperation(cChara& chara, const cEdCmd& cmd, cFlowVars* vars) {
  const cOperandSource operandSource{P(cmd, 7),  P(cmd, 8),  P(cmd, 9),  P(cmd, 10), P(cmd, 13), P(cmd, 14),
                          P(cmd, 11), P(cmd, 12), P(cmd, 15), P(cmd, 21), P(cmd, 23)};
  int operand = 0;
  // An operand that cannot be read fails the whole operation before any field changes.
  if (!ReadOperand(operandSource, &chara, vars, &operand, false)) {
    StatusOperationFailed(cmd, vars);
    return;
  }
  const int op = P(cmd, 6);
  const bool percent = P(cmd, 16) != 0;
  const bool results = P(cmd, 24) != 0;
  long long oldValue = 0, newValue = 0;
  bool moveFailed = false;

  // With the percent flag the operand becomes a share of the field's current value;
  // AssignWithClamp then applies operator P(6) and the bounds.
  auto assign32 = [&](std::int32_t& field, int min, int max) {
    oldValue = field;
    const int o = percent ? Percent(field, operand) : operand;
    int v = field;
    AssignWithClamp(v, o, op, min, max);
    field = v;
    newValue = field;
  };

  switch (P(cmd, 0)) {
    case 1: {
      std::int32_t* v = Variable(P(cmd, 1), P(cmd, 2));
      if (!v) {
        // Another scope does nothing; a number outside the list fails.
        if (P(cmd, 1) == 0 || P(cmd, 1) == 1) StatusOperationFailed(cmd, vars);
        return;
      }
      assign32(*v, -999999, 999999);
      break;
    }
    case 2: {
      if (!vars) {
        StatusOperationFailed(cmd, vars);
        return;
      }
      // A flow-variable index other than 0 (A) or 1 (B) returns without reporting.
      if (P(cmd, 5) != 0 && P(cmd, 5) != 1) return;
      assign32(P(cmd, 5) == 0 ? vars->m_nA : vars->m_nB, -999999, 999999);
      break;
    }
    case 0: {
      const int object = P(cmd, 3);
      const int status = P(cmd, 4);
      if (object == kObjectSystem) {
        cStageState* s = g_lpStageState;
        switch (status) {
          case kTime:
            if (!s) return StatusOperationFailed(cmd, vars);
            assign32(s->m_nTime, 0, 999);
            break;
          case kScrollX:
          case kScrollY: {
            std::int32_t& speed = status == kScrollX ? g_nScrollSpeedX : g_nScrollSpeedY;
            // Speed is clamped to ±480 and pushed into the axis together with the current
            // auto-scroll flag, so the camera follows the new value at once.
            assign32(speed, -480, 480);
            if (s) {
              if (status == kScrollX) s->m_AxisX.SetAutoScroll(g_bAutoScrollX, speed);
              else s->m_AxisY.SetAutoScroll(g_bAutoScrollY, speed);
            }
            break;
          }
          case kSysScore: assign32(g_nScore, 0, 999999); break;
          case kLives:
            // Unlimited lives cannot be changed; finite lives are clamped to 0-99.
            if (g_nLife == kUnlimitedLives) return StatusOperationFailed(cmd, vars);
            assign32(g_nLife, 0, 99);
            break;
          default: return;
        }
        break;
      }
      cChara* c = ObjectChara(&chara, object);
      // With parameter 19 set, a character whose definition is invincible refuses the change and
      // the failure is reported.
      if (!c || (P(cmd, 19) && c->m_Def.m_nInvincible != 0)) return StatusOperationFailed(cmd, vars);
      cEdChara& d = c->m_Def;
      auto assignChar = [&](std::uint8_t* field8, std::int8_t* signed8, int min, int max) {
        // Unsigned byte fields are handled as signed bytes so percentages and clamping share one
        // path; every range used here fits in 0-127 or -20..20.
        std::int8_t& f = signed8 ? *signed8 : reinterpret_cast<std::int8_t&>(*field8);
        oldValue = f;
        const int o = percent ? PercentChar(f, operand) : operand;
        AssignChar(f, o, op, min, max);
        newValue = f;
      };
      auto assignShort = [&](std::int16_t& f, int min, int max) {
        oldValue = f;
        const int o = percent ? PercentShort(f, operand) : operand;
        AssignShort(f, o, op, min, max);
        newValue = f;
      };
      switch (status) {
        case kVar: {
          const int n = P(cmd, 2);
          if (n < 1 || n >= c->m_vVars.GetSize()) return StatusOperationFailed(cmd, vars);
          assign32(c->m_vVars[static_cast<size_t>(n)], -999999, 999999);
          break;
        }
        case kHp:
        case kSp: {
          const bool hp = status == kHp;
          std::int32_t& cur = hp ? c->m_nHP : c->m_nSP;
          const std::int32_t maximum = hp ? d.m_nHP : d.m_nSP;
          int o = operand;
          // For HP and SP, parameter 17 chooses the percentage base (1 maximum, 2 current) and the
          // general percent flag is ignored.
          if (P(cmd, 17) == 1) o = Percent(maximum, operand);
          else if (P(cmd, 17) == 2) o = Percent(cur, operand);
          int copy = cur;
          AssignWithClamp(copy, o, op, 0, 999999);
          oldValue = cur;
          newValue = copy;
          // The new value is applied as a difference through ChangeHP or ChangeSP so their effects
          // run; the reported new value is the computed target, not what those calls leave.
          const int diff = rt::WrapSub(copy, cur);
          if (hp) {
            c->ChangeHP(diff, 1, P(cmd, 18));
            // Bringing another character's HP to 0 or below requests a defeat check; the acting
            // character itself is not flagged here.
            if (c != &chara && c->m_nHP <= 0 && g_lpStageState) g_lpStageState->m_bCheckDefeat = 1;
          } else {
            c->ChangeSP(diff, P(cmd, 18));
          }
          break;
        }
        case kMaxHp:
        case kMaxSp: {
          const bool hp = status == kMaxHp;
          std::int32_t& maximum = hp ? d.m_nHP : d.m_nSP;
          assign32(maximum, 0, 999999);
          std::int32_t& cur = hp ? c->m_nHP : c->m_nSP;
          // The current value is cut down to a lowered maximum, never raised to it.
          if (cur > maximum) cur = maximum;
          if (hp && c != &chara && c->m_nHP <= 0 && g_lpStageState) g_lpStageState->m_bCheckDefeat = 1;
          break;
        }
        case kCharaId: assignChar(&d.m_nCharaId, nullptr, 0, 99); break;
        case kZ: assignChar(&d.m_nZ, nullptr, 0, 7); break;
        case kSight:
          if (c->m_nControl != 0) return StatusOperationFailed(cmd, vars);
          assignChar(&d.m_nSightRange, nullptr, 0, 40);
          RebuildSight(*c);
          break;
        case kImpact: assignChar(nullptr, &d.m_nBodyImpact, -20, 20); break;
        case kImpactResist: assignChar(&d.m_nImpactResist, nullptr, 0, 20); break;
        case kMark: assignShort(d.m_nMarkNo, 0, 119); break;
        case kStopEase:
          assignShort(d.m_nStopEase, 0, 200);
          // Friction is derived from stop ease, so it must be recomputed after every change.
          c->m_dFriction = cChara::FrictionPerStep(d.m_nStopEase);
          break;
        case kPower: assign32(d.m_nBodyPower, -999999, 999999); break;
        case kDefence: assign32(d.m_nDefence, 0, 999999); break;
        case kScore: assign32(d.m_nScore, -999999, 999999); break;
        case kPosX:
        case kPosY: {
          const bool x = status == kPosX;
          // The other operators start from the centre on the screen.
          int v = x ? c->m_rcScreen.m_nLeft + (c->m_nGraphicW >> 1) : c->m_rcScreen.m_nTop + (c->m_nGraphicH >> 1);
          oldValue = v;
          // Operator 0 sets the position directly, so the percent flag applies only to the other
          // operators.
          if (op == 0) v = operand;
          const int o = percent && op != 0 ? Percent(v, operand) : operand;
          AssignWithClamp(v, o, op, -16384, 16384);
          newValue = v;
          const int moved = x ? SetStatusX(v, c, P(cmd, 20)) : SetStatusY(v, c, P(cmd, 20), P(cmd, 22));
          // A move that SetStatusX or SetStatusY reports as not made is written to A as 2 instead
          // of 1.
          moveFailed = moved == 0;
          break;
        }
        default: return;
      }
      break;
    }
    default: return;
  }
  // B receives the signed change; the switch paths above that return early write nothing here.
  if (results && vars) {
    vars->m_nA = moveFailed ? 2 : 1;
    vars->m_nB = rt::TruncToInt(static_cast<double>(newValue - oldValue));
  }
}

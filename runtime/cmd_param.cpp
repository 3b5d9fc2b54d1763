/*
 * Lets a running flow change a later command's parameters. Per command kind, ParamMap ties each
 * adjustable index to where its value lives: a 16-bit move field, a shot field of 8, 16 or 32
 * bits, a formation or trajectory slot, the sound, or a p[n] entry. CmdParamGetters and
 * CmdParamSetters dispatch on it. ExecArrange queues five parameters as an arrangement.
 * ApplyArrangement reads the named parameter, takes an operand from a common, stage or character
 * variable, combines them with AssignWithClamp within the parameter's range, checks list entries,
 * then writes back; any failing step leaves the command unchanged.
 */
#include "runtime/cmd_param.h"

#include <cstdint>

#include "data/cmd_params.h"
#include "data/database.h"
#include "data/palette.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/status_ops.h"

void AssignWithClamp(int& value, int operand, int op, int min, int max) {
  // An unknown op leaves the value as it was, but the value is still clamped below.
  switch (op) {
    case 0: value = operand; break;
    case 1: value = rt::WrapAdd(value, operand); break;
    case 2: value = rt::WrapSub(value, operand); break;
    // Multiply saturates when the wrapped product has the wrong sign. For example, 65536 * 32768
    // wraps to INT32_MIN; the signs agree, so the value becomes max. A zero factor never counts as
    // a sign error.
    case 3: {
      const int product = rt::WrapMul(value, operand);
      const bool sameSign = (value >= 0) == (operand >= 0);
      if (sameSign && product < 0) value = max;
      else if (!sameSign && product > 0) value = min;
      else value = product;
      break;
    }
    case 4:
      // Dividing by 0 keeps the value unchanged, and it is then only clamped.
      if (operand != 0) value = rt::WrapDiv(value, operand);
      break;
    case 5:
      if (operand != 0) value = rt::WrapRem(value, operand);
      break;
    case 6: value = Percent(value, operand); break;
    default: break;
  }
  // Every op, plain assignment included, ends inside min..max.
  if (value < min) value = min;
  else if (value > max) value = max;
}

// ---- the parameter map ------------------------------------------------------------

namespace {

// Where an adjustable parameter lives.
enum class Src : std::uint8_t { None, MoveS16, ShotS16, ShotU8, ShotS8, ShotS32, ShotForm, ShotTraj, Sound, Param };

// Only the member that matches src is used. index serves as the formation slot, the trajectory
// slot, or the parameter number n.
struct ParamRef {
  Src src = Src::None;
  std::int16_t cEdMove::*move = nullptr;
  std::int16_t cEdShot::*s16 = nullptr;
  std::uint8_t cEdShot::*u8 = nullptr;
  std::int8_t cEdShot::*s8 = nullptr;
  std::int32_t cEdShot::*s32 = nullptr;
  int index = 0;  // formation or movement value, or p[n]
};

// One builder per source. Each sets src together with the single pointer or index that source
// reads.
ParamRef M(std::int16_t cEdMove::*f) { ParamRef r; r.src = Src::MoveS16; r.move = f; return r; }
ParamRef S(std::int16_t cEdShot::*f) { ParamRef r; r.src = Src::ShotS16; r.s16 = f; return r; }
ParamRef B(std::uint8_t cEdShot::*f) { ParamRef r; r.src = Src::ShotU8; r.u8 = f; return r; }
ParamRef C(std::int8_t cEdShot::*f) { ParamRef r; r.src = Src::ShotS8; r.s8 = f; return r; }
ParamRef L(std::int32_t cEdShot::*f) { ParamRef r; r.src = Src::ShotS32; r.s32 = f; return r; }
ParamRef Form(int i) { ParamRef r; r.src = Src::ShotForm; r.index = i; return r; }
ParamRef Traj(int i) { ParamRef r; r.src = Src::ShotTraj; r.index = i; return r; }
ParamRef Sound() { ParamRef r; r.src = Src::Sound; return r; }
ParamRef P(int n) { ParamRef r; r.src = Src::Param; r.index = n; return r; }

using Row = cVector<ParamRef>;

// Built once on first use as a function-local static. It has 40 rows, one per kind; kinds not set
// here keep empty rows. A row's position is the adjustable index: for kind 11, index 2-4 are
// formation slots 0-2, index 14 is the sound, and 16-18 are trajectory slots 0-2.
const cVector<Row>& ParamMap() {
  static const cVector<Row> map = [] {
    cVector<Row> m(40);
    const Row straight = {M(&cEdMove::m_nTargetX), M(&cEdMove::m_nTargetDotX), M(&cEdMove::m_nTargetY),
                          M(&cEdMove::m_nTargetDotY), M(&cEdMove::m_nAngle),      M(&cEdMove::m_nAngleClone)};
    // Kinds 2 and 5 share the same six move fields.
    m[2] = straight;
    m[5] = straight;
    m[6] = {M(&cEdMove::m_nRadius),     M(&cEdMove::m_nRadiusClone), M(&cEdMove::m_nTargetX),
            M(&cEdMove::m_nTargetDotX), M(&cEdMove::m_nTargetY),     M(&cEdMove::m_nTargetDotY)};
    m[9] = {Sound()};
    m[10] = {Sound()};
    m[11] = {S(&cEdShot::m_nGraphic),     B(&cEdShot::m_nZ),          Form(0),
             Form(1),                     Form(2),                    B(&cEdShot::m_nCount),
             B(&cEdShot::m_nCloneCount),  S(&cEdShot::m_nAngle),      S(&cEdShot::m_nAngleClone),
             S(&cEdShot::m_nSpread),      S(&cEdShot::m_nOffsetX),    S(&cEdShot::m_nOffsetXClone),
             S(&cEdShot::m_nOffsetY),     S(&cEdShot::m_nOffsetYClone), Sound(),
             B(&cEdShot::m_nFaction),     Traj(0),                    Traj(1),
             Traj(2),                     S(&cEdShot::m_nSpeed),      S(&cEdShot::m_nSpeedClone),
             S(&cEdShot::m_nAccel),       S(&cEdShot::m_nAccelClone), S(&cEdShot::m_nRange),
             S(&cEdShot::m_nRangeClone),  S(&cEdShot::m_nLifetime),   S(&cEdShot::m_nLifetimeClone),
             B(&cEdShot::m_nVanishValue), L(&cEdShot::m_nPower),      C(&cEdShot::m_nImpact),
             S(&cEdShot::m_nEffect),      S(&cEdShot::m_nItemIndex)};
    m[12] = {B(&cEdShot::m_nFaction), B(&cEdShot::m_nZ),       L(&cEdShot::m_nPower),     C(&cEdShot::m_nImpact),
             S(&cEdShot::m_nEffect),  S(&cEdShot::m_nItemIndex), Sound()};
    m[13] = {S(&cEdShot::m_nSummonIndex), Form(0), Form(1), Form(2), B(&cEdShot::m_nCount),
             S(&cEdShot::m_nOffsetX),     S(&cEdShot::m_nOffsetY), Sound()};
    // A summon's lifetime is kept in the field of a shot's flight distance.
    m[14] = {S(&cEdShot::m_nSummonIndex), S(&cEdShot::m_nRange), B(&cEdShot::m_nFaction),
             Form(0),                     Form(1),               Form(2),
             B(&cEdShot::m_nCount),       S(&cEdShot::m_nOffsetX), S(&cEdShot::m_nOffsetY),
             Sound()};
    m[15] = {S(&cEdShot::m_nSummonIndex), S(&cEdShot::m_nRange), Form(0), Form(1), Form(2),
             B(&cEdShot::m_nCount),       S(&cEdShot::m_nOffsetX), S(&cEdShot::m_nOffsetY), Sound()};
    // P rows map an adjustable index to a different parameter number. For example, kind 17 index 1
    // reads p[6].
    m[17] = {P(1), P(6), P(7), P(3), P(4)};
    m[19] = {P(13), P(1), P(2), P(3), P(4)};
    m[20] = {M(&cEdMove::m_nDistance), M(&cEdMove::m_nDistanceClone), M(&cEdMove::m_nTargetX),
             M(&cEdMove::m_nTargetY),  M(&cEdMove::m_nTargetDotX),    M(&cEdMove::m_nTargetDotY)};
    m[21] = {P(2), P(10), P(13)};
    m[22] = {P(2), P(8), P(9), P(10), P(12)};
    m[24] = {P(1)};
    m[25] = {P(1)};
    m[26] = {P(1), P(2)};
    m[29] = {P(0), P(2), P(3), P(4), P(5), P(7)};
    // These kinds expose only p[0], at index 0.
    for (int k : {30, 31, 34, 35, 36}) m[static_cast<size_t>(k)] = {P(0)};
    m[32] = {P(0), P(13), P(2), P(3), P(4), P(5), P(7)};
    m[33] = {P(0), P(1), P(2), P(3)};
    return m;
  }();
  return map;
}

// The 8-bit fields are widened by their own signedness: m_nZ = 200 reads as 200, and m_nImpact =
// -56 reads as -56. The sound needs no move or shot record. A Param entry fails when the command
// has fewer parameters than its number.
bool GetParam(int kind, int* out, int index, const cEdCmd& cmd) {
  const ParamRef& r = const_cast<Row&>(ParamMap()[static_cast<size_t>(kind)]).At(index);
  const cEdMove* move = cmd.m_Move.Get();
  const cEdShot* shot = cmd.m_Shot.Get();
  switch (r.src) {
    case Src::MoveS16: if (!move) return false; *out = move->*r.move; return true;
    case Src::ShotS16: if (!shot) return false; *out = shot->*r.s16; return true;
    case Src::ShotU8: if (!shot) return false; *out = shot->*r.u8; return true;
    case Src::ShotS8: if (!shot) return false; *out = shot->*r.s8; return true;
    case Src::ShotS32: if (!shot) return false; *out = shot->*r.s32; return true;
    case Src::ShotForm: if (!shot) return false; *out = shot->m_nFormParam[r.index]; return true;
    case Src::ShotTraj: if (!shot) return false; *out = shot->m_nTrajParam[r.index]; return true;
    case Src::Sound: *out = cmd.m_nSound; return true;
    case Src::Param:
      if (r.index >= cmd.m_vParam.GetSize()) return false;
      *out = cmd.m_vParam[static_cast<size_t>(r.index)];
      return true;
    default: return false;
  }
}

bool SetParam(int kind, int value, int index, cEdCmd& cmd) {
  const ParamRef& r = const_cast<Row&>(ParamMap()[static_cast<size_t>(kind)]).At(index);
  cEdMove* move = cmd.m_Move.Get();
  cEdShot* shot = cmd.m_Shot.Get();
  // Every 16-bit destination keeps the value's low 16 bits as two's complement. For example, 70000
  // becomes 4464, and 40000 becomes -25536.
  const auto s16 = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  switch (r.src) {
    case Src::MoveS16: if (!move) return false; move->*r.move = s16; return true;
    case Src::ShotS16: if (!shot) return false; shot->*r.s16 = s16; return true;
    // Keeps the low 8 bits; for example, 300 becomes 44.
    case Src::ShotU8: if (!shot) return false; shot->*r.u8 = static_cast<std::uint8_t>(value); return true;
    case Src::ShotS8:
      if (!shot) return false;
      // Also keeps the low 8 bits, read as signed; for example, 200 becomes -56.
      shot->*r.s8 = static_cast<std::int8_t>(static_cast<std::uint8_t>(value));
      return true;
    case Src::ShotS32: if (!shot) return false; shot->*r.s32 = value; return true;
    case Src::ShotForm: if (!shot) return false; shot->m_nFormParam[r.index] = s16; return true;
    case Src::ShotTraj: if (!shot) return false; shot->m_nTrajParam[r.index] = s16; return true;
    case Src::Sound: cmd.m_nSound = s16; return true;
    case Src::Param:
      if (r.index >= cmd.m_vParam.GetSize()) return false;
      // Command parameters take the full int with no narrowing.
      cmd.m_vParam[static_cast<size_t>(r.index)] = value;
      return true;
    default: return false;
  }
}

// Binds the kind at compile time, so each table entry fits the plain function-pointer types.
template <int K>
bool Get(int* out, int index, const cEdCmd& cmd) { return GetParam(K, out, index, cmd); }
template <int K>
bool Set(int value, int index, cEdCmd& cmd) { return SetParam(K, value, index, cmd); }
// The kinds whose rows are empty: entries that do nothing.
bool GetNothing(int*, int, const cEdCmd&) { return false; }
bool SetNothing(int, int, cEdCmd&) { return false; }

}  // namespace

// One entry per kind 0-39. Getters and setters are null at the same kinds, which ApplyArrangement
// relies on when it tests only the setter.
const CmdParamGetter CmdParamGetters[40] = {
    nullptr,    nullptr,    Get<2>,     GetNothing, GetNothing, Get<5>,  Get<6>,  GetNothing, nullptr,  Get<9>,
    Get<10>,    Get<11>,    Get<12>,    Get<13>,    Get<14>,    Get<15>, nullptr, Get<17>,    nullptr,  Get<19>,
    Get<20>,    Get<21>,    Get<22>,    nullptr,    Get<24>,    Get<25>, Get<26>, nullptr,    nullptr,  Get<29>,
    Get<30>,    Get<31>,    Get<32>,    Get<33>,    Get<34>,    Get<35>, Get<36>, nullptr,    nullptr,  nullptr,
};
const CmdParamSetter CmdParamSetters[40] = {
    nullptr,    nullptr,    Set<2>,     SetNothing, SetNothing, Set<5>,  Set<6>,  SetNothing, nullptr,  Set<9>,
    Set<10>,    Set<11>,    Set<12>,    Set<13>,    Set<14>,    Set<15>, nullptr, Set<17>,    nullptr,  Set<19>,
    Set<20>,    Set<21>,    Set<22>,    nullptr,    Set<24>,    Set<25>, Set<26>, nullptr,    nullptr,  Set<29>,
    Set<30>,    Set<31>,    Set<32>,    Set<33>,    Set<34>,    Set<35>, Set<36>, nullptr,    nullptr,  nullptr,
};

// ---- applying arrangements ----------------------------------------------------------

namespace {

// The value as an entry of a list of `size` entries (unsigned: negatives fail).
bool InList(int value, int size) { return size > 0 && static_cast<unsigned>(value) < static_cast<unsigned>(size); }

// A parameter the command does not have reads as fallback, which defaults to 0.
int ParamOr(const cEdCmd& cmd, int n, int fallback = 0) {
  return n < cmd.m_vParam.GetSize() ? cmd.m_vParam[static_cast<size_t>(n)] : fallback;
}

// Whether `value` may be written to parameter `index` of `kind`: the checks of
// the parameters that name an entry of a list.
bool ValueAllowed(int kind, int index, int value, const cEdCmd& cmd, const cChara* actor) {
  const cEdShot* shot = cmd.m_Shot.Get();
  const int sounds = g_Database.m_vecSound.GetSize();
  const int effects = g_Database.m_vecEffect.GetSize();
  const bool sound = ((kind == 9 || kind == 10 || kind == 35) && index == 0) || (kind == 11 && index == 14) ||
                     (kind == 12 && index == 6) || (kind == 13 && index == 7) || (kind == 14 && index == 9) ||
                     (kind == 15 && index == 8);
  if (sound) return InList(value, sounds);
  if ((kind == 11 && index == 30) || (kind == 12 && index == 4) || (kind == 29 && index == 0))
    return InList(value, effects);
  if ((kind == 11 && index == 31) || (kind == 12 && index == 5)) {
    const int source = shot ? shot->m_nItemSource : 0;
    // Without a shot record the source counts as 0, so the item index is refused.
    if (source == 0) return false;
    if (source == 1) return InList(value, g_CommonPalette.m_vItem.GetSize());
    if (source == 2) return InList(value, g_Stage.m_vItem.GetSize());
    return true;
  }
  if ((kind == 13 || kind == 14 || kind == 15) && index == 0) {
    const int palette = shot ? shot->m_nSummonSource : -1;
    if (palette != 0 && palette != 1) return true;
    const bool common = palette == 0;
    int size = 0;
    if (kind == 13) size = common ? g_CommonPalette.m_vBlock.GetSize() : g_Stage.m_vBlock.GetSize();
    if (kind == 14) size = common ? g_CommonPalette.m_vChara.GetSize() : g_Stage.m_vChara.GetSize();
    if (kind == 15) size = common ? g_CommonPalette.m_vItem.GetSize() : g_Stage.m_vItem.GetSize();
    return InList(value, size);
  }
  if (kind == 25 && index == 0) {
    const int p0 = ParamOr(cmd, 0);
    if (p0 == 0) return InList(value, g_CommonPalette.m_vItem.GetSize());
    if (p0 == 1) return InList(value, g_Stage.m_vItem.GetSize());
    return true;
  }
  if (kind == 26 && index == 0) {
    if (ParamOr(cmd, 0) == 4) return InList(value, g_Database.m_vecCharaExcBmp.GetSize());
    // Outside mode 4 only an upper bound applies.
    return value <= kMaxShotGraphic;
  }
  if (index == 0) {
    if (kind == 30) return InList(value, g_Database.m_vecCharaEffect.GetSize());
    if (kind == 31) return InList(value, g_Database.m_vecScrEffect.GetSize());
    if (kind == 32) return InList(value, g_Database.m_vecPicture.GetSize());
    if (kind == 36) return InList(value, g_Database.m_vecBgm.GetSize());
  }
  // Index 0 uses the first operand's parameters (p0, p3, p4, p1) and index 4 the second's (p7,
  // p13, p14, p11). A character variable must exist on the actor. A variable side of 1 or 3
  // selects the common or the stage list by scope.
  if (kind == 22 && (index == 0 || index == 4)) {
    const int side = index == 0 ? ParamOr(cmd, 0) : ParamOr(cmd, 7);
    const int object = index == 0 ? ParamOr(cmd, 3) : ParamOr(cmd, 13);
    const int status = index == 0 ? ParamOr(cmd, 4) : ParamOr(cmd, 14);
    const int scope = index == 0 ? ParamOr(cmd, 1) : ParamOr(cmd, 11);
    const int variableSide = index == 0 ? 1 : 3;
    if (side == 0 && object != kSubjectSystem && status == 0)
      return actor && InList(value, actor->m_vVars.GetSize());
    if (side == variableSide) {
      if (scope == 0) return InList(value, g_vecCommonVar.GetSize());
      if (scope == 1) return g_lpStageState && InList(value, g_lpStageState->m_vecStageVar.GetSize());
    }
    return true;
  }
  return true;
}

}  // namespace

// An arrangement holds the kind in a[0], the index in a[1], the op in a[2], the operand scope in
// a[3] and the variable number in a[4].
void ApplyArrangement(cEdCmd& cmd, const cArrangement& a, cChara* actor) {
  const int kind = cmd.CharaKind();
  // Arrangements for other kinds are skipped, so one queue can hold changes for several kinds.
  if (a[0] != kind || kind < 0 || kind >= 40) return;
  if (!CmdParamSetters[kind]) return;
  const int index = a[1];
  int value = 0;
  // A failing getter (missing record, empty row, short parameter list) stops here with no change.
  if (!CmdParamGetters[kind](&value, index, cmd)) return;
  // The operand.
  const int scope = a[3], n = a[4];
  int operand = 0;
  if (scope == 0) {
    // Common and stage variables are numbered from 1, so n = 0 is rejected for them. Character
    // variables start at 0.
    if (n < 1 || n >= g_vecCommonVar.GetSize()) return;
    operand = g_vecCommonVar[static_cast<size_t>(n)];
  } else if (scope == 1) {
    if (!g_lpStageState || n < 1 || n >= g_lpStageState->m_vecStageVar.GetSize()) return;
    operand = g_lpStageState->m_vecStageVar[static_cast<size_t>(n)];
  } else if (scope == 2) {
    if (!actor || n < 0 || n >= actor->m_vVars.GetSize()) return;
    operand = actor->m_vVars[static_cast<size_t>(n)];
  } else {
    return;
  }
  // The range: the table's, or the formation's or movement kind's own.
  const cCmdParamDesc& desc = CmdParamTable.At(kind).At(index);
  int min = desc.m_nMin, max = desc.m_nMax;
  const cEdShot* shot = cmd.m_Shot.Get();
  int formSlot = -1;
  // Maps the adjustable index to formation slot 0-2 per kind. For example, kind 13 index 2 is slot
  // 1, and kind 14 index 5 is slot 2. The range then comes from the shot's formation.
  if ((kind == 11 || kind == 15) && index >= 2 && index <= 4) formSlot = index - 2;
  if (kind == 13 && index >= 1 && index <= 3) formSlot = index - 1;
  if (kind == 14 && index >= 3 && index <= 5) formSlot = index - 3;
  if (shot && formSlot >= 0 && shot->m_nFormation < kFormationCount) {
    min = FormationParams[shot->m_nFormation][formSlot].m_nMin;
    max = FormationParams[shot->m_nFormation][formSlot].m_nMax;
  }
  // Kind 11 indices 16-18 take their range from the shot's trajectory, slots 0-2.
  if (shot && kind == 11 && index >= 16 && index <= 18 && shot->m_nTrajectory < kTrajectoryCount) {
    min = TrajectoryParams[shot->m_nTrajectory][index - 16].m_nMin;
    max = TrajectoryParams[shot->m_nTrajectory][index - 16].m_nMax;
  }
  // A result that names no list entry is dropped rather than clamped, leaving the parameter as it
  // was.
  AssignWithClamp(value, operand, a[2], min, max);
  if (!ValueAllowed(kind, index, value, cmd, actor)) return;
  // The setter's result is not checked; its getter already succeeded for the same record.
  CmdParamSetters[kind](value, index, cmd);
}

// Applied in queue order. Each arrangement reads the current value, so later ones build on earlier
// ones.
void ApplyFlowArrangements(cEdCmd& cmd, cChara* actor, cFlow* flow) {
  if (!flow) return;
  for (const cArrangement& a : flow->m_lstArrange) ApplyArrangement(cmd, a, actor);
}

// The hero is the actor, so character variables come from the hero.
void ApplyCharaArrangements(cEdCmd& cmd, cHero& hero) {
  for (const cArrangement& a : hero.m_lstItemArrange) ApplyArrangement(cmd, a, &hero);
}

// Copies p0-p4 into the arrangement, with missing ones as 0. It only queues; nothing is applied
// here.
void ExecArrange(cChara& actor, cFlowCmd& state) {
  if (!state.m_lpDef) return;
  const cEdCmd& cmd = *state.m_lpDef;
  cArrangement a{};
  for (int i = 0; i < 5; ++i) a[static_cast<size_t>(i)] = ParamOr(cmd, i);
  // Item-family commands queue on the first hero, and the arrangement is dropped when there is no
  // hero. Other commands queue on the current flow, and the arrangement is dropped when there is
  // none.
  if (cmd.m_nFamily == kCmdFamilyItem) {
    if (cHero* hero = FirstHero()) hero->m_lstItemArrange.push_back(a);
    return;
  }
  if (g_lpStageState && g_lpStageState->m_lpCurFlow) g_lpStageState->m_lpCurFlow->m_lstArrange.push_back(a);
}

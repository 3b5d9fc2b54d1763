/*
 * Compares, scales by percent and clamps integers for the status condition and operation,
 * optionally narrowed to 8 or 16 bits, draws a random number in a range, and applies arithmetic
 * assignments to narrow fields, cutting the operand and each intermediate result to the field's
 * width before clamping. A character's X and Y are read from its screen rectangle and the scroll
 * state, and set by building a one-off warp command and running it through ExecWarp.
 */
#include "runtime/status_ops.h"

#include <limits>
#include <memory>

#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/cmd_exec.h"

bool Compare(int a, int b, int kind) { return CompareCondValues(kind, a, b); }
// Both operands are reinterpreted as signed 8-bit first, so 200 compares as -56; CompareShort does
// the same at 16 bits.
bool CompareChar(int a, int b, int kind) { return Compare(static_cast<std::int8_t>(a), static_cast<std::int8_t>(b), kind); }
bool CompareShort(int a, int b, int kind) {
  return Compare(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), kind);
}

int Percent(int base, int percent) {
  const int p = rt::WrapMul(base, percent);
  // A negative percentage scales the magnitude and negates it, then the value is rounded half away
  // from zero: base 150 at 33 gives 49.5, stored as 50, and at -33 gives -50.
  const double x = percent < 0 ? -((-static_cast<double>(p)) * 0.01) : p * 0.01;
  return rt::TruncToInt(x >= 0 ? x + 0.5 : x - 0.5);
}
int PercentChar(int base, int percent) { return Percent(static_cast<std::int8_t>(base), percent); }
int PercentShort(int base, int percent) { return Percent(static_cast<std::int16_t>(base), percent); }

// With a percent condition the right side is that percent of `base`, clamped to [min, max];
// otherwise the condition's value is compared as it is.
bool CompareCondValue(int a, int base, const cCond& cond, int min, int max) {
  int right = cond.m_nValue;
  if (cond.m_bPercent) {
    right = Percent(base, cond.m_nValue);
    ClampInPlace(right, min, max);
  }
  return Compare(a, right, cond.m_nCompare);
}

int ClampInPlace(int& value, int min, int max) {
  if (value < min) value = min;
  else if (value > max) value = max;
  return value;
}

int RandRange(int a, int b) {
  // The bounds are widened to 64 bits so hi - lo + 1 cannot overflow; RandRange(5, 2) takes r mod
  // 4 and returns 2 to 5.
  const long long lo = a < b ? a : b;
  const long long hi = a < b ? b : a;
  const long long r = static_cast<long long>(PlayRandom() & 0x7FFF);
  return static_cast<int>(lo + r % (hi - lo + 1));
}

namespace {
template <class T>
int ClampNarrow(T& value, int min, int max) {
  int v = value;
  if (v < min) v = min;
  else if (v > max) v = max;
  value = static_cast<T>(v);
  return value;
}

// The width's two's-complement wrap of an int.
template <class T>
int Cut(long long v) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(static_cast<unsigned long long>(v)));
}

template <class T>
void AssignNarrow(T& field, int operand, int op, int min, int max) {
  const int f = field;
  // The operand is cut before any operation, so an 8-bit field given 300 works with 44.
  const int o = Cut<T>(operand);
  int r = f;
  switch (op) {
    case 0: r = o; break;
    case 1: r = Cut<T>(static_cast<long long>(f) + o); break;
    case 2: r = Cut<T>(static_cast<long long>(f) - o); break;
    case 3: {
      // A product whose wrapped sign disagrees with the operands' signs saturates to a bound:
      // 8-bit 100 × 2 wraps to -56 while both signs are positive, so the result is max.
      const int product = Cut<T>(static_cast<long long>(f) * o);
      const bool sameSign = (f >= 0) == (o >= 0);
      if (sameSign && product < 0) r = max;
      else if (!sameSign && product > 0) r = min;
      else r = product;
      break;
    }
    case 4:
      // Division and remainder by zero leave the field's value, which is still clamped below.
      if (o != 0) r = Cut<T>(static_cast<long long>(f) / o);
      break;
    case 5:
      if (o != 0) r = Cut<T>(static_cast<long long>(f) % o);
      break;
    case 6: r = Cut<T>(Percent(f, o)); break;
    default: break;
  }
  if (r < min) r = min;
  else if (r > max) r = max;
  field = static_cast<T>(Cut<T>(r));
}
}  // namespace

int ClampChar(std::int8_t& value, int min, int max) { return ClampNarrow(value, min, max); }
int ClampShort(std::int16_t& value, int min, int max) { return ClampNarrow(value, min, max); }
void AssignChar(std::int8_t& field, int operand, int op, int min, int max) { AssignNarrow(field, operand, op, min, max); }
void AssignShort(std::int16_t& field, int operand, int op, int min, int max) {
  AssignNarrow(field, operand, op, min, max);
}

// ---- positions as statuses ----------------------------------------------------------

namespace {
int CentreX(const cChara& c) { return c.m_rcScreen.m_nLeft + (c.m_nGraphicW >> 1); }
int CentreY(const cChara& c) { return c.m_rcScreen.m_nTop + (c.m_nGraphicH >> 1); }
}  // namespace

bool GetStatusX(int* out, const cChara* chara, int mode, const cChara* other) {
  if (!chara) return false;
  const int c = CentreX(*chara);
  // A mode outside 0 to 2 returns true without writing `out`.
  switch (mode) {
    case 2: *out = c; return true;
    case 1: {
      // Stage coordinates add the truncated scroll position, less the margin in 32-pixel cells, to
      // the screen centre.
      const cScrollAxis& a = g_lpStageState->m_AxisX;
      *out = rt::TruncToInt(a.m_dPos) - a.m_nMargin * 32 + c;
      return true;
    }
    case 0:
      if (!other) return false;
      *out = c - CentreX(*other);
      return true;
    default: return true;
  }
}

bool GetStatusY(int* out, const cChara* chara, int mode, int refMode, const cChara* other) {
  if (!chara) return false;
  // The reference mode picks the bottom edge less 15 or the centre; relative mode ignores it and
  // always subtracts centres.
  const int p = UsesBottomCentre(refMode, chara->m_bFlying) ? chara->m_rcScreen.m_nBottom - 15 : CentreY(*chara);
  switch (mode) {
    case 2: *out = p; return true;
    case 1: {
      const cScrollAxis& a = g_lpStageState->m_AxisY;
      *out = rt::TruncToInt(a.m_dPos) - a.m_nMargin * 32 + p;
      return true;
    }
    case 0:
      if (!other) return false;
      *out = CentreY(*chara) - CentreY(*other);
      return true;
    default: return true;
  }
}

namespace {
constexpr int kWarpKind = 20;
constexpr int kWarpByTarget = 5;  // "目標座標で指定"
constexpr int kUnitDot = 1;       // "(dot)で指定"

int RunStatusWarp(cChara* chara, bool horizontal, int value, int mode, int refMode) {
  if (!chara) return 0;
  // The clamp keeps the value inside int16 range, so narrowing it into the command's 16-bit fields
  // cannot wrap.
  ClampInPlace(value, -16384, 16384);
  cEdCmd cmd;
  cmd.m_nFamily = kCmdFamilyChara;
  cmd.m_nKind = kWarpKind;
  cmd.m_Move.Create();
  cEdMove& m = *cmd.m_Move;
  // With the compatibility flag set, the value goes to the dot field, 16 less in modes 1 and 2,
  // and a vertical warp leaves unit and anchor unset here; otherwise it goes to the target field,
  // and a vertical warp is anchored at `refMode`.
  const bool old = g_System.m_bCompat890Status != 0;
  const auto v16 = static_cast<std::int16_t>(value);
  const auto dot16 = static_cast<std::int16_t>(value - ((mode == 1 || mode == 2) ? 16 : 0));
  m.m_nDestType = kWarpByTarget;
  m.m_bTargetX = horizontal ? 1 : 0;
  m.m_bTargetY = horizontal ? 0 : 1;
  m.m_nTargetX = m.m_nTargetY = 0;
  m.m_nTargetDotX = m.m_nTargetDotY = 0;
  std::int16_t& target = horizontal ? m.m_nTargetX : m.m_nTargetY;
  std::int16_t& dots = horizontal ? m.m_nTargetDotX : m.m_nTargetDotY;
  if (old) dots = dot16;
  else target = v16;
  m.m_nCoordType = static_cast<std::uint8_t>(mode);
  m.m_bMirrorX = m.m_bMirrorY = 0;
  if (horizontal) {
    m.m_nTargetUnit = kUnitDot;
    m.m_nAnchor = 0;
  } else if (!old) {
    m.m_nTargetUnit = kUnitDot;
    m.m_nAnchor = static_cast<std::uint8_t>(refMode);
  }
  cFlowCmd state;
  state.m_lpDef = &cmd;
  return ExecWarp(*chara, state, 1);
}
}  // namespace

int SetStatusX(int value, cChara* chara, int mode) { return RunStatusWarp(chara, true, value, mode, 0); }
int SetStatusY(int value, cChara* chara, int mode, int refMode) {
  return RunStatusWarp(chara, false, value, mode, refMode);
}

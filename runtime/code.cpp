// The code language in the game: the grammar of data/code_lang.* run over
// live characters and stage values.
#include "runtime/code.h"

#include <vector>

#include "data/msgbox.h"
#include "data/system.h"
#include "runtime/stage_state.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/status_ops.h"

// Cleared only by RunCode. ExpandCode and EvaluateCode only set it.
bool g_bCodeError = false;

namespace {

// The value of g_nLife that marks unlimited lives.
constexpr std::int32_t kUnlimitedLives = 999999;

void DefaultReporter(const char* text) { ErrorBox(text); }
// SetCodeErrorReporter replaces this, and a null reporter restores the default.
CodeErrorReporter g_pfReporter = DefaultReporter;

// Filled by each RunCode with the target's first error.
std::string g_strLastError;

// The game's target: the running character, its targets, the first hero, the
// common and stage variables, the current flow variables, the play scene.
class cGameCodeTarget : public cCodeTarget {
 public:
  // chara may be null. Then my, tg and the positions find no character.
  explicit cGameCodeTarget(cChara* chara) : m_lpChara(chara) {}

  bool BeginWord(int object) override;
  bool MakeVariable(int scope, std::int32_t number, const std::string& word, CodeToken& t) override;
  bool MakeFlowVar(int index, CodeToken& t) override;
  bool MakeStatus(int status, const std::string& word, CodeToken& t) override;
  bool MakeSystem(int system, CodeToken& t) override;
  bool MakeConstant(const std::string& word, CodeToken& t) override {
    // A constant carries its value with no storage pointer behind it.
    t = CodeToken(CodeAtoi(word.c_str()), nullptr, CodeToken::kConst);
    return true;
  }
  void AfterAssign(const CodeToken& t, std::int32_t v) override;
  bool Divide(int op, std::int32_t a, std::int32_t b, const std::string& text, std::int32_t& result) override;
  std::int32_t Random(std::int32_t a, std::int32_t b) override { return RandRange(a, b); }

 private:
  cChara* m_lpChara;                 // the running character
  cChara* m_lpWordChara = nullptr;   // the character of the word being read
};

bool cGameCodeTarget::BeginWord(int object) {
  // Each word starts with no character. sys and unknown objects keep it null.
  m_lpWordChara = nullptr;
  switch (object) {
    case kCodeMy: m_lpWordChara = m_lpChara; break;
    case kCodeTg:
    case kCodeTg1:
    case kCodeTg2:
    case kCodeTg3:
    case kCodeTg4: {
      // tg and tg1 both use slot 0, and tg2 to tg4 use slots 1 to 3. This relies on kCodeTg2 to
      // kCodeTg4 following kCodeTg1 consecutively.
      const int slot = object <= kCodeTg1 ? 0 : object - kCodeTg1;
      m_lpWordChara = m_lpChara ? m_lpChara->Target(slot) : nullptr;
      if (!m_lpWordChara) {
        // An empty target slot ends the text quietly: nothing more happens.
        FailQuietly();
        return false;
      }
      break;
    }
    case kCodePl: m_lpWordChara = FirstHero(); break;
    default: break;
  }
  return true;
}

bool cGameCodeTarget::MakeVariable(int scope, std::int32_t n, const std::string& word, CodeToken& t) {
  std::int32_t* slot = nullptr;
  // Scope 0 is the common list. Any other scope is the stage list, which exists only while a stage
  // runs.
  if (scope == 0) {
    if (n >= 0 && n < g_vecCommonVar.GetSize()) slot = &g_vecCommonVar[static_cast<size_t>(n)];
  } else if (g_lpStageState && n >= 0 && n < g_lpStageState->m_vecStageVar.GetSize()) {
    slot = &g_lpStageState->m_vecStageVar[static_cast<size_t>(n)];
  }
  if (!slot) {
    // A number outside the list is the text's fault, not the game's.
    Fail("変数 " + CodeQuoted(word) + " の番号が範囲外です！");
    return false;
  }
  // The token carries both the current value and where to write, so an assignment lands in the
  // list.
  t = CodeToken(*slot, slot, CodeToken::kVariable);
  return true;
}

bool cGameCodeTarget::MakeFlowVar(int index, CodeToken& t) {
  cFlowVars* vars = g_lpStageState ? g_lpStageState->m_lpCurFlowVars : nullptr;
  if (!vars) {
    Fail(std::string("フロー変数 ") + CodeQuoted(g_aszCodeFlowVar[index]) + " がありません！");
    return false;
  }
  // Index 0 is A, and any other index is B.
  std::int32_t* slot = index == 0 ? &vars->m_nA : &vars->m_nB;
  t = CodeToken(*slot, slot, CodeToken::kFlowVar);
  return true;
}

bool cGameCodeTarget::MakeStatus(int status, const std::string& word, CodeToken& t) {
  cChara* chara = m_lpWordChara;
  const bool position = status >= kCodeXRel && status <= kCodeYScr;
  if (!chara) {
    // A position of no character ends the text without an error; any other
    // status of no character is an error of the text.
    if (!position) Fail("ステータス " + CodeQuoted(word) + " を持つキャラがいません！");
    return false;
  }
  t.m_nKind = CodeToken::kStatus;
  t.m_nStatus = status;
  t.m_lpChara = chara;
  cEdChara& def = chara->m_Def;
  auto set = [&t](void* target, int width, std::int32_t value, std::int32_t min, std::int32_t max) {
    t.m_lpTarget = target;
    t.m_nWidth = width;
    t.m_nValue = value;
    t.m_nMin = min;
    t.m_nMax = max;
  };
  if (status <= kCodeV8) {
    // Variables v1 to v8 are kept one past the status number in the character's list.
    std::int32_t& v = chara->m_vVars.At(status + 1);
    set(&v, 32, v, -999999, 999999);
  } else if (position) {
    int value = 0;
    // Each axis has three modes in the order relative, absolute, screen. For example, kCodeYAbs,
    // four past kCodeXRel, gives mode 1.
    const int mode = (status - kCodeXRel) % 3;
    const bool ok = status <= kCodeXScr ? GetStatusX(&value, chara, mode, m_lpChara)
                                        : GetStatusY(&value, chara, mode, 0, m_lpChara);
    if (!ok) return false;  // quietly, as for "sys"
    // A position has no field of its own. The token points at a scratch copy, and the write is
    // applied through AfterAssign.
    chara->m_nPosScratch = value;
    set(&chara->m_nPosScratch, 32, value, -16384, 16384);
  } else {
    switch (status) {
      // HP ranges from 0 to the current maximum HP.
      case kCodeHp: set(&chara->m_nHP, 32, chara->m_nHP, 0, def.m_nHP); break;
      case kCodeSp: set(&chara->m_nSP, 32, chara->m_nSP, 0, def.m_nSP); break;
      case kCodeMhp: set(&def.m_nHP, 32, def.m_nHP, 1, 999999); break;
      case kCodeMsp: set(&def.m_nSP, 32, def.m_nSP, 1, 999999); break;
      // 8-bit fields read sign-extended, so a stored 200 would read as -56.
      case kCodeCid: set(&def.m_nCharaId, 8, static_cast<std::int8_t>(def.m_nCharaId), 0, 99); break;
      case kCodeZ: set(&def.m_nZ, 8, static_cast<std::int8_t>(def.m_nZ), 0, 7); break;
      case kCodeMark: set(&def.m_nMarkNo, 16, def.m_nMarkNo, 0, 119); break;
      case kCodeSight: set(&def.m_nSightRange, 8, static_cast<std::int8_t>(def.m_nSightRange), 0, 40); break;
      case kCodePower: set(&def.m_nBodyPower, 32, def.m_nBodyPower, -999999, 999999); break;
      case kCodeImp: set(&def.m_nBodyImpact, 8, def.m_nBodyImpact, -20, 20); break;
      case kCodeDef: set(&def.m_nDefence, 32, def.m_nDefence, 0, 999999); break;
      case kCodeImpd: set(&def.m_nImpactResist, 8, static_cast<std::int8_t>(def.m_nImpactResist), 0, 20); break;
      case kCodeStop: set(&def.m_nStopEase, 16, def.m_nStopEase, 0, 200); break;
      case kCodeGetsc: set(&def.m_nScore, 32, def.m_nScore, -999999, 999999); break;
      // An unknown status returns false without any message.
      default: return false;
    }
  }
  return true;
}

bool cGameCodeTarget::MakeSystem(int value, CodeToken& t) {
  t.m_nKind = CodeToken::kSystem;
  t.m_nSystem = value;
  t.m_nWidth = 32;
  cStageState* scene = g_lpStageState;
  static std::int32_t s_nNoScene = 0;  // what the values read without a running stage
  switch (value) {
    case kCodeTime:
      // Without a stage, time points at the function-local static instead of the scene.
      t.m_lpTarget = scene ? &scene->m_nTime : &s_nNoScene;
      t.m_nMin = 0;
      t.m_nMax = 999;
      break;
    case kCodeScrollX:
    case kCodeScrollY:
      t.m_lpTarget = value == kCodeScrollX ? &g_nScrollSpeedX : &g_nScrollSpeedY;
      t.m_nMin = -480;
      t.m_nMax = 480;
      break;
    case kCodeScore:
      t.m_lpTarget = &g_nScore;
      t.m_nMin = 0;
      t.m_nMax = 999999;
      break;
    default:
      // Any system value not listed above reads and writes lives.
      t.m_lpTarget = &g_nLife;
      t.m_nMin = 0;
      t.m_nMax = 99;
      break;
  }
  t.m_nValue = *static_cast<std::int32_t*>(t.m_lpTarget);
  if (value == kCodeLife && g_nLife == kUnlimitedLives) {
    // Unlimited lives read as 100 (0 in the older way) and stay unlimited.
    t.m_nValue = g_System.m_bCompat818 ? 0 : 100;
    // With min and max both set to the marker, an assignment's clamp puts the marker back.
    t.m_nMin = t.m_nMax = kUnlimitedLives;
  }
  return true;
}

void cGameCodeTarget::AfterAssign(const CodeToken& t, std::int32_t v) {
  cStageState* scene = g_lpStageState;
  if (t.m_nKind == CodeToken::kSystem) {
    if (!scene) return;
    // A new scroll speed takes effect on the stage's axis at once.
    if (t.m_nSystem == kCodeScrollX) scene->m_AxisX.SetAutoScroll(g_bAutoScrollX, v);
    if (t.m_nSystem == kCodeScrollY) scene->m_AxisY.SetAutoScroll(g_bAutoScrollY, v);
    return;
  }
  if (t.m_nKind != CodeToken::kStatus) return;
  cChara* c = t.m_lpChara;
  switch (t.m_nStatus) {
    case kCodeHp:
      // The maximum may have changed since the status was read ("hp = mhp = …").
      ClampInPlace(c->m_nHP, 0, c->m_Def.m_nHP);
      // A defeat check is requested only for a character other than the running one.
      if (c != m_lpChara && c->m_nHP <= 0 && scene) scene->m_bCheckDefeat = 1;
      break;
    case kCodeSp:
      ClampInPlace(c->m_nSP, 0, c->m_Def.m_nSP);
      break;
    case kCodeMhp:
      // Lowering the maximum pulls HP down with it, so after mhp = 30, an HP of 50 becomes 30.
      ClampInPlace(c->m_nHP, 0, c->m_Def.m_nHP);
      break;
    case kCodeMsp:
      ClampInPlace(c->m_nSP, 0, c->m_Def.m_nSP);
      break;
    case kCodeXRel:
    case kCodeXAbs:
    case kCodeXScr:
      // The mode comes from the same three-per-axis order as in MakeStatus.
      SetStatusX(v, c, t.m_nStatus - kCodeXRel);
      break;
    case kCodeYRel:
    case kCodeYAbs:
    case kCodeYScr:
      // The last argument is 0 under m_bCompat890Code, otherwise 2.
      SetStatusY(v, c, t.m_nStatus - kCodeYRel, g_System.m_bCompat890Code ? 0 : 2);
      break;
    case kCodeSight:
      // Only a character with control 0 has its pixel sight range and the scene's sight refreshed.
      if (c->m_nControl == 0) {
        c->m_nSightRange = cChara::HalfBlocksToPixels(c->m_Def.m_nSightRange);
        if (scene) scene->RefreshSight();
      }
      break;
    default: break;
  }
}

bool cGameCodeTarget::Divide(int op, std::int32_t a, std::int32_t b, const std::string& text,
                             std::int32_t& result) {
  // The divisor is checked before any wrap helper runs. The error names the text being reduced.
  if (b == 0) {
    Fail("0除算が行われました！(" + text + ")");
    return false;
  }
  // The quotient and remainder wrap, so -2147483648 / -1 stays -2147483648.
  result = op == kCodeDiv ? rt::WrapDiv(a, b) : rt::WrapRem(a, b);
  return true;
}

// The value of a run of the grammar; an error of the run sets g_bCodeError.
int Finish(const cGameCodeTarget& target, int value) {
  // Only sets the flag and passes the value through.
  if (target.Failed()) g_bCodeError = true;
  return value;
}

}  // namespace

int ExpandCode(const std::string& text, cChara* chara) {
  // Each call builds a fresh target, so no word character carries over between calls.
  cGameCodeTarget target(chara);
  return Finish(target, ExpandCodeText(text, target));
}

int EvaluateCode(const std::string& text, cChara* chara) {
  cGameCodeTarget target(chara);
  return Finish(target, EvaluateCodeText(text, target));
}

const std::string& LastCodeError() { return g_strLastError; }

// A null reporter brings back ErrorBox.
void SetCodeErrorReporter(CodeErrorReporter reporter) { g_pfReporter = reporter ? reporter : DefaultReporter; }

int RunCode(const char* text, cChara* chara, std::int32_t* reported) {
  g_bCodeError = false;
  // The gauges are snapshotted before the run, to measure what the text changed.
  int hp = 0, sp = 0, mhp = 0, msp = 0;
  if (chara) {
    hp = chara->m_nHP;
    sp = chara->m_nSP;
    mhp = chara->m_Def.m_nHP;
    msp = chara->m_Def.m_nSP;
  }
  cGameCodeTarget target(chara);
  // A null text runs as an empty one.
  Finish(target, ExpandCodeText(text ? text : "", target));
  g_strLastError = target.FirstError();
  if (g_bCodeError) {
    // Only the first error of a run is shown, and only while *reported is 0.
    if (!g_strLastError.empty() && (!reported || !*reported)) {
      if (reported) *reported = 1;
      g_pfReporter(g_strLastError.c_str());
    }
    return 0;
  }
  if (chara) {
    // A gauge change is noticed only when the maximum stayed the same. HP going from 40 to 55
    // notices +15, computed with wrapping subtraction.
    if (chara->m_nHP != hp && chara->m_Def.m_nHP == mhp) chara->NoticeHpChange(rt::WrapSub(chara->m_nHP, hp));
    if (chara->m_nSP != sp && chara->m_Def.m_nSP == msp) chara->NoticeSpChange(rt::WrapSub(chara->m_nSP, sp));
  }
  return 1;
}

// The code language's interpreter: expansion of groups and rand, words into
// tokens, three passes of reductions.
#include "runtime/code.h"

#include <climits>
#include <vector>

#include "data/msgbox.h"
#include "data/system.h"
#include "play/play_scene.h"
#include "runtime/arith.h"
#include "runtime/chara.h"
#include "runtime/status_ops.h"

const char* const g_aszCodeFunc[] = {"rand", ""};
const char* const g_aszCodeOp[] = {"=", "+", "-", "*", "/", "%", ""};
const int g_anCodeOpPass[] = {2, 1, 1, 0, 0, 0};
const char* const g_aszCodeObject[] = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys", ""};
const char* const g_aszCodeScope[] = {"C", "S", ""};
const char* const g_aszCodeFlowVar[] = {"rA", "rB", ""};
const char* const g_aszCodeStatus[] = {"v1",    "v2",    "v3",    "v4",    "v5",    "v6",   "v7",    "v8",
                                       "hp",    "sp",    "mhp",   "msp",   "cid",   "x_rel", "x_abs", "x_scr",
                                       "y_rel", "y_abs", "y_scr", "z",     "mark",  "sight", "power", "imp",
                                       "def",   "impd",  "stop",  "getsc", ""};
const char* const g_aszCodeSystem[] = {"time", "scrlx", "scrly", "score", "life", ""};

bool g_bCodeError = false;

namespace {

enum Status {
  kV1 = 0, kV8 = 7,
  kHp = 8, kSp, kMhp, kMsp, kCid, kXRel, kXAbs, kXScr, kYRel, kYAbs, kYScr, kZ, kMark, kSight, kPower, kImp, kDef,
  kImpd, kStop, kGetsc
};
enum System { kTime = 0, kScrollX, kScrollY, kScore, kLife };
enum Object { kObjMy = 0, kObjTg, kObjTg1, kObjTg2, kObjTg3, kObjTg4, kObjPl, kObjSys };
constexpr int kOpAssign = 0, kOpAdd = 1, kOpSub = 2, kOpMul = 3, kOpDiv = 4;
constexpr std::int32_t kUnlimitedLives = 999999;
constexpr int kMaxCodeDepth = 256;  // nesting of groups and calls

void DefaultReporter(const char* text) { ErrorBox(text); }
CodeErrorReporter g_pfReporter = DefaultReporter;

// The first error of the running RunCode, shown once it has ended.
std::string g_strFirstError;
int g_nDepth = 0;

int Find(const char* const* table, const std::string& name) {
  for (int i = 0; table[i][0] != '\0'; ++i)
    if (name == table[i]) return i;
  return -1;
}

void CodeError(const std::string& text) {
  g_bCodeError = true;
  if (g_strFirstError.empty()) g_strFirstError = text;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// ---- one evaluation ----------------------------------------------------------------------

class cEvaluator {
 public:
  cEvaluator(const std::string& text, cChara* chara) : m_Text(text), m_lpChara(chara) {}
  int Run();

 private:
  // One completed word; false ends the evaluation with the value 0.
  bool CompleteWord(const std::string& word);
  bool PushVariable(const std::string& word);
  bool PushFlowVar(int index);
  bool PushStatus(int status, cChara* chara, const std::string& word);
  void PushSystem(int value);
  bool Reduce(size_t i, std::int32_t& result);
  static void Store(const CodeToken& t, std::int32_t v);
  void AfterAssign(const CodeToken& t, std::int32_t v);

  const std::string& m_Text;
  cChara* m_lpChara;
  int m_nObject = kObjMy;
  std::vector<CodeToken> m_vTokens;
};

int cEvaluator::Run() {
  std::string word;
  const size_t n = m_Text.size();
  for (size_t i = 0; i <= n; ++i) {
    const char ch = i < n ? m_Text[i] : '\0';
    if (ch == ' ' || ch == '\0') {
      if (!word.empty()) {
        if (!CompleteWord(word)) return 0;
        word.clear();
        m_nObject = kObjMy;
      }
      if (ch == '\0') break;
      continue;
    }
    if (ch == '.') {
      const int object = Find(g_aszCodeObject, word);
      if (object < 0) {
        CodeError("オブジェクト " + Quoted(word + ".") + " が認識できません！");
        return 0;
      }
      m_nObject = object;
      word.clear();
      continue;
    }
    word.push_back(ch);
  }

  bool reduced = false;
  std::int32_t result = 0;
  for (int pass = 0; pass <= 2; ++pass) {
    for (;;) {
      size_t i = 0;
      while (i < m_vTokens.size() && !(m_vTokens[i].m_nKind == CodeToken::kOperator &&
                                       g_anCodeOpPass[m_vTokens[i].m_nOp] == pass))
        ++i;
      if (i == m_vTokens.size()) break;
      if (!Reduce(i, result)) return 0;
      reduced = true;
    }
  }
  if (reduced) return result;
  return m_vTokens.empty() ? 0 : m_vTokens.back().m_nValue;
}

bool cEvaluator::CompleteWord(const std::string& word) {
  const int op = Find(g_aszCodeOp, word);
  if (op >= 0) {
    CodeToken t(0, nullptr, CodeToken::kOperator);
    t.m_nOp = op;
    m_vTokens.push_back(t);
    return true;
  }
  cChara* chara = nullptr;
  switch (m_nObject) {
    case kObjMy: chara = m_lpChara; break;
    case kObjTg:
    case kObjTg1:
    case kObjTg2:
    case kObjTg3:
    case kObjTg4: {
      const int slot = m_nObject <= kObjTg1 ? 0 : m_nObject - kObjTg1;
      chara = m_lpChara ? m_lpChara->Target(slot) : nullptr;
      if (!chara) {
        // An empty target slot ends the text quietly: nothing more happens.
        g_bCodeError = true;
        return false;
      }
      break;
    }
    case kObjPl: chara = FirstHero(); break;
    default: break;
  }
  if (word[0] == 'C' || word[0] == 'S') return PushVariable(word);
  const int flowVar = Find(g_aszCodeFlowVar, word);
  if (flowVar >= 0) return PushFlowVar(flowVar);
  const int status = Find(g_aszCodeStatus, word);
  if (status >= 0) return PushStatus(status, chara, word);
  const int system = Find(g_aszCodeSystem, word);
  if (system >= 0) {
    PushSystem(system);
    return true;
  }
  m_vTokens.emplace_back(CodeAtoi(word.c_str()), nullptr, CodeToken::kConst);
  return true;
}

bool cEvaluator::PushVariable(const std::string& word) {
  const std::int32_t n = CodeAtoi(word.c_str() + 1);
  std::int32_t* slot = nullptr;
  if (word[0] == 'C') {
    if (n >= 0 && n < g_vecCommonVar.GetSize()) slot = &g_vecCommonVar[static_cast<size_t>(n)];
  } else if (g_lpPlayScene && n >= 0 && n < g_lpPlayScene->m_vecStageVar.GetSize()) {
    slot = &g_lpPlayScene->m_vecStageVar[static_cast<size_t>(n)];
  }
  if (!slot) {
    // A number outside the list is the text's fault, not the game's.
    CodeError("変数 " + Quoted(word) + " の番号が範囲外です！");
    return false;
  }
  m_vTokens.emplace_back(*slot, slot, CodeToken::kVariable);
  return true;
}

bool cEvaluator::PushFlowVar(int index) {
  cFlowVars* vars = g_lpPlayScene ? g_lpPlayScene->m_lpCurFlowVars : nullptr;
  if (!vars) {
    CodeError(std::string("フロー変数 ") + Quoted(g_aszCodeFlowVar[index]) + " がありません！");
    return false;
  }
  std::int32_t* slot = index == 0 ? &vars->m_nA : &vars->m_nB;
  m_vTokens.emplace_back(*slot, slot, CodeToken::kFlowVar);
  return true;
}

bool cEvaluator::PushStatus(int status, cChara* chara, const std::string& word) {
  const bool position = status >= kXRel && status <= kYScr;
  if (!chara) {
    // A position of no character ends the text without an error; any other
    // status of no character is an error of the text.
    if (!position) CodeError("ステータス " + Quoted(word) + " を持つキャラがいません！");
    return false;
  }
  CodeToken t;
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
  if (status <= kV8) {
    std::int32_t& v = chara->m_vVars.At(status + 1);
    set(&v, 32, v, -999999, 999999);
  } else if (position) {
    int value = 0;
    const int mode = (status - kXRel) % 3;
    const bool ok = status <= kXScr ? GetStatusX(&value, chara, mode, m_lpChara)
                                    : GetStatusY(&value, chara, mode, 0, m_lpChara);
    if (!ok) return false;  // quietly, as for "sys"
    chara->m_nPosScratch = value;
    set(&chara->m_nPosScratch, 32, value, -16384, 16384);
  } else {
    switch (status) {
      case kHp: set(&chara->m_nHP, 32, chara->m_nHP, 0, def.m_nHP); break;
      case kSp: set(&chara->m_nSP, 32, chara->m_nSP, 0, def.m_nSP); break;
      case kMhp: set(&def.m_nHP, 32, def.m_nHP, 1, 999999); break;
      case kMsp: set(&def.m_nSP, 32, def.m_nSP, 1, 999999); break;
      case kCid: set(&def.m_nCharaId, 8, static_cast<std::int8_t>(def.m_nCharaId), 0, 99); break;
      case kZ: set(&def.m_nZ, 8, static_cast<std::int8_t>(def.m_nZ), 0, 7); break;
      case kMark: set(&def.m_nMarkNo, 16, def.m_nMarkNo, 0, 119); break;
      case kSight: set(&def.m_nSightRange, 8, static_cast<std::int8_t>(def.m_nSightRange), 0, 40); break;
      case kPower: set(&def.m_nBodyPower, 32, def.m_nBodyPower, -999999, 999999); break;
      case kImp: set(&def.m_nBodyImpact, 8, def.m_nBodyImpact, -20, 20); break;
      case kDef: set(&def.m_nDefence, 32, def.m_nDefence, 0, 999999); break;
      case kImpd: set(&def.m_nImpactResist, 8, static_cast<std::int8_t>(def.m_nImpactResist), 0, 20); break;
      case kStop: set(&def.m_nStopEase, 16, def.m_nStopEase, 0, 200); break;
      case kGetsc: set(&def.m_nScore, 32, def.m_nScore, -999999, 999999); break;
      default: return false;
    }
  }
  m_vTokens.push_back(t);
  return true;
}

void cEvaluator::PushSystem(int value) {
  CodeToken t;
  t.m_nKind = CodeToken::kSystem;
  t.m_nSystem = value;
  t.m_nWidth = 32;
  cPlayScene* scene = g_lpPlayScene;
  static std::int32_t s_nNoScene = 0;  // what the values read without a running stage
  switch (value) {
    case kTime:
      t.m_lpTarget = scene ? &scene->m_nTime : &s_nNoScene;
      t.m_nMin = 0;
      t.m_nMax = 999;
      break;
    case kScrollX:
    case kScrollY:
      t.m_lpTarget = value == kScrollX ? &g_nScrollSpeedX : &g_nScrollSpeedY;
      t.m_nMin = -480;
      t.m_nMax = 480;
      break;
    case kScore:
      t.m_lpTarget = &g_nScore;
      t.m_nMin = 0;
      t.m_nMax = 999999;
      break;
    default:
      t.m_lpTarget = &g_nLife;
      t.m_nMin = 0;
      t.m_nMax = 99;
      break;
  }
  t.m_nValue = *static_cast<std::int32_t*>(t.m_lpTarget);
  if (value == kLife && g_nLife == kUnlimitedLives) {
    // Unlimited lives read as 100 (0 in the older way) and stay unlimited.
    t.m_nValue = g_System.m_bCompat818 ? 0 : 100;
    t.m_nMin = t.m_nMax = kUnlimitedLives;
  }
  m_vTokens.push_back(t);
}

void cEvaluator::Store(const CodeToken& t, std::int32_t v) {
  switch (t.m_nWidth) {
    case 8: *static_cast<std::int8_t*>(t.m_lpTarget) = static_cast<std::int8_t>(v); break;
    case 16: *static_cast<std::int16_t*>(t.m_lpTarget) = static_cast<std::int16_t>(v); break;
    default: *static_cast<std::int32_t*>(t.m_lpTarget) = v; break;
  }
}

void cEvaluator::AfterAssign(const CodeToken& t, std::int32_t v) {
  cPlayScene* scene = g_lpPlayScene;
  if (t.m_nKind == CodeToken::kSystem) {
    if (!scene) return;
    if (t.m_nSystem == kScrollX) scene->m_AxisX.SetAutoScroll(g_bAutoScrollX, v);
    if (t.m_nSystem == kScrollY) scene->m_AxisY.SetAutoScroll(g_bAutoScrollY, v);
    return;
  }
  if (t.m_nKind != CodeToken::kStatus) return;
  cChara* c = t.m_lpChara;
  switch (t.m_nStatus) {
    case kHp:
      // The maximum may have changed since the status was read ("hp = mhp = …").
      ClampInPlace(c->m_nHP, 0, c->m_Def.m_nHP);
      if (c != m_lpChara && c->m_nHP <= 0 && scene) scene->m_bCheckDefeat = 1;
      break;
    case kSp:
      ClampInPlace(c->m_nSP, 0, c->m_Def.m_nSP);
      break;
    case kMhp:
      ClampInPlace(c->m_nHP, 0, c->m_Def.m_nHP);
      break;
    case kMsp:
      ClampInPlace(c->m_nSP, 0, c->m_Def.m_nSP);
      break;
    case kXRel:
    case kXAbs:
    case kXScr:
      SetStatusX(v, c, t.m_nStatus - kXRel);
      break;
    case kYRel:
    case kYAbs:
    case kYScr:
      SetStatusY(v, c, t.m_nStatus - kYRel, g_System.m_bCompat890Code ? 0 : 2);
      break;
    case kSight:
      if (c->m_nControl == 0) {
        c->m_nSightRange = cChara::HalfBlocksToPixels(c->m_Def.m_nSightRange);
        if (scene && scene->m_lpSightMask) scene->BuildSightMask(scene->m_lpSightMask, nullptr);
      }
      break;
    default: break;
  }
}

bool cEvaluator::Reduce(size_t i, std::int32_t& result) {
  const int op = m_vTokens[i].m_nOp;
  if (i == 0 || i + 1 >= m_vTokens.size()) {
    CodeError(std::string("演算子 ") + Quoted(g_aszCodeOp[op]) + " の使い方が不正です！");
    return false;
  }
  const CodeToken& l = m_vTokens[i - 1];
  const CodeToken& r = m_vTokens[i + 1];
  const std::int32_t a = l.m_nValue, b = r.m_nValue;
  std::int32_t v = 0;
  switch (op) {
    case kOpAssign:
      if (!l.m_lpTarget) {
        CodeError("代入先が不正です！");
        return false;
      }
      v = b;
      if (v < l.m_nMin) v = l.m_nMin;
      else if (v > l.m_nMax) v = l.m_nMax;
      Store(l, v);
      AfterAssign(l, v);
      break;
    case kOpAdd: v = rt::WrapAdd(a, b); break;
    case kOpSub: v = rt::WrapSub(a, b); break;
    case kOpMul: v = rt::WrapMul(a, b); break;
    default:
      if (b == 0) {
        CodeError("0除算が行われました！(" + m_Text + ")");
        return false;
      }
      v = op == kOpDiv ? rt::WrapDiv(a, b) : rt::WrapRem(a, b);
      break;
  }
  result = v;
  const CodeToken done(v, nullptr, CodeToken::kConst);
  if (g_System.m_bCompat751) {
    // The older way: the right operand stays and the result goes before it.
    m_vTokens.erase(m_vTokens.begin() + static_cast<std::ptrdiff_t>(i - 1),
                    m_vTokens.begin() + static_cast<std::ptrdiff_t>(i + 1));
    m_vTokens.insert(m_vTokens.begin() + static_cast<std::ptrdiff_t>(i - 1), done);
  } else {
    m_vTokens.erase(m_vTokens.begin() + static_cast<std::ptrdiff_t>(i),
                    m_vTokens.begin() + static_cast<std::ptrdiff_t>(i + 2));
    m_vTokens[i - 1] = done;
  }
  return true;
}

// The index of the ")" that closes the "(" at `open`, or npos.
size_t MatchingParen(const std::string& w, size_t open) {
  int depth = 1;
  for (size_t j = open + 1; j < w.size(); ++j) {
    if (w[j] == '(') ++depth;
    else if (w[j] == ')' && --depth == 0) return j;
  }
  return std::string::npos;
}

int ExpandAt(const std::string& text, cChara* chara);

// A call of function `func` whose "(" is at `open` of `w`; the value, and the
// index after its ")" in `end`.  False after an error that ends the text.
bool CallFunction(const std::string& w, size_t open, int func, cChara* chara, std::int32_t& value, size_t& end) {
  std::vector<std::int32_t> args;
  int depth = 0;
  size_t argStart = open + 1;
  size_t j = open + 1;
  for (; j < w.size(); ++j) {
    const char ch = w[j];
    if (ch == '(') {
      ++depth;
    } else if ((ch == ',' || ch == ')') && depth == 0) {
      if (j > argStart) args.push_back(ExpandAt(w.substr(argStart, j - argStart), chara));
      argStart = j + 1;
      if (ch == ')') break;
    } else if (ch == ')') {
      --depth;
    }
  }
  if (j >= w.size()) {
    CodeError(std::string("関数 ") + g_aszCodeFunc[func] + " で\")\"が見つかりません！");
    return false;
  }
  if (args.size() != 2) {
    CodeError(std::string("関数 ") + g_aszCodeFunc[func] + " の引数が不正です！");
    return false;
  }
  value = RandRange(args[0], args[1]);
  end = j + 1;
  return true;
}

int ExpandAt(const std::string& text, cChara* chara) {
  if (g_nDepth >= kMaxCodeDepth) {
    // Deeper nesting than any text of the dialog can hold.
    CodeError("括弧の入れ子が深すぎます！");
    return 0;
  }
  ++g_nDepth;
  std::string w = text;
  size_t wordStart = 0;
  size_t i = 0;
  int result = 0;
  bool failed = false;
  while (i <= w.size()) {
    const char ch = i < w.size() ? w[i] : '\0';
    if (ch == '\0') break;
    if (ch == ' ') {
      wordStart = ++i;
      continue;
    }
    if (ch != '(') {
      ++i;
      continue;
    }
    const size_t close = MatchingParen(w, i);
    if (close == std::string::npos) {
      CodeError("\")\"が見つかりません！");
      failed = true;
      break;
    }
    if (i == wordStart) {
      const int value = ExpandAt(w.substr(i + 1, close - i - 1), chara);
      w = w.substr(0, wordStart) + std::to_string(value) + w.substr(close + 1);
      i = wordStart;
      continue;
    }
    const int func = Find(g_aszCodeFunc, w.substr(wordStart, i - wordStart));
    if (func < 0) {
      // Not a call: the parentheses stay as characters of the word.
      ++i;
      continue;
    }
    std::int32_t value = 0;
    size_t end = 0;
    if (!CallFunction(w, i, func, chara, value, end)) {
      failed = true;
      break;
    }
    w = w.substr(0, wordStart) + std::to_string(value) + w.substr(end);
    i = wordStart;
  }
  if (!failed) result = cEvaluator(w, chara).Run();
  --g_nDepth;
  return result;
}

}  // namespace

std::int32_t CodeAtoi(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > 2147483648LL) v = 2147483648LL;  // saturates; stays exact up to INT_MIN's size
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(v);
}

int ExpandCode(const std::string& text, cChara* chara) { return ExpandAt(text, chara); }

int EvaluateCode(const std::string& text, cChara* chara) { return cEvaluator(text, chara).Run(); }

namespace {
std::string g_strLastError;
}

const std::string& LastCodeError() { return g_strLastError; }

void SetCodeErrorReporter(CodeErrorReporter reporter) { g_pfReporter = reporter ? reporter : DefaultReporter; }

int RunCode(const char* text, cChara* chara, std::int32_t* reported) {
  g_bCodeError = false;
  g_strFirstError.clear();
  g_nDepth = 0;
  int hp = 0, sp = 0, mhp = 0, msp = 0;
  if (chara) {
    hp = chara->m_nHP;
    sp = chara->m_nSP;
    mhp = chara->m_Def.m_nHP;
    msp = chara->m_Def.m_nSP;
  }
  ExpandCode(text ? text : "", chara);
  g_strLastError = g_strFirstError;
  if (g_bCodeError) {
    if (!g_strFirstError.empty() && (!reported || !*reported)) {
      if (reported) *reported = 1;
      g_pfReporter(g_strFirstError.c_str());
    }
    return 0;
  }
  if (chara) {
    if (chara->m_nHP != hp && chara->m_Def.m_nHP == mhp) chara->NoticeHpChange(rt::WrapSub(chara->m_nHP, hp));
    if (chara->m_nSP != sp && chara->m_Def.m_nSP == msp) chara->NoticeSpChange(rt::WrapSub(chara->m_nSP, sp));
  }
  return 1;
}

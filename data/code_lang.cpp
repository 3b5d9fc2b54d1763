// The code language's grammar: expansion of groups and rand, words into
// tokens, three passes of reductions.
#include "data/code_lang.h"

#include <climits>
#include <vector>

#include "data/system.h"

// The function names; a call's number is its position, so rand is 0.
const char* const g_aszCodeFunc[] = {"rand", ""};
const char* const g_aszCodeOp[] = {"=", "+", "-", "*", "/", "%", ""};
// Pass of each operator in g_aszCodeOp order, with no end marker: Run reduces every pass-0
// operator before any pass-1 one, and "=" last.
const int g_anCodeOpPass[] = {2, 1, 1, 0, 0, 0};
// Positions follow CodeObject, so "tg1" is 2 and "sys" 7; the empty text ends the table for Find.
const char* const g_aszCodeObject[] = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys", ""};
const char* const g_aszCodeScope[] = {"C", "S", ""};
const char* const g_aszCodeFlowVar[] = {"rA", "rB", ""};
// Positions follow CodeStatus: "v1".."v8" are 0..7 and "hp" is 8.
const char* const g_aszCodeStatus[] = {"v1",    "v2",    "v3",    "v4",    "v5",    "v6",   "v7",    "v8",
                                       "hp",    "sp",    "mhp",   "msp",   "cid",   "x_rel", "x_abs", "x_scr",
                                       "y_rel", "y_abs", "y_scr", "z",     "mark",  "sight", "power", "imp",
                                       "def",   "impd",  "stop",  "getsc", ""};
const char* const g_aszCodeSystem[] = {"time", "scrlx", "scrly", "score", "life", ""};

namespace {

// Bounds the recursion of ExpandCodeText through groups and rand arguments; one level more fails
// instead of recursing.
constexpr int kMaxCodeDepth = 256;  // nesting of groups and calls

// Linear scan up to the empty entry, matching whole words case-sensitively; -1 when the name is
// absent.
int Find(const char* const* table, const std::string& name) {
  for (int i = 0; table[i][0] != '\0'; ++i)
    if (name == table[i]) return i;
  return -1;
}

// 32-bit two's-complement arithmetic: overflow wraps, never traps.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// ---- one evaluation ----------------------------------------------------------------------

class cEvaluator {
 public:
  // Holds references only, so the text and the target must outlive the evaluator.
  cEvaluator(const std::string& text, cCodeTarget& target) : m_Text(text), m_Target(target) {}
  int Run();

 private:
  // One completed word; false ends the evaluation with the value 0.
  bool CompleteWord(const std::string& word);
  bool Reduce(size_t i, std::int32_t& result);
  static void Store(const CodeToken& t, std::int32_t v);

  const std::string& m_Text;
  cCodeTarget& m_Target;
  // Object prefix of the word being read, set by a full stop and reset to "my" after each word.
  int m_nObject = kCodeMy;
  std::vector<CodeToken> m_vTokens;
};

// Reads the text plus an implied end, with a NUL inside the text also ending it. Each space or the
// end completes a word. Then each pass repeatedly reduces its leftmost operator. Example: "C1 = 2
// + 3 * 4" becomes "C1 = 2 + 12", then "C1 = 14", then stores 14 and returns 14.
int cEvaluator::Run() {
  std::string word;
  const size_t n = m_Text.size();
  for (size_t i = 0; i <= n; ++i) {
    const char ch = i < n ? m_Text[i] : '\0';
    if (ch == ' ' || ch == '\0') {
      if (!word.empty()) {
        if (!CompleteWord(word)) return 0;
        word.clear();
        m_nObject = kCodeMy;
      }
      if (ch == '\0') break;
      continue;
    }
    if (ch == '.') {
      // The characters before the full stop must name an object: "tg1.hp" sets object 2 and keeps
      // only "hp" as the word.
      const int object = Find(g_aszCodeObject, word);
      if (object < 0) {
        m_Target.Fail("オブジェクト " + CodeQuoted(word + ".") + " が認識できません！");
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
  // With no operator the value is the last word's, so "5" gives 5 and "C1 C2" gives C2's value.
  if (reduced) return result;
  return m_vTokens.empty() ? 0 : m_vTokens.back().m_nValue;
}

bool cEvaluator::CompleteWord(const std::string& word) {
  // Operators are matched before the target is told of a word, so an object prefix before an
  // operator has no effect.
  const int op = Find(g_aszCodeOp, word);
  if (op >= 0) {
    CodeToken t(0, nullptr, CodeToken::kOperator);
    t.m_nOp = op;
    m_vTokens.push_back(t);
    return true;
  }
  if (!m_Target.BeginWord(m_nObject)) return false;
  CodeToken t;
  bool made = false;
  // Only an upper-case C or S makes a variable. The rest goes through CodeAtoi, so "C12" is number
  // 12 and "Cx" number 0.
  if (word[0] == 'C' || word[0] == 'S') {
    made = m_Target.MakeVariable(word[0] == 'C' ? 0 : 1, CodeAtoi(word.c_str() + 1), word, t);
  } else if (const int flowVar = Find(g_aszCodeFlowVar, word); flowVar >= 0) {
    made = m_Target.MakeFlowVar(flowVar, t);
  } else if (const int status = Find(g_aszCodeStatus, word); status >= 0) {
    made = m_Target.MakeStatus(status, word, t);
  } else if (const int system = Find(g_aszCodeSystem, word); system >= 0) {
    made = m_Target.MakeSystem(system, t);
  } else {
    made = m_Target.MakeConstant(word, t);
  }
  if (!made) return false;
  m_vTokens.push_back(t);
  return true;
}

// Writes through the token's target at its width, truncating the already clamped value to 8 or 16
// bits.
void cEvaluator::Store(const CodeToken& t, std::int32_t v) {
  switch (t.m_nWidth) {
    case 8: *static_cast<std::int8_t*>(t.m_lpTarget) = static_cast<std::int8_t>(v); break;
    case 16: *static_cast<std::int16_t*>(t.m_lpTarget) = static_cast<std::int16_t>(v); break;
    default: *static_cast<std::int32_t*>(t.m_lpTarget) = v; break;
  }
}

// Needs a token on each side of the operator. Its result replaces the three tokens, and the latest
// result becomes Run's answer.
bool cEvaluator::Reduce(size_t i, std::int32_t& result) {
  const int op = m_vTokens[i].m_nOp;
  if (i == 0 || i + 1 >= m_vTokens.size()) {
    m_Target.Fail(std::string("演算子 ") + CodeQuoted(g_aszCodeOp[op]) + " の使い方が不正です！");
    return false;
  }
  const CodeToken& l = m_vTokens[i - 1];
  const CodeToken& r = m_vTokens[i + 1];
  const std::int32_t a = l.m_nValue, b = r.m_nValue;
  std::int32_t v = 0;
  switch (op) {
    case kCodeAssign:
      if (!l.m_lpTarget) {
        m_Target.Fail("代入先が不正です！");
        return false;
      }
      v = b;
      // The assigned value is clamped first: with the default range, "C1 = 5000000" stores 999999
      // and yields 999999.
      if (v < l.m_nMin) v = l.m_nMin;
      else if (v > l.m_nMax) v = l.m_nMax;
      Store(l, v);
      m_Target.AfterAssign(l, v);
      break;
    case kCodeAdd: v = Wrap(std::int64_t{a} + b); break;
    case kCodeSub: v = Wrap(std::int64_t{a} - b); break;
    case kCodeMul: v = Wrap(std::int64_t{a} * b); break;
    default:
      if (!m_Target.Divide(op, a, b, m_Text, v)) return false;
      break;
  }
  result = v;
  const CodeToken done(v, nullptr, CodeToken::kConst);
  // Here the left operand and operator go and the result is put before the right operand. So "2 +
  // 3 + 4" becomes "5 3 + 4", then "5 7 4", giving 7.
  if (g_System.m_bCompat751) {
    // The older way: the right operand stays and the result goes before it.
    m_vTokens.erase(m_vTokens.begin() + static_cast<std::ptrdiff_t>(i - 1),
                    m_vTokens.begin() + static_cast<std::ptrdiff_t>(i + 1));
    m_vTokens.insert(m_vTokens.begin() + static_cast<std::ptrdiff_t>(i - 1), done);
  } else {
    // Default layout: operator and right operand go and the left operand becomes the result, so "2
    // + 3" leaves one token, 5.
    m_vTokens.erase(m_vTokens.begin() + static_cast<std::ptrdiff_t>(i),
                    m_vTokens.begin() + static_cast<std::ptrdiff_t>(i + 2));
    m_vTokens[i - 1] = done;
  }
  return true;
}

// ---- groups and calls ----------------------------------------------------------------------

// The index of the ")" that closes the "(" at `open`, or npos.
size_t MatchingParen(const std::string& w, size_t open) {
  // Counts nesting so inner pairs are skipped: in "((1))" the "(" at 0 closes at 4.
  int depth = 1;
  for (size_t j = open + 1; j < w.size(); ++j) {
    if (w[j] == '(') ++depth;
    else if (w[j] == ')' && --depth == 0) return j;
  }
  return std::string::npos;
}

// A call of function `func` whose "(" is at `open` of `w`; the value, and the
// index after its ")" in `end`.  False after an error that ends the text.
bool CallFunction(const std::string& w, size_t open, int func, cCodeTarget& target, std::int32_t& value,
                  size_t& end) {
  // Splits the arguments at commas outside inner parentheses and expands each one as a full text.
  // An empty argument is skipped, so "rand(,5)" has one argument and fails.
  std::vector<std::int32_t> args;
  int depth = 0;
  size_t argStart = open + 1;
  size_t j = open + 1;
  for (; j < w.size(); ++j) {
    const char ch = w[j];
    if (ch == '(') {
      ++depth;
    } else if ((ch == ',' || ch == ')') && depth == 0) {
      if (j > argStart) args.push_back(ExpandCodeText(w.substr(argStart, j - argStart), target));
      argStart = j + 1;
      if (ch == ')') break;
    } else if (ch == ')') {
      --depth;
    }
  }
  if (j >= w.size()) {
    target.Fail(std::string("関数 ") + g_aszCodeFunc[func] + " で\")\"が見つかりません！");
    return false;
  }
  if (args.size() != 2) {
    target.Fail(std::string("関数 ") + g_aszCodeFunc[func] + " の引数が不正です！");
    return false;
  }
  // The target picks the number; end points past ")" so the caller pastes the value over the whole
  // call.
  value = target.Random(args[0], args[1]);
  end = j + 1;
  return true;
}

}  // namespace

// Only the first message is kept; later errors just keep the flag set.
void cCodeTarget::Fail(const std::string& message) {
  m_bFailed = true;
  if (m_strFirstError.empty()) m_strFirstError = message;
}

// Also zeroes the nesting depth.
void cCodeTarget::ResetErrors() {
  m_bFailed = false;
  m_strFirstError.clear();
  m_nDepth = 0;
}

int ExpandCodeText(const std::string& text, cCodeTarget& target) {
  if (target.m_nDepth >= kMaxCodeDepth) {
    // Deeper nesting than any text of the dialog can hold.
    target.Fail("括弧の入れ子が深すぎます！");
    return 0;
  }
  ++target.m_nDepth;
  std::string w = text;
  size_t wordStart = 0;
  size_t i = 0;
  int result = 0;
  bool failed = false;
  // Spaces mark word starts; a "(" is a group only when it opens a word, and a call when the word
  // so far names a function.
  while (i < w.size()) {
    const char ch = w[i];
    if (ch == '\0') break;  // a text ends at its first NUL, as the evaluation does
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
      target.Fail("\")\"が見つかりません！");
      failed = true;
      break;
    }
    if (i == wordStart) {
      // The group's value is pasted as decimal text and scanning restarts at the word start. So
      // "C1 = (2 + 3) * 4" reads "C1 = 5 * 4", and a negative value becomes a word such as "-5".
      const int value = ExpandCodeText(w.substr(i + 1, close - i - 1), target);
      w = w.substr(0, wordStart) + std::to_string(value) + w.substr(close + 1);
      i = wordStart;
      continue;
    }
    const int func = Find(g_aszCodeFunc, w.substr(wordStart, i - wordStart));
    // For example "x(1)" stays as it is, and scanning moves past the "(".
    if (func < 0) {
      // Not a call: the parentheses stay as characters of the word.
      ++i;
      continue;
    }
    std::int32_t value = 0;
    size_t end = 0;
    if (!CallFunction(w, i, func, target, value, end)) {
      failed = true;
      break;
    }
    w = w.substr(0, wordStart) + std::to_string(value) + w.substr(end);
    i = wordStart;
  }
  // An unmatched "(" or a failed call skips the evaluation and returns 0; the depth is restored on
  // every path past the guard.
  if (!failed) result = cEvaluator(w, target).Run();
  --target.m_nDepth;
  return result;
}

// No expansion and no depth count: any parentheses reach the target as parts of words.
int EvaluateCodeText(const std::string& text, cCodeTarget& target) { return cEvaluator(text, target).Run(); }

std::int32_t CodeAtoi(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    // Capping at 2147483648 keeps "-2147483648" exact as INT_MIN; "99999999999" gives INT_MAX and
    // its negative INT_MIN.
    if (v > 2147483648LL) v = 2147483648LL;  // saturates; stays exact up to INT_MIN's size
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  // Text with no digits, such as "" or "abc", gives 0.
  return static_cast<std::int32_t>(v);
}

std::string CodeQuoted(const std::string& s) { return "\"" + s + "\""; }

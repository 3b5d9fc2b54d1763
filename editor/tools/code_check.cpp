/*
 * Checks code-command text by running the code language's parser over cScratchCodeTarget, a target
 * whose every named value is one scratch integer. The target answers the parser's requests for
 * variables, statuses, system values and constants, and records errors through its base class. A
 * single global instance keeps the error state between CheckCode and the query functions, so
 * CheckCodeFailed and LastCheckCodeError describe the most recent check.
 */
#include "editor/tools/code_check.h"

#include <climits>

#include "data/code_lang.h"
#include "data/containers.h"
#include "data/msgbox.h"

namespace {

// A decimal integer as the checker accepts it: digits, the first of which
// may be replaced by one sign.
bool IsDecimalInteger(const std::string& word) {
  // For example, "-12" starts at index 1 and passes, "-" alone fails because nothing follows the
  // sign, "+5x" fails on 'x', and an empty word fails at once.
  size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
  if (i == word.size()) return false;
  for (; i < word.size(); ++i)
    if (word[i] < '0' || word[i] > '9') return false;
  return true;
}

// Every word that names a value reads and writes one scratch int.
class cScratchCodeTarget : public cCodeTarget {
 public:
  void Reset() {
    ResetErrors();
    m_nScratch = 0;
  }

  bool MakeVariable(int, std::int32_t, const std::string&, CodeToken& t) override {
    // Variables and flow variables all point at m_nScratch, so a value written by one word is what
    // later words of the same check read.
    t = CodeToken(m_nScratch, &m_nScratch, CodeToken::kVariable);
    return true;
  }
  bool MakeFlowVar(int, CodeToken& t) override {
    t = CodeToken(m_nScratch, &m_nScratch, CodeToken::kFlowVar);
    return true;
  }
  bool MakeStatus(int status, const std::string&, CodeToken& t) override {
    MakeNamed(CodeToken::kStatus, t);
    t.m_nStatus = status;
    return true;
  }
  bool MakeSystem(int system, CodeToken& t) override {
    MakeNamed(CodeToken::kSystem, t);
    t.m_nSystem = system;
    return true;
  }
  bool MakeConstant(const std::string& word, CodeToken& t) override {
    if (!IsDecimalInteger(word)) {
      Fail("定数 " + CodeQuoted(word) + " が認識できません！");
      return false;
    }
    // Reached only for a word that passed the check above, so CodeAtoi gets a sign and digits
    // only.
    t = CodeToken(CodeAtoi(word.c_str()), nullptr, CodeToken::kConst);
    return true;
  }
  bool Divide(int, std::int32_t, std::int32_t, const std::string&, std::int32_t& result) override {
    result = 0;
    return true;
  }
  std::int32_t Random(std::int32_t a, std::int32_t b) override { return RandomRange(a, b); }

 private:
  void MakeNamed(int kind, CodeToken& t) {
    t = CodeToken(m_nScratch, &m_nScratch, kind);
    // Status and system values are given the range 0 to INT_MAX.
    t.m_nMin = 0;
    t.m_nMax = INT_MAX;
  }

  std::int32_t m_nScratch = 0;
};

cScratchCodeTarget g_CodeChecker;

}  // namespace

int ParseExpression(const std::string& text) { return ExpandCodeText(text, g_CodeChecker); }

int CheckOperands(const std::string& text) { return EvaluateCodeText(text, g_CodeChecker); }

int CheckCode(const char* text) {
  // Clears the earlier errors and the scratch value, so each check starts from the same state.
  g_CodeChecker.Reset();
  ParseExpression(text ? text : "");
  if (!g_CodeChecker.Failed()) return 1;
  // One box per check: the first error is the one to mend first.
  ErrorBoxF("%s", g_CodeChecker.FirstError().c_str());
  return 0;
}

bool CheckCodeFailed() { return g_CodeChecker.Failed(); }

const std::string& LastCheckCodeError() { return g_CodeChecker.FirstError(); }

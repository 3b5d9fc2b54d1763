// The code language of the code command ("コードの実行"): its name tables, its
// token and its one grammar, shared by both programs.  The game evaluates a
// text against live characters and stage values (runtime/code.*); the editor
// checks a text against a scratch value before the code command dialog
// accepts it (editor/tools/code_check.*).  Both run the functions below, so
// both read every text the same way; what a word reads and writes, and what
// a division by zero does, is the target's (cCodeTarget).
//
// The language: one line of words separated by spaces (the space character
// only, so every operator and operand stands as a word of its own).  A word
// may carry an object prefix, a known object name and a full stop
// ("tg1.hp").  Words are operators ("=" "+" "-" "*" "/" "%"), common and
// stage variables ("C" or "S" and a number), flow variables ("rA" "rB"),
// character statuses, system values and decimal constants.  A group in
// parentheses that begins a word, and a call of rand(min,max) that begins a
// word, are replaced by their values before the words are read.  Then "*"
// "/" "%" are reduced, then "+" "-", then "=", each from the left; every
// word's value is read before any reduction.
#pragma once

#include <cstdint>
#include <string>

class cChara;  // the game's character; the language only carries the pointer

// The name tables, each ended by an empty text; a name's position is its number.
extern const char* const g_aszCodeFunc[];
extern const char* const g_aszCodeOp[];
extern const int g_anCodeOpPass[];  // pass of each operator: 0 "*" "/" "%", 1 "+" "-", 2 "="
extern const char* const g_aszCodeObject[];
extern const char* const g_aszCodeScope[];
extern const char* const g_aszCodeFlowVar[];
extern const char* const g_aszCodeStatus[];
extern const char* const g_aszCodeSystem[];

// Numbers of the names the targets act on.
enum CodeStatus : int {
  kCodeV1 = 0, kCodeV8 = 7,
  kCodeHp = 8, kCodeSp, kCodeMhp, kCodeMsp, kCodeCid, kCodeXRel, kCodeXAbs, kCodeXScr, kCodeYRel, kCodeYAbs,
  kCodeYScr, kCodeZ, kCodeMark, kCodeSight, kCodePower, kCodeImp, kCodeDef, kCodeImpd, kCodeStop, kCodeGetsc
};
enum CodeSystem : int { kCodeTime = 0, kCodeScrollX, kCodeScrollY, kCodeScore, kCodeLife };
enum CodeObject : int { kCodeMy = 0, kCodeTg, kCodeTg1, kCodeTg2, kCodeTg3, kCodeTg4, kCodePl, kCodeSys };
enum CodeOp : int { kCodeAssign = 0, kCodeAdd, kCodeSub, kCodeMul, kCodeDiv, kCodeRem };

// One evaluated word.
struct CodeToken {
  enum Kind { kConst = 0, kVariable = 1, kFlowVar = 2, kStatus = 3, kSystem = 4, kOperator = 5 };
  CodeToken() = default;
  // A constant or a result: no target, 32 bits, −999999..999999.
  CodeToken(std::int32_t value, void* target, int kind) : m_nKind(kind), m_nValue(value), m_lpTarget(target) {}

  int m_nKind = kConst;
  std::int32_t m_nValue = 0;
  void* m_lpTarget = nullptr;  // the stored value; null for constants, results and operators
  int m_nWidth = 32;           // 8, 16 or 32 bits, signed
  int m_nOp = 0;
  std::int32_t m_nMin = -999999;
  std::int32_t m_nMax = 999999;
  int m_nStatus = 0;
  int m_nSystem = 0;
  cChara* m_lpChara = nullptr;
};

// What one evaluation works on.  The grammar asks it for the token of every
// word that names a value, tells it of every assignment, and leaves the
// division and rand to it.  A maker that returns false ends the evaluation
// with the value 0; it calls Fail (or FailQuietly) first when that end is an
// error.  The target also keeps the error state of one run: whether any
// error happened and the message of the first.
class cCodeTarget {
 public:
  virtual ~cCodeTarget() = default;

  // A word that is not an operator begins, with its object number (0 "my"
  // when it has no prefix).
  virtual bool BeginWord(int object) { return true; }
  // "C<n>" or "S<n>": scope 0 or 1 and the number as the language reads it.
  virtual bool MakeVariable(int scope, std::int32_t number, const std::string& word, CodeToken& token) = 0;
  // "rA" (0) or "rB" (1).
  virtual bool MakeFlowVar(int index, CodeToken& token) = 0;
  virtual bool MakeStatus(int status, const std::string& word, CodeToken& token) = 0;
  virtual bool MakeSystem(int system, CodeToken& token) = 0;
  // Any other word.
  virtual bool MakeConstant(const std::string& word, CodeToken& token) = 0;
  // "=" stored the clamped value `value` at the token's target.
  virtual void AfterAssign(const CodeToken& token, std::int32_t value) {}
  // "/" or "%" of a and b; `text` is the text being evaluated.
  virtual bool Divide(int op, std::int32_t a, std::int32_t b, const std::string& text, std::int32_t& result) = 0;
  // rand(a,b): a number from the smaller to the larger, both included.
  virtual std::int32_t Random(std::int32_t a, std::int32_t b) = 0;

  void Fail(const std::string& message);
  void FailQuietly() { m_bFailed = true; }
  bool Failed() const { return m_bFailed; }
  // The message of the first error ("" when none, or only quiet ones).
  const std::string& FirstError() const { return m_strFirstError; }
  // Forgets the errors of an earlier run.
  void ResetErrors();

 private:
  friend int ExpandCodeText(const std::string& text, cCodeTarget& target);
  bool m_bFailed = false;
  std::string m_strFirstError;
  int m_nDepth = 0;  // nesting of groups and calls being expanded
};

// Replaces every parenthesised group and every function call that begins a
// word by its value (recursively), then evaluates the result; 0 after an
// error.  An error inside a group or an argument does not stop the rest of
// the text: the group's value (0) is pasted and the text still runs.
int ExpandCodeText(const std::string& text, cCodeTarget& target);
// Evaluates a text without parentheses; 0 after an error.
int EvaluateCodeText(const std::string& text, cCodeTarget& target);

// atoi as the language reads numbers: leading blanks, a sign and decimal
// digits; anything else ends the number.  A number beyond 32 bits saturates.
std::int32_t CodeAtoi(const char* text);
// "\"" + text + "\"", as the messages quote words.
std::string CodeQuoted(const std::string& text);

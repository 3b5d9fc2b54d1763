// Conditions and condition lists.
//
// A condition is one test that decides whether something happens in the game:
// whether a block, character or item appears, whether a flow may run, whether
// a "フローの操作" command acts.  It stores which kind of test it is and its
// operands as small integers.  A condition list (owned by a "フローの操作"
// command) adds a switch and the way the conditions combine.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/record.h"

// Condition kinds (CondKindNames).
enum : std::uint8_t {
  kCondNone = 0,
  kCondCommonVar = 1,  // "コモン変数条件"
  kCondStageVar = 2,   // "ステージ変数条件"
  kCondCharaVar = 3,   // "キャラ変数条件"
  kCondStatus = 4,     // "ステータス条件"
  kCondStatusFlag = 5, // "ステータス条件2"
  kCondState = 6,      // "ステータス条件3"
  kCondDistance = 7,   // "距離条件"
};

// The subject "システム" of status conditions.
constexpr int kSubjectSystem = 5;

class cCond : public cRecord {
 public:
  cCond();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  void SetDefault() { Clear(); }
  // Keeps every stored index that a table is read with inside its table,
  // by what the condition's kind makes of it.
  void ClampRefs();

  bool operator==(const cCond& other) const { return CompareRecords(*this, other) != 0; }
  bool operator!=(const cCond& other) const { return !(*this == other); }

  std::uint8_t m_nKind = 0;            // 1..7; 0 only in a new record
  std::int32_t m_nValue = 0;           // the constant; kind 7: distance in half blocks
  std::int32_t m_nRandMin = 0;         // kind 4: random operand
  std::int32_t m_nRandMax = 0;
  std::uint8_t m_nSubject = 0;         // whose value (kinds 4-7)
  std::uint8_t m_nItem = 0;            // which status, flag or state; kind 7: colour
  std::uint8_t m_nLeftSource = 0;      // kind 4: left side; kind 7: range display
  std::uint8_t m_nLeftVarScope = 0;    // 0 common, 1 stage
  std::int16_t m_nVarIndex = 0;        // variable number; kind 5: the flag's value
  std::uint8_t m_nLeftFlowVar = 0;     // 0 A, 1 B
  std::uint8_t m_nRightSource = 0;     // kind 4: right side; kind 7: shown when absent
  std::uint8_t m_nRightSubject = 0;    // kind 4; kind 7: shown when transparent
  std::uint8_t m_nRightItem = 0;
  std::uint8_t m_nRightVarScope = 0;
  std::int16_t m_nRightVarIndex = 0;   // kind 7: dots added to the distance
  std::uint8_t m_nRightFlowVar = 0;
  std::uint8_t m_nCompare = 0;
  std::uint8_t m_bPercent = 0;
  std::uint8_t m_nLeftCoordType = 0;
  std::uint8_t m_nRightCoordType = 0;
  std::uint8_t m_nLeftAnchor = 0;
  std::uint8_t m_nRightAnchor = 0;
  std::uint8_t m_nAxis = 0;            // kind 7: DistAxisNames
};

// Compares a tested value with an operand by a comparison code (CompareNames).
// Multiples are tested on the absolute value of the left side; a right side
// of 0 counts as a divisor of everything.  Unknown codes are false.
bool CompareCondValues(int compare, int left, int right);

class cCondList : public cRecord {
 public:
  cCondList();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  void SetDefault() { Clear(); }
  void ClampRefs();

  bool operator==(const cCondList& other) const;
  bool operator!=(const cCondList& other) const { return !(*this == other); }

  // A "フローの操作" command is bound by its conditions only while they are
  // enabled; then they are met exactly when the list, judged by m_nJudge,
  // holds (so an empty list judged "at least one" is never met).
  template <class Holds>
  bool Met(Holds holds) const;

  std::uint8_t m_bEnabled = 0;  // "条件あり"
  std::uint8_t m_nJudge = 0;    // CondJudgeNames
  cVector<cCond> m_vCond;
};

// Judges a list of results by a judgement code: 0 holds when every one holds
// (an empty list holds), 1 when at least one holds (an empty list fails);
// other codes fail.  `holds(i)` evaluates condition i and is called lazily.
template <class Holds>
bool JudgeConditions(int judge, int count, Holds holds) {
  if (judge == 0) {
    for (int i = 0; i < count; ++i)
      if (!holds(i)) return false;
    return true;
  }
  if (judge == 1) {
    for (int i = 0; i < count; ++i)
      if (holds(i)) return true;
    return false;
  }
  return false;
}

// The appearance conditions of blocks, characters and items and the
// conditions of flows: an empty list holds under any judgement.
template <class Holds>
bool JudgeOwnerConditions(int judge, int count, Holds holds) {
  return count == 0 || JudgeConditions(judge, count, holds);
}

template <class Holds>
bool cCondList::Met(Holds holds) const {
  return m_bEnabled == 0 || JudgeConditions(m_nJudge, m_vCond.GetSize(), holds);
}

// ---- tables ----------------------------------------------------------------------
extern const char* const CondKindNames[8];  // index = kind; no end text
extern const char* const CondJudgeNames[];
extern const char* const DistSubjectNames[];
extern const char* const DistAxisNames[];
extern const char* const DistRangeNames[];
extern const char* const DistRangeShowNames[];
extern const char* const CharaVarNames[];  // index = character variable - 1
extern const char* const CalcOpNames[];
extern const char* const CompareNames[];
extern const char* const IfNames[];

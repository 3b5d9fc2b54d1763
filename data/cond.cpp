#include "data/cond.h"

#include <iterator>

#include "data/move.h"
#include "data/option_tables.h"

namespace {
// Common and stage variables are numbered 0..999 (the editor offers 1..999).
constexpr int kVariableCount = 1000;
// Colours of the distance display (the colour list of the stage's tables).
constexpr int kRangeColourCount = 8;

// Byte members are compared as signed values by the conversions of old files.
int Signed(std::uint8_t v) { return static_cast<std::int8_t>(v); }

// Sets `member` to `fallback` unless it lies in 0..count-1.
template <class T>
void KeepBelow(T& member, int count, T fallback = 0) {
  if (static_cast<int>(member) < 0 || static_cast<int>(member) >= count) member = fallback;
}
// Sets `member` to `fallback` unless it lies in lo..hi.
void KeepWithin(std::int16_t& member, int lo, int hi, std::int16_t fallback) {
  if (member < lo || member > hi) member = fallback;
}

// A status on one side of a status condition: the character variable number
// of item 0 and the item's table depend on whose status it is.
int StatusCount(std::uint8_t subject) {
  return subject == kSubjectSystem ? kSystemStatusCount : kCharaStatusCount;
}
}  // namespace

// ---- cCond -----------------------------------------------------------------------

cCond::cCond() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cCond::RegisterMembers(DWORD version) {
  ClearMembers();
  AddMember(&m_nKind);
  AddMember(&m_nValue);
  if (version >= 110) {
    AddMember(&m_nRandMin);
    AddMember(&m_nRandMax);
    AddMember(&m_nSubject);
    AddMember(&m_nItem);
    AddMember(&m_nLeftSource);
    AddMember(&m_nLeftVarScope);
    AddMember(&m_nVarIndex);
    if (version >= 973) AddMember(&m_nLeftFlowVar);
    AddMember(&m_nRightSource);
    AddMember(&m_nRightSubject);
    AddMember(&m_nRightItem);
    AddMember(&m_nRightVarScope);
    AddMember(&m_nRightVarIndex);
    if (version >= 970) AddMember(&m_nRightFlowVar);
  } else {
    // Two 16-bit members that older files keep in place of the subject and
    // the item, each stored as a raw member of its own; both are read into
    // the scratch and dropped.
    auto* dropped = reinterpret_cast<std::int16_t*>(&g_nObsolete);
    AddMember(dropped);
    AddMember(dropped);
  }
  AddMember(&m_nCompare);
  if (version >= 43) AddMember(&m_bPercent);
  if (version >= 883) {
    AddMember(&m_nLeftCoordType);
    AddMember(&m_nRightCoordType);
  }
  if (version >= 893) {
    AddMember(&m_nLeftAnchor);
    AddMember(&m_nRightAnchor);
  }
  AddMember(&m_nAxis);
}

void cCond::Read(cRecordFile* file) {
  cRecord::Read(file);
  const DWORD v = g_nFileVersion;
  if (v < kDataVersion) {
    // The former kind 5 is the distance condition 7.
    if (v < 160 && Signed(m_nKind) >= 5) m_nKind += 2;
    if (v < 161 && m_nKind == kCondState && m_nItem == 2) m_nCompare ^= 1;
    // Statuses inserted into the status table over the versions.
    auto shiftStatuses = [this](int from, int by, int unlessSubject) {
      if (m_nLeftSource == 0 && m_nSubject != unlessSubject && Signed(m_nItem) >= from) m_nItem += by;
      if (m_nRightSource == 2 && m_nRightSubject != unlessSubject && Signed(m_nRightItem) >= from)
        m_nRightItem += by;
    };
    if (v < 168 && m_nKind == kCondStatus) shiftStatuses(10, 1, 2);
    if (v < 203 && m_nKind == kCondStatus) shiftStatuses(5, 1, 2);
    if (v < 210 && m_nKind == kCondStatusFlag && m_nSubject != 2 && Signed(m_nItem) >= 6) m_nItem += 1;
    if (v < 657 && m_nKind == kCondDistance) m_nSubject = 0;
    if (v < 745 && m_nKind == kCondDistance) m_nLeftSource = 0;
    if (v < 746 && m_nKind == kCondDistance) {
      m_nRightSource = 1;
      m_nRightSubject = 1;
    }
    // Targets 2-4 were added after the first target.
    if (v < 767 && (m_nKind == kCondStatus || m_nKind == kCondStatusFlag)) {
      if (Signed(m_nSubject) >= 2) m_nSubject += 3;
      if (Signed(m_nRightSubject) >= 2) m_nRightSubject += 3;
    }
    if (v < 883 && m_nKind == kCondStatus) {
      m_nLeftCoordType = 0;
      m_nRightCoordType = 0;
      shiftStatuses(6, 2, kSubjectSystem);
    }
    if (v < 892 && m_nKind == kCondStatus) {
      m_nLeftAnchor = 0;
      m_nRightAnchor = 0;
    }
  }
  ClampRefs();
}

void cCond::Write(cRecordFile* file) {
  ClampRefs();
  cRecord::Write(file);
}

void cCond::ClampRefs() {
  if (m_nKind >= static_cast<int>(std::size(CondKindNames))) {
    // An unknown kind tests nothing; the editor shows it as a new condition.
    m_nKind = kCondNone;
    return;
  }
  const int compareCount = OptionCount(CompareNames);
  switch (m_nKind) {
    case kCondCommonVar:
    case kCondStageVar:
      KeepWithin(m_nVarIndex, 0, kVariableCount - 1, 1);
      KeepBelow(m_nCompare, compareCount);
      break;
    case kCondCharaVar:
      KeepWithin(m_nVarIndex, 1, OptionCount(CharaVarNames), 1);
      KeepBelow(m_nCompare, compareCount);
      break;
    case kCondStatus:
      KeepBelow(m_nLeftSource, OptionCount(StatusSourceNames));
      KeepBelow(m_nSubject, OptionCount(SelfTargetSystemNames));
      KeepBelow(m_nItem, StatusCount(m_nSubject));
      KeepBelow(m_nLeftVarScope, OptionCount(VarScopeNames));
      KeepBelow(m_nLeftFlowVar, OptionCount(FlowVarNames));
      if (m_nLeftSource == 0 && m_nSubject != kSubjectSystem && m_nItem == 0)
        KeepWithin(m_nVarIndex, 1, OptionCount(CharaVarNames), 1);
      else if (m_nLeftSource == 1)
        KeepWithin(m_nVarIndex, 0, kVariableCount - 1, 1);
      KeepBelow(m_nRightSource, OptionCount(OperandNames));
      KeepBelow(m_nRightSubject, OptionCount(SelfTargetSystemNames));
      KeepBelow(m_nRightItem, StatusCount(m_nRightSubject));
      KeepBelow(m_nRightVarScope, OptionCount(VarScopeNames));
      KeepBelow(m_nRightFlowVar, OptionCount(FlowVarNames));
      if (m_nRightSource == 2 && m_nRightSubject != kSubjectSystem && m_nRightItem == 0)
        KeepWithin(m_nRightVarIndex, 1, OptionCount(CharaVarNames), 1);
      else if (m_nRightSource == 3)
        KeepWithin(m_nRightVarIndex, 0, kVariableCount - 1, 1);
      KeepBelow(m_nCompare, compareCount);
      KeepBelow(m_nLeftCoordType, OptionCount(CoordTypeNames));
      KeepBelow(m_nRightCoordType, OptionCount(CoordTypeNames));
      KeepBelow(m_nLeftAnchor, OptionCount(AnchorNames));
      KeepBelow(m_nRightAnchor, OptionCount(AnchorNames));
      break;
    case kCondStatusFlag:
      KeepBelow(m_nSubject, OptionCount(SelfTargetSystemNames));
      if (m_nSubject == kSubjectSystem) {
        // The scroll flags of the system take the stage's scroll types; their
        // rows are filled only in the editor, so the range comes from the list.
        KeepBelow(m_nItem, kScrollFlagCount);
        KeepWithin(m_nVarIndex, 0, OptionCount(ScrollModeNames) - 1, 0);
      } else {
        KeepBelow(m_nItem, kStatusFlagCount);
        const cStatusFlagDesc& flag = StatusFlagDescs[m_nItem];
        KeepWithin(m_nVarIndex, flag.m_nMin, flag.m_nMax, static_cast<std::int16_t>(flag.m_nDefault));
      }
      KeepBelow(m_nCompare, compareCount);
      break;
    case kCondState:
      KeepBelow(m_nSubject, OptionCount(SelfTargetNames));
      KeepBelow(m_nItem, OptionCount(CharaStateNames));
      KeepBelow(m_nCompare, OptionCount(IfNames));
      break;
    case kCondDistance:
      KeepBelow(m_nSubject, OptionCount(DistSubjectNames));
      KeepBelow(m_nItem, kRangeColourCount);
      KeepBelow(m_nLeftSource, OptionCount(DistRangeShowNames));
      KeepBelow(m_nAxis, OptionCount(DistAxisNames));
      KeepBelow(m_nCompare, OptionCount(DistRangeNames));
      break;
    default:
      break;
  }
}

bool CompareCondValues(int compare, int left, int right) {
  const long long l = left;
  const long long r = right;
  const long long absLeft = l < 0 ? -l : l;
  switch (compare) {
    case 0: return l == r;
    case 1: return l != r;
    case 2: return l >= r;
    case 3: return l <= r;
    case 4: return l > r;
    case 5: return l < r;
    case 6: return r == 0 || absLeft % r == 0;
    case 7: return r != 0 && absLeft % r != 0;
    default: return false;
  }
}

// ---- cCondList ---------------------------------------------------------------------

cCondList::cCondList() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cCondList::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_bEnabled);
  AddMember(&m_nJudge);
}

void cCondList::Read(cRecordFile* file) {
  cRecord::Read(file);
  // Condition lists carry their conditions from version 766 on.
  if (g_nFileVersion > 765 && !file->Damaged()) ReadList(m_vCond, file);
  ClampRefs();
}

void cCondList::Write(cRecordFile* file) {
  ClampRefs();
  cRecord::Write(file);
  WriteList(m_vCond, file);
}

void cCondList::ClampRefs() {
  // A judgement outside CondJudgeNames is kept: judging treats it as a list
  // that never holds (JudgeConditions), and the editor shows it unselected.
}

bool cCondList::operator==(const cCondList& other) const {
  if (!CompareRecords(*this, other) || m_vCond.size() != other.m_vCond.size()) return false;
  for (size_t i = 0; i < m_vCond.size(); ++i)
    if (m_vCond[i] != other.m_vCond[i]) return false;
  return true;
}

// ---- tables ----------------------------------------------------------------------

const char* const CondKindNames[8] = {"",         "コモン変数条件", "ステージ変数条件", "キャラ変数条件",
                                      "ステータス条件", "ステータス条件2", "ステータス条件3", "距離条件"};
const char* const CondJudgeNames[] = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立", ""};
const char* const DistSubjectNames[] = {"主人公", "ターゲット1", "ターゲット2", "ターゲット3",
                                        "ターゲット4", ""};
const char* const DistAxisNames[] = {"横", "前", "後", "縦", "前Y", "後Y", "円", ""};
const char* const DistRangeNames[] = {"以内", "外", ""};
const char* const DistRangeShowNames[] = {"表示しない", "表示する", "テストプレイ時のみ表示", ""};
const char* const CharaVarNames[] = {"1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3",
                                     "4 キャラ変数-4", "5 キャラ変数-5", "6 キャラ変数-6",
                                     "7 キャラ変数-7", "8 キャラ変数-8", ""};
const char* const CalcOpNames[] = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};
const char* const CompareNames[] = {"である", "でない", "以上", "以下", "より上", "より下",
                                    "の倍数である", "の倍数でない", ""};
const char* const IfNames[] = {"なら", "でないなら", ""};

/*
 * Builds the one-line wording of a condition. DescribeCondition replaces the text with the kind
 * name, then appends what the kind tests: a variable, a status, a status flag, a state or a
 * distance, each followed by a value and a comparison name. Status conditions are worded in two
 * halves. The left side comes from a status, a variable or a flow variable; the right side comes
 * from a constant, a random range, another status, a variable or a flow variable. A source field
 * or kind outside its cases adds nothing.
 */
#include "editor/flow/cond_describe.h"

#include "data/option_tables.h"
#include "editor/database/text_helpers.h"
#include "editor/flow/wording.h"

namespace {
// Status items worded with their coordinate kind ("X座標", "Y座標").
bool IsCoordStatus(int item) { return item == 6 || item == 7; }

// One side of a status comparison: whose status and which, without the
// particle that follows the left side.
void AppendStatusSide(cString& text, const char* const* subjects, int subject, int item, int charaVar,
                      int coord) {
  // Subjects below kSubjectSystem are named from the caller's subject table before the status. The
  // system subject gets only the status name. Any other subject value appends nothing.
  if (subject >= 0 && subject < kSubjectSystem) {
    const char* who = OptionName(subjects, subject);
    // Item 0 is not a status: it names the character variable picked by charaVar.
    if (item == 0) {
      AppendFormat(text, " %s の 「%s」", who, CharaVarName(charaVar));
    } else if (IsCoordStatus(item)) {
      // Items 6 and 7 also show the coordinate kind in brackets after the status name.
      AppendFormat(text, " %s の %s (%s)", who, StatusName(subject, item), OptionName(CoordTypeNames, coord));
    } else {
      AppendFormat(text, " %s の %s", who, StatusName(subject, item));
    }
  } else if (subject == kSubjectSystem) {
    AppendFormat(text, " %s", StatusName(subject, item));
  }
}

void AppendVariable(cString& text, int scope, int number) {
  AppendFormat(text, " 「%s %s」", ZeroPadded3(number).GetStr(), VariableName(scope, number));
}

// The particle " が" follows the left side, so the right side and the comparison read as one phrase
// after it.
void AppendStatusCondition(cString& text, const cCond& c, const char* const* subjects) {
  text += " ：";
  switch (c.m_nLeftSource) {
    case 0:
      AppendStatusSide(text, subjects, c.m_nSubject, c.m_nItem, c.m_nVarIndex, c.m_nLeftCoordType);
      // The particle is still added when the subject is past the status list and nothing was
      // appended, but only for subjects up to the system one.
      if (c.m_nSubject <= kSubjectSystem) text += " が";
      break;
    case 1:
      if (IsVariableScope(c.m_nLeftVarScope)) {
        AppendVariable(text, c.m_nLeftVarScope, c.m_nVarIndex);
        // No leading space here, unlike the other cases; the particle follows the variable's
        // closing bracket directly.
        text += "が";
      }
      break;
    case 2:
      AppendFormat(text, " %s が", OptionName(FlowVarNames, c.m_nLeftFlowVar));
      break;
    default:
      break;
  }
  switch (c.m_nRightSource) {
    case 0:
      AppendFormat(text, " %d", c.m_nValue);
      break;
    case 1:
      // A random right side shows its two bounds, for example 1 and 5 give " 1～5".
      AppendFormat(text, " %d～%d", c.m_nRandMin, c.m_nRandMax);
      break;
    case 2:
      AppendStatusSide(text, subjects, c.m_nRightSubject, c.m_nRightItem, c.m_nRightVarIndex, c.m_nRightCoordType);
      break;
    case 3:
      if (IsVariableScope(c.m_nRightVarScope)) AppendVariable(text, c.m_nRightVarScope, c.m_nRightVarIndex);
      break;
    case 4:
      AppendFormat(text, " %s", OptionName(FlowVarNames, c.m_nRightFlowVar));
      break;
    default:
      break;
  }
  // "%%" in the format writes a single "%" right after the right side, so 50 reads " 50%".
  if (c.m_bPercent) AppendFormat(text, "%%");
  AppendFormat(text, " %s", OptionName(CompareNames, c.m_nCompare));
}

void AppendStatusFlagCondition(cString& text, const cCond& c, const char* const* subjects) {
  text += " ：";
  if (c.m_nSubject < kSubjectSystem) {
    AppendFormat(text, " %s の %s が %s", OptionName(subjects, c.m_nSubject), StatusFlagName(c.m_nSubject, c.m_nItem),
                 StatusFlagValueName(c.m_nSubject, c.m_nItem, c.m_nVarIndex));
  } else if (c.m_nSubject == kSubjectSystem) {
    AppendFormat(text, " %s が %s", StatusFlagName(c.m_nSubject, c.m_nItem),
                 StatusFlagValueName(c.m_nSubject, c.m_nItem, c.m_nVarIndex));
  }
  AppendFormat(text, " %s", OptionName(CompareNames, c.m_nCompare));
}
}  // namespace

void DescribeCondition(cString& text, const cCond& c, const char* const* subjects) {
  // FormatToString replaces the earlier contents, so a reused string needs no clearing first.
  FormatToString(text, "%s", TableName(CondKindNames, c.m_nKind));
  switch (c.m_nKind) {
    case kCondCommonVar:
    case kCondStageVar: {
      // Kinds 1 and 2 share one wording and differ only in which variable scope names the index.
      const int scope = c.m_nKind == kCondCommonVar ? kVarScopeCommon : kVarScopeStage;
      AppendFormat(text, " ： 「%s %s」 が %d %s", ZeroPadded3(c.m_nVarIndex).GetStr(),
                   VariableName(scope, c.m_nVarIndex), c.m_nValue, OptionName(CompareNames, c.m_nCompare));
      break;
    }
    case kCondCharaVar:
      AppendFormat(text, " ： キャラ変数 「%s」が %d %s", CharaVarName(c.m_nVarIndex), c.m_nValue,
                   OptionName(CompareNames, c.m_nCompare));
      break;
    case kCondStatus:
      AppendStatusCondition(text, c, subjects);
      break;
    case kCondStatusFlag:
      AppendStatusFlagCondition(text, c, subjects);
      break;
    case kCondState:
      AppendFormat(text, " ： %s が %s %s", OptionName(subjects, c.m_nSubject), OptionName(CharaStateNames, c.m_nItem),
                   OptionName(IfNames, c.m_nCompare));
      break;
    case kCondDistance:
      // Distance wording: the measured subject, the axis, the value, then the range name picked by
      // m_nCompare.
      AppendFormat(text, " ： %s が %s %d %s", OptionName(DistSubjectNames, c.m_nSubject),
                   OptionName(DistAxisNames, c.m_nAxis), c.m_nValue, OptionName(DistRangeNames, c.m_nCompare));
      break;
    default:
      break;
  }
}

/*
 * Turns stored values of conditions and commands into display names read from the project's
 * variable lists and the status tables. A character subject is any value from 0 up to
 * kSubjectSystem, and the system is kSubjectSystem itself. FlagDesc chooses the state flag table
 * that matches the subject and checks the item against that table's count. Every other lookup
 * checks its own bounds and falls back to "".
 */
#include "editor/flow/wording.h"

#include "data/cond.h"
#include "data/option_tables.h"
#include "data/stage.h"
#include "data/valinfo.h"
#include "editor/database/text_helpers.h"

namespace {
// The character flag whose values are stored from 1.
constexpr int kGiantFlag = 5;

bool IsCharaSubject(int subject) { return subject >= 0 && subject < kSubjectSystem; }

// Characters read StatusFlagDescs and the system reads ScrollFlagDescs. A subject outside both, or
// an item past its table, gives nullptr, which both callers turn into "".
const cStatusFlagDesc* FlagDesc(int subject, int item) {
  if (IsCharaSubject(subject)) return item >= 0 && item < kStatusFlagCount ? &StatusFlagDescs[item] : nullptr;
  if (subject == kSubjectSystem) return item >= 0 && item < kScrollFlagCount ? &ScrollFlagDescs[item] : nullptr;
  return nullptr;
}
}  // namespace

bool IsVariableScope(int scope) { return scope == kVarScopeCommon || scope == kVarScopeStage; }

const char* VariableName(int scope, int number) {
  if (scope == kVarScopeCommon) return RecordNameAt(g_vGValInfo, number);
  if (scope == kVarScopeStage) return RecordNameAt(g_Stage.m_vValInfo, number);
  return "";
}

// Character variable numbers start at 1, so number 1 reads entry 0 of CharaVarNames.
const char* CharaVarName(int number) { return OptionName(CharaVarNames, number - 1); }

const char* StatusName(int subject, int item) {
  if (IsCharaSubject(subject))
    return item >= 0 && item < kCharaStatusCount ? CharaStatusDescs[item].m_sLabel.GetStr() : "";
  if (subject == kSubjectSystem)
    return item >= 0 && item < kSystemStatusCount ? SystemStatusDescs[item].m_sLabel.GetStr() : "";
  return "";
}

const char* StatusFlagName(int subject, int item) {
  const cStatusFlagDesc* flag = FlagDesc(subject, item);
  return flag ? flag->m_sLabel.GetStr() : "";
}

const char* StatusFlagValueName(int subject, int item, int value) {
  const cStatusFlagDesc* flag = FlagDesc(subject, item);
  if (!flag) return "";
  // Only the characters' giant flag is shifted. Value 1 reads option 0, and value 0 becomes index
  // -1, which gives "". System flag 5 is read unshifted.
  const int index = IsCharaSubject(subject) && item == kGiantFlag ? value - 1 : value;
  if (index < 0 || index >= flag->m_vOptions.GetSize()) return "";
  return flag->m_vOptions[static_cast<size_t>(index)].GetStr();
}

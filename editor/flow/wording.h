// The names that the wordings of conditions and commands read from the
// project and from the status tables.  Every lookup is by a stored value and
// gives "" for a value outside its list, so a damaged or older file never
// reads past a table and never stops the editor.
#pragma once

#include "data/cstring.h"

// Variable scopes of conditions and commands.
enum : int { kVarScopeCommon = 0, kVarScopeStage = 1, kVarScopeChara = 2 };

// Whether `scope` names common or stage variables.
bool IsVariableScope(int scope);
// The name of common (scope 0) or stage (scope 1) variable `number`: entry
// `number` of g_vGValInfo or of the stage's variable names in g_Stage.
const char* VariableName(int scope, int number);
// "1 キャラ変数-1" .. "8 キャラ変数-8" by the character variable number 1..8.
const char* CharaVarName(int number);

// The name of status `item` of a character (subject 0..4) or of the system
// (subject 5).
const char* StatusName(int subject, int item);
// The name of state flag `item` of a character (subject 0..4) or of the
// system (subject 5), and the name of its value `value`.  The giant size of
// characters ("巨大化", flag 5) stores 1..10 for its first to tenth name.
const char* StatusFlagName(int subject, int item);
const char* StatusFlagValueName(int subject, int item, int value);

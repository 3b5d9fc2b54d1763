// Triggers and key conditions: which flows of a character start when one of
// the 27 triggers fires, and the matcher that compares a flow's key
// conditions with the recent runs of the first hero's keys.
#pragma once

#include "data/keycond.h"
#include "runtime/flow.h"
#include "runtime/key_history.h"

class cChara;

// The flow's conditions with its own variables (latched once held when the
// flow's "once" flag is set).
bool CheckFlowConditions(cFlow& flow, cChara& chara);
// The flow's key conditions (a flow without any passes); keeps its hold and
// armed flags.  `actor` is the character the flow belongs to.
bool CheckKeyConditions(cFlow& flow, cChara& actor);
// The key conditions matched from the last to the first, each earlier one
// allowed `ease` frames of slack.
bool MatchKeySequence(cFlow& flow, const cVector<const cKeyCond*>& conds, int ease, const cChara* actor);
// One key condition against the newest run of each key of `player`.
bool CheckKeysNow(const cKeyCond& cond, int player);
// The first direction pattern (0..9) whose newest run is pressed, else 0.
int FirstPressedDirection(int player);

// The status condition ("ステータス条件", condition kind 4) and the status
// operation command ("ステータスの操作", character kind 22 and item kind 7):
// character statuses, system values, variables and flow variables compared
// with or changed by a constant, a random number, another status, a variable
// or a flow variable.
//
// Status numbers: 0 character variable, 1 HP, 2 SP, 3 maximum HP, 4 maximum
// SP, 5 character ID, 6 X, 7 Y, 8 Z, 9 mark, 10 sight, 11 body attack
// power, 12 body impact, 13 defence, 14 impact resistance, 15 ease of
// stopping, 16 score gained.  System values: 0 time, 1 and 2 the scroll
// speeds, 3 score, 4 lives.  A variable number outside its list makes the
// condition false and the operation fail.
#pragma once

#include "data/cmd.h"
#include "data/cond.h"
#include "runtime/flow.h"

class cChara;

// `chara` is "自分": the flow's character, or the first hero for the
// conditions of blocks and items (no flow variables then).
bool CheckStatusCond(const cCond& cond, cChara* chara, cFlowVars* vars);
// One run of a status operation by the running character.
void ExecStatusOperation(cChara& chara, const cEdCmd& cmd, cFlowVars* vars);
// With "フロー変数に戻り値を代入": flow variable A = 2, B = 0.
void StatusOperationFailed(const cEdCmd& cmd, cFlowVars* vars);

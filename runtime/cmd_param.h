// Command parameters at run time: the arrange command ("アレンジ") queues
// changes of a command's parameters computed from a variable; when the flow
// next starts a command of another kind, the queued arrangements that name
// its kind are applied to the command record the character holds.  Also the
// arithmetic assignment with clamp that the status operations share.
#pragma once

#include "data/cmd.h"
#include "runtime/flow.h"

class cChara;
class cHero;

// Assignment operators: 0 assign, 1 add, 2 subtract, 3 multiply (saturating
// on a sign error), 4 divide, 5 remainder (both skipped for an operand of
// 0), 6 percent (rounded half away from zero).  32-bit two's-complement
// arithmetic; the result is clamped into min..max.
void AssignWithClamp(int& value, int operand, int op, int min, int max);

// The value of adjustable parameter `index` of a command of character kind
// `kind` (widened to int), or its new value (narrowed to the field's width).
// False when the kind has no parameters there or the command lacks the
// record the parameter lives in.
using CmdParamGetter = bool (*)(int* out, int index, const cEdCmd& cmd);
using CmdParamSetter = bool (*)(int value, int index, cEdCmd& cmd);
extern const CmdParamGetter CmdParamGetters[40];
extern const CmdParamSetter CmdParamSetters[40];

void ApplyArrangement(cEdCmd& cmd, const cArrangement& arrangement, cChara* actor);
void ApplyFlowArrangements(cEdCmd& cmd, cChara* actor, cFlow* flow);
void ApplyCharaArrangements(cEdCmd& cmd, cHero& hero);
// The arrange command (kind 38): queues a copy of its parameters.
void ExecArrange(cChara& actor, cFlowCmd& cmd);

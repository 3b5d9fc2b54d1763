// The lines of the flow page's flow list and key-condition list.
#pragma once

#include "data/cstring.h"
#include "data/flow.h"
#include "data/keycond.h"

// Replaces `text` with the line of a key condition: its press time
// ("1～∞ ： " or "from～to ： "), then the pressed keys joined by the mark of
// its judgement ("+" all, "･" one or more, "/" exactly one), for example
// "1～10 ： → + Z" (the blank after the last key stays at the end of the
// line).  Keys to be released or left alone are not listed.
void DescribeKeyCond(cString& text, const cKeyCond& keyCond);

// Replaces `text` with the line of a flow: "×" and its number of commands,
// its group and its ID ("×3 a B"); the list puts the flow's number in front.
void DescribeFlowLine(cString& text, const cEdFlow& flow);

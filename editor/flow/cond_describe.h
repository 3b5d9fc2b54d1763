// The one-line wording of a condition, as the condition lists of the data
// pages, of the flow page and of the "フローの操作" command show it.
#pragma once

#include "data/cond.h"
#include "data/cstring.h"

// Replaces `text` with the wording of the condition: its kind name and, for
// kinds 1..7, what it tests.  `subjectNames` names the subjects 0..5 of the
// status conditions, a table ended by an empty text: HeroTargetSystemNames
// ("主人公" ..) where blocks and items are edited, SelfTargetSystemNames
// ("自分" ..) where characters are.  The list owners wrap it into their
// item-text callback with the names of their window.
void DescribeCondition(cString& text, const cCond& cond, const char* const* subjectNames);

#include "editor/flow/flow_describe.h"

#include "data/option_tables.h"
#include "editor/database/text_helpers.h"

namespace {
// The short names of the keys, in the order of the stored key states.
const char* const kKeyNames[kKeyCount] = {"方n", "←", "→", "↑", "↓", "←↑", "←↓", "→↑", "→↓", "方向",
                                          "アn", "Z",  "X", "C", "V", "A",  "S",  "D",  "F"};
// The marks between the keys, by the judgement type.
const char* const kJudgeJoiners[] = {"+", "･", "/", ""};
}  // namespace

void DescribeKeyCond(cString& text, const cKeyCond& k) {
  if (k.m_bPressEndless) {
    FormatToString(text, "1～∞ ： ");
  } else {
    FormatToString(text, "%d～%d ： ", k.m_nPressMin, k.m_nPressMax);
  }
  const char* joiner = OptionName(kJudgeJoiners, k.m_nJudge);
  bool any = false;
  // A damaged file may hold fewer states than keys: the missing ones are not tested.
  const int count = k.m_vKey.GetSize() < kKeyCount ? k.m_vKey.GetSize() : kKeyCount;
  for (int i = 0; i < count; ++i) {
    if (k.m_vKey[static_cast<size_t>(i)] != kKeyStatePressed) continue;
    AppendFormat(text, "%s %s ", kKeyNames[i], joiner);
    any = true;
  }
  // The mark after the last key and its blank go again; the blank after
  // the key stays.
  if (any) text.std().resize(text.size() - 2);
}

void DescribeFlowLine(cString& text, const cEdFlow& flow) {
  FormatToString(text, "×%d %s %s", flow.m_vCmd.GetSize(), OptionName(FlowGroupNames, flow.m_nGroup),
                 OptionName(FlowIdNames, flow.m_nId));
}

// The one rule the status operation ("ステータスの操作") and the status
// condition ("ステータス条件") share for their constant and random operands:
// the range and the "％で指定" flags of the character status of the chosen
// number, also when the status is one of the system's.  Both dialogs' tests
// run these cases.
#pragma once

namespace statuscases {

struct OperandCase {
  const char* what;
  int subject;  // 0-4 a character, 5 the system
  int status;   // row of the character or the system statuses
  const char* typed;
  const char* shown;  // the constant as the edit holds it
  bool percentInOperation, percentInCondition;
};

inline const OperandCase kOperandCases[] = {
    {"キャラID", 0, 5, "500", "99", false, false},
    {"マーク番号", 1, 9, "-500", "-121", false, false},
    // A character's HP: the operation offers its calculation modes instead.
    {"HP of target 2", 2, 1, "1234567", "999999", false, true},
    // The system's statuses take the rows of the same numbers: "時間" the
    // character variable's, "横スクロール速度" HP's, "残り人数" 最大SP's.
    {"the system's 時間", 5, 0, "5000", "5000", true, false},
    {"the system's 横スクロール速度", 5, 1, "-9999", "-9999", true, true},
    {"the system's 残り人数", 5, 4, "500000", "500000", true, false},
};

}  // namespace statuscases

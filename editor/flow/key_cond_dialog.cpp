/*
 * Edits one key condition. The constructor copies the record into m_Work and binds every control
 * to a field of that copy. OnInitDialog registers the controls and shows the copy. On OK the
 * controls go back into the copy and the copy into the record. Prepare runs in the constructor so
 * that cOwnDispatch can link the window to this object when DoModal opens it.
 */
#include "editor/flow/key_cond_dialog.h"

#include <new>

#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/option_tables.h"
#include "editor/core/editor_services.h"
#include "editor/flow/flow_dialog.h"

namespace {
constexpr WORD kDialogId = 204;
constexpr WORD kOk = 1000;
constexpr WORD kCancel = 1001;
// The id Windows sends for the Escape key (IDCANCEL), treated as cancel like kCancel.
constexpr WORD kEscape = 2;
constexpr WORD kPressMin = 1038;
constexpr WORD kPressMax = 1109;
constexpr WORD kEndless = 1111;
constexpr int kLongestPress = 999;

// The combo of each key, in stored order (the ids are not in that order).
constexpr WORD kKeyCombos[kKeyCount] = {1089, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1107,
                                        1090, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106};

using Dispatch = cOwnDispatch<cKeyConditionDialog>;
}  // namespace

cKeyConditionDialog::cKeyConditionDialog(WND_BASE_CLASS* owner, const cEditContext& context, CTRL_CLASS* anchor)
    : DLG_CLASS(kDialogId, owner, 1, &g_WndManager, anchor, 1), m_Context(context) {
  Dispatch::Prepare(this);
  if (Record()) m_Work = *Record();
  // A damaged record may hold fewer keys; the dialog shows all of them.
  if (m_Work.m_vKey.GetSize() != kKeyCount) m_Work.m_vKey.resize(kKeyCount, kKeyStateIgnore);
  TableNames(m_vStateNames, KeyStateNames);
  TableNames(m_vJudgeNames, KeyJudgeNames);
  // One combo per key, plus a last one for the judgement. The bindings point into m_Work.m_vKey,
  // which is why its size is fixed above before they are taken.
  m_vCombo8.resize(kKeyCount + 1);
  for (int i = 0; i < kKeyCount; ++i)
    m_vCombo8[static_cast<size_t>(i)].m_Param.SetList(kKeyCombos[i], &m_Work.m_vKey[static_cast<size_t>(i)],
                                                      &m_vStateNames, 0);
  m_vCombo8[kKeyCount].m_Param.SetList(1112, &m_Work.m_nJudge, &m_vJudgeNames, 0);
  m_vValue16.resize(2);
  // Both bounds allow 1 to 999, each with its spin control.
  m_vValue16[0].m_Param.Set(kPressMin, &m_Work.m_nPressMin, 1, kLongestPress, 1039, 1);
  m_vValue16[1].m_Param.Set(kPressMax, &m_Work.m_nPressMax, 1, kLongestPress, 1110, 1);
  m_vCheck.resize(2);
  m_vCheck[0].m_Param.Set(1108, &m_Work.m_bFrontBack);
  m_vCheck[1].m_Param.Set(kEndless, &m_Work.m_bPressEndless);
}

// Clears the pending pointer if the window never opened, so a later dialog of this class cannot
// pick up a deleted object.
cKeyConditionDialog::~cKeyConditionDialog() { Dispatch::Forget(this); }

void cKeyConditionDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vValue16);
  RegisterControls(m_vCheck);
  RegisterControls(m_vCombo8);
  DataToControls();
  UpdatePressTime();
  // Set last, so change notifications sent while the controls are being filled do not reach
  // UpdatePressTime.
  m_bInit = 1;
}

void cKeyConditionDialog::UpdatePressTime(WORD changed) {
  auto* shortest = FindControl(m_vValue16, kPressMin);
  auto* longest = FindControl(m_vValue16, kPressMax);
  auto* endless = FindControl(m_vCheck, kEndless);
  if (!shortest || !longest || !endless) return;
  const std::int16_t from = shortest->m_Ctrl.GetValue();
  // For example, a shortest press of 5 gives the longest box the range 5 to 999.
  longest->m_Ctrl.SetRange(from, kLongestPress);
  // The longest press is shown again only when something else changed:
  // rewriting the box that is being typed in would put the caret back to
  // its start after every digit.
  if (changed != kPressMax) longest->m_Ctrl.SetValue(longest->m_Ctrl.GetValue());
  const int enable = endless->m_Ctrl.GetCheck() ? 0 : 1;
  shortest->m_Ctrl.Enable(enable);
  longest->m_Ctrl.Enable(enable);
}

void cKeyConditionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnCommand(wParam, lParam);
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  if ((wParam >> 16) == 0 && id == kOk) {
    ControlsToData();
    // ControlsToData fills m_Work first; then the whole copy, with its padded key list, replaces
    // the record.
    if (Record()) *Record() = m_Work;
    Close(1);
    return;
  }
  if ((wParam >> 16) == 0 && (id == kCancel || id == kEscape)) {
    Close(0);
    return;
  }
  if (m_bInit && IsControlChange(wParam)) UpdatePressTime(id);
}

LRESULT cKeyConditionDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RecordDialogProc(*this, hwnd, message, wParam, lParam);
}

int RunKeyConditionDialog(DLG_CLASS* owner, CTRL_CLASS* anchor, cEditContext& context) {
  // With no record, returns 0 without opening the dialog.
  if (!context.m_lpRecord) return 0;
  return RunModalDialog<cKeyConditionDialog>(owner, context, anchor);
}

// The key-condition dialog "キー条件" (dialog 204): the state of each of the
// 19 keys of one key condition of a flow, its press time and how the keys
// combine.  It edits a copy and writes it into the key condition on OK
// only; cancel and the close box leave the key condition as it was.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/keycond.h"
#include "editor/flow/edit_context.h"
#include "ui/controls/combo.h"
#include "ui/controls/editval.h"
#include "ui/dialog/dialog.h"

class cKeyConditionDialog : public DLG_CLASS {
 public:
  cKeyConditionDialog(WND_BASE_CLASS* owner, const cEditContext& context, CTRL_CLASS* anchor);
  ~cKeyConditionDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  // The longest press is never below the shortest as typed; "1～∞" greys
  // both bounds.  `changed` is the control whose change called it (0 when
  // the dialog opens).
  void UpdatePressTime(WORD changed = 0);

  cKeyCond* Record() const { return static_cast<cKeyCond*>(m_Context.m_lpRecord); }

  cEditContext m_Context;
  cKeyCond m_Work;

 private:
  cVector<CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int16_t>, CTRL_EDITVAL_PARAM<std::int16_t>>> m_vValue16;
  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<std::uint8_t>, CTRL_CHECK_PARAM<std::uint8_t>>> m_vCheck;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<std::uint8_t>, CTRL_COMBO_PARAM<std::uint8_t>>> m_vCombo8;
  cVector<cString> m_vStateNames, m_vJudgeNames;
};

// Runs the dialog on context.m_lpRecord (a cKeyCond) over `anchor`; 1 for
// OK, 0 for cancel.
int RunKeyConditionDialog(DLG_CLASS* owner, CTRL_CLASS* anchor, cEditContext& context);

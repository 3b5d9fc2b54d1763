// The dialog of "メッセージ" (character kind 19, item kind 4): the text of a
// message window and its 21 parameters (place, how long, pause, variables
// shown, message id, choices), with the variable names at hand to read and
// rename while typing "#C" and "#S" codes.
#pragma once

#include "editor/commands/command_dialog.h"

class cCmdMessageDialog : public cCommandKindDialog {
 public:
  cCmdMessageDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                    CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;

  // The variables shown in 1046 (common) and 1050 (stage); not stored.
  std::int16_t m_nCommonVar = 1;
  std::int16_t m_nStageVar = 1;

 protected:
  void OnOk() override;

 private:
  cVector<cString>* m_lpCommonNames = nullptr;
  cVector<cString>* m_lpStageNames = nullptr;
};

void RegisterMessageDialog();

// The dialogs of "ステータスの操作" (kind 22, item kind 7), which assigns to
// a status, a variable or a flow variable the result of an operation,
// "ステータスの操作2" (kind 23, item kind 8), which switches a state of a
// character or of the scrolling, and "消滅" (kind 24, item kind 9).
#pragma once

#include "editor/commands/command_dialog.h"

class cCmdStatusOpDialog : public cCommandKindDialog {
 public:
  cCmdStatusOpDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                     CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;

 private:
  // For the left status 1401 or the right status 1176.
  void UpdateStatusChoice(WORD id);
  void UpdateLeftVariable();
  void UpdateRightVariable();
  // The variable combo `combo` and its rename button for a side.
  void ShowVariables(WORD combo, WORD button, cVector<cString>& list, int kind, int variableKind, int statusKind,
                     WORD objectCombo, WORD statusCombo, WORD scopeCombo);
  void ShowStatusNames(WORD statusCombo, WORD objectCombo, cVector<cString>& list);
  cVector<cString> m_vCommonLines, m_vStageLines, m_vCharaVarLines, m_vCharaStatusLines, m_vSystemStatusLines;
  cVector<cString>* m_lpLeftVars = nullptr;
  cVector<cString>* m_lpRightVars = nullptr;
  cVector<cString>* m_lpLeftStatus = nullptr;
  cVector<cString>* m_lpRightStatus = nullptr;
  int m_nLastStatus = -1;
};

class cCmdStatusOp2Dialog : public cCommandKindDialog {
 public:
  cCmdStatusOp2Dialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                      CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;
  // The value names of the chosen state in 1397, stored from its minimum.
  void UpdateStateValues();

 private:
  cVector<cString>* m_lpStates = nullptr;
  cVector<cString>* m_lpValues = nullptr;
};

class cCmdVanishDialog : public cCommandKindDialog {
 public:
  cCmdVanishDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                   CTRL_CLASS* anchor);
  void OnControlChange() override;
};

void RegisterStatusDialogs();

// The dialogs of the two status condition kinds: "ステータス条件" (kind 4,
// dialog 269), a status, variable or flow variable compared with a constant,
// a random value, a status, a variable or a flow variable; and
// "ステータス条件2" (kind 5, dialog 274), a state flag of a character or of
// the system compared with one of its named values.
#pragma once

#include "editor/flow/cond_dialog.h"

class cStatusCondDialog : public cConditionKindDialog {
 public:
  cStatusCondDialog(WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope, CTRL_CLASS* anchor);

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;

  // What follows the left (1401) or the right (1176) status item: the
  // coordinate choices, the constant's range, "％で指定", the variable lists.
  void UpdateStatusChoice(WORD id);
  void UpdateLeftVariable();
  void UpdateRightVariable();

  // The control ids of one operand.
  struct Side;

 private:
  void UpdateCoords(const Side& side);
  void UpdateVariable(const Side& side);
  void RefillItems(const Side& side);
  void Rename(const Side& side);

  int m_nShownItem = 0;  // the left status item shown before the latest change
  cVector<cString> m_vLeftTypes, m_vRightTypes, m_vSubjects, m_vCharaStatus, m_vSystemStatus, m_vScopes,
      m_vFlowVars, m_vCoords, m_vAnchors, m_vCharaVars, m_vCommonVars, m_vStageVars;
};

class cStatus2CondDialog : public cConditionKindDialog {
 public:
  cStatus2CondDialog(WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope,
                     CTRL_CLASS* anchor);

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  // The value list of the chosen state.
  void UpdateStateValues();
  // Moves the state and value lists between the character and the system
  // states when the subject crosses between them.
  void UpdateStateSubject();

 private:
  int m_nShownSubject = 0;
  cVector<cString> m_vSubjects, m_vCharaStates, m_vSystemStates, m_vValueNames;
};

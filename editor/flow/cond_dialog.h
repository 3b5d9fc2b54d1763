// The condition dialog "条件" (dialog 170): a picker of the seven condition
// kinds, and the dialog of each kind that edits one condition of a
// condition list (the appearance conditions of blocks, characters and items,
// the conditions of a flow, those of a "フローの操作" command).  An existing
// condition opens the dialog of its kind at once; the picker is then never
// shown.  A kind dialog edits a copy of the condition and writes it back
// only on OK, so cancel leaves the condition as it was (apart from the kind
// the picker set, for which the list drops an inserted condition).
#pragma once

#include <cstdint>

#include "data/cond.h"
#include "data/containers.h"
#include "data/cstring.h"
#include "editor/flow/edit_context.h"
#include "ui/controls/combo.h"
#include "ui/controls/editval.h"
#include "ui/dialog/dialog.h"

// Where the edited condition belongs, decided by the list that opened the
// dialog: the entry kind of its page and whether it is a flow's condition.
struct cCondScope {
  bool m_bSelf = false;      // subject 0 is the character itself; else the hero
  bool m_bFlow = false;      // a flow's condition: flow variables are offered
  bool m_bDistance = false;  // distance conditions are offered
};
// The scope of the list that handed over `context`: the flow page and the
// "フローの操作" dialog (a character's flow), the block and item pages (the
// hero, no distance), the character pages (the character itself).
cCondScope CondScopeOf(const cEditContext& context);

// The subject names of status conditions: "自分" or "主人公", the four
// targets, and "システム" when asked for.
void MakeSubjectNames(cVector<cString>& out, bool self, bool withSystem);

// The condition dialog's runner for the condition lists (installed by
// InstallConditionDialog): runs the picker on context.m_lpRecord over
// `anchor`; 1 for OK, 0 for cancel.
int RunConditionDialog(DLG_CLASS* owner, CTRL_CLASS* anchor, cEditContext& context);
// Installs RunConditionDialog as the condition lists' runner.
void InstallConditionDialog();

// ---- the kind dialogs ----------------------------------------------------------------

class cConditionKindDialog : public DLG_CLASS {
 public:
  cConditionKindDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope,
                       CTRL_CLASS* anchor);
  ~cConditionKindDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  // Enabling rules between the controls; run once opened and after every
  // change of a value.
  virtual void OnControlChange() {}

  cCond* Record() const { return static_cast<cCond*>(m_Context.m_lpRecord); }

  cEditContext m_Context;
  cCondScope m_Scope;
  cCond m_Work;  // the controls' copy; written to the record on OK

 protected:
  using Combo8 = CTRL_ENTRY<CTRL_COMBO_CLASS<std::uint8_t>, CTRL_COMBO_PARAM<std::uint8_t>>;
  using Combo16 = CTRL_ENTRY<CTRL_COMBO_CLASS<std::int16_t>, CTRL_COMBO_PARAM<std::int16_t>>;
  using Value32 = CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int32_t>, CTRL_EDITVAL_PARAM<std::int32_t>>;
  using Value16 = CTRL_ENTRY<CTRL_EDITVAL_CLASS<std::int16_t>, CTRL_EDITVAL_PARAM<std::int16_t>>;
  using Check = CTRL_ENTRY<CTRL_CHECK_CLASS<std::uint8_t>, CTRL_CHECK_PARAM<std::uint8_t>>;
  using Button = CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>;

  // Registers every control entry and shows the copy.
  void RegisterAll();
  // OK writes the controls into the condition and closes with 1; cancel
  // closes with 0.  True when the command was one of them.
  bool CloseOnButton(WPARAM wParam);
  // Builders of the control entries, bound to fields of m_Work.
  void AddCombo8(unsigned id, std::uint8_t* field, const cVector<cString>* names, int offset = 0);
  void AddCombo16(unsigned id, std::int16_t* field, const cVector<cString>* names, int offset);
  void AddValue32(unsigned id, std::int32_t* field, int min, int max, unsigned spinId);
  void AddValue16(unsigned id, std::int16_t* field, int min, int max, unsigned spinId);
  void AddCheck(unsigned id, std::uint8_t* field);
  void AddButton(unsigned id);
  CTRL_COMBO_CLASS<std::uint8_t>& C8(unsigned id) { return FindControl(m_vCombo8, id)->m_Ctrl; }
  CTRL_COMBO_CLASS<std::int16_t>& C16(unsigned id) { return FindControl(m_vCombo16, id)->m_Ctrl; }
  CTRL_EDITVAL_CLASS<std::int32_t>& V32(unsigned id) { return FindControl(m_vValue32, id)->m_Ctrl; }
  CTRL_CHECK_CLASS<std::uint8_t>& Ck(unsigned id) { return FindControl(m_vCheck, id)->m_Ctrl; }
  CTRL_BUTTON_CLASS& Btn(unsigned id) { return FindControl(m_vButton, id)->m_Ctrl; }
  // Enables or disables a registered control of any kind by its id.
  void EnableId(unsigned id, int flag);

  cVector<Combo8> m_vCombo8;
  cVector<Combo16> m_vCombo16;
  cVector<Value32> m_vValue32;
  cVector<Value16> m_vValue16;
  cVector<Check> m_vCheck;
  cVector<Button> m_vButton;
  cVector<cString> m_vCompareNames;
};

// Kinds 1 and 2: a common or a stage variable compared with a constant.
class cVarCondDialog : public cConditionKindDialog {
 public:
  cVarCondDialog(int scope, WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& condScope,
                 CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int m_nVarScope;
  WORD m_nVarCombo;
  cVector<cString> m_vVarNames;
};

// Kind 3: a character variable compared with a constant.
class cCharaVarCondDialog : public cConditionKindDialog {
 public:
  cCharaVarCondDialog(WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope,
                      CTRL_CLASS* anchor);

 private:
  cVector<cString> m_vVarNames;
};

// Kind 6: whether a subject is in a state (facing, on a block, on screen,
// present).
class cStatus3CondDialog : public cConditionKindDialog {
 public:
  cStatus3CondDialog(WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope,
                     CTRL_CLASS* anchor);

 private:
  cVector<cString> m_vSubjects, m_vStates, m_vIfNames;
};

// Kind 7: the distance to the hero or a target, with its range display.
class cDistanceCondDialog : public cConditionKindDialog {
 public:
  cDistanceCondDialog(WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope,
                      CTRL_CLASS* anchor);
  void OnControlChange() override;

 private:
  cVector<cString> m_vSubjects, m_vAxes, m_vRanges, m_vShow, m_vColours;
};

// ---- the picker ------------------------------------------------------------------------

class cConditionDialog : public DLG_CLASS {
 public:
  cConditionDialog(WND_BASE_CLASS* owner, const cEditContext& context, const cCondScope& scope, CTRL_CLASS* anchor);
  ~cConditionDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  // Runs the dialog of condition kind `kind` (1..7); its result.
  int RunKindDialog(int kind);

  cEditContext m_Context;
  cCondScope m_Scope;
  CTRL_CLASS* m_lpAnchor;
  cConditionKindDialog* m_lpKindDialog = nullptr;  // while a kind dialog runs

 private:
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButton;
};

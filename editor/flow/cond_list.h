// The condition list of the data pages and of the flow-operation command: a
// multi-select list over a vector of conditions, one worded row each and the
// end-marker row.  Cut, copy, paste and delete (keys and pop-up menu) are
// the list's own; insert and edit go through the condition dialog, because a
// new condition is filled in at once.  The appearance lists of blocks and
// items refuse to paste distance conditions, which those entries cannot use.
#pragma once

#include "data/cond.h"
#include "data/containers.h"
#include "editor/flow/edit_context.h"
#include "ui/dialog/dialog.h"
#include "ui/list/list.h"

// Runs the condition dialog on context.m_lpRecord (a cCond of the list),
// modally over `anchor`, owned by `owner`; non-zero for OK.  The condition
// dialog's own code installs it; while none is installed a condition list
// neither inserts nor edits.
using ConditionDialogRunner = int (*)(DLG_CLASS* owner, CTRL_CLASS* anchor, cEditContext& context);
void SetConditionDialogRunner(ConditionDialogRunner runner);
ConditionDialogRunner GetConditionDialogRunner();

// Whether subject 0 of a list's conditions is the character itself ("自分")
// or the hero ("主人公"), by the edit context the list hands over (its owner
// code and whether its conditions test the hero): the appearance conditions
// of blocks and items test the hero; those of a character, the conditions of
// a flow (a character's, or one of an item's "フローの変更" command) and those
// of a "フローの操作" command test the character.  The list's rows and the
// condition dialog follow this one rule.
bool CondSubjectIsSelf(const cEditContext& context);

// The row texts of a condition, worded with subject 0 as the character
// itself or as the hero.
void DescribeSelfConditionRow(cString& text, int index, const cCond* cond);
void DescribeHeroConditionRow(cString& text, int index, const cCond* cond);

// How one list is set up: ids of the list and of the owner's buttons, the
// accelerator table and pop-up menu with their command ids, the owner code,
// the clipboard it shares across windows (or none) and the distance-paste
// refusal (the appearance lists of blocks and items, whose conditions test
// the hero: the condition dialog hears so through the edit context).
struct CondListSetup {
  WORD listId;
  WORD insertButton, editButton, deleteButton;
  WORD accelTable, popupMenu;
  WORD accelCut, accelCopy, accelPaste, accelInsert, accelDelete;
  WORD popupCut, popupCopy, popupPaste, popupInsert, popupDelete;
  std::int32_t ownerCode;
  cVector<cCond>* clipboard;
  bool refuseDistancePaste;
};

// The setups of the appearance lists (block, character, item pages: list
// 1044, buttons 1041-1043, table 108, menu 115, the appearance clipboard)
// and of the flow page's list (1086, 1083-1085, table 110, menu 116, the
// flow-condition clipboard).
CondListSetup AppearanceCondListSetup(bool refuseDistancePaste);
CondListSetup FlowCondListSetup();

class cCondListCtrl {
 public:
  static constexpr int kMaxConditions = 99;

  CTRL_ENTRY<CTRL_LIST_CLASS<cCond>, CTRL_LIST_PARAM<cCond>> m_List{};

  // Binds the list to `conds`, edited in place (the owner's working copy).
  void Bind(const CondListSetup& setup, cVector<cCond>* conds);
  // At the owner's WM_INITDIALOG: registers the list, its keys and menu,
  // and takes the shared clipboard into the list's copy buffer.
  void Register(DLG_CLASS* owner);
  // At the owner's WM_DESTROY: the copy buffer goes back to the clipboard.
  void Unregister();
  // The owner's command handling for this list.  Returns 0 when the command
  // is not the list's; 1 when it was handled; 2 when a paste was refused, in
  // which case the owner skips its usual after-command work.
  int OnCommand(WPARAM wParam);

  // A new condition before the current row, filled in by the condition
  // dialog; cancelling takes it out again.  False when nothing was added.
  bool Insert();
  // The current condition in the condition dialog.
  bool Edit();
  const CondListSetup& Setup() const { return m_Setup; }
  CTRL_LIST_CLASS<cCond>& Ctrl() { return m_List.m_Ctrl; }

 private:
  bool CopyBufferHoldsDistance() const;
  bool HasFocus() const;
  // The edit context of this list for `record`.
  cEditContext ContextOf(void* record, std::int32_t isNew) const;
  // The row wording of this list's owner (CondSubjectIsSelf).
  CTRL_LIST_PARAM<cCond>::ItemTextFn RowWording() const;

  CondListSetup m_Setup{};
  DLG_CLASS* m_lpOwner = nullptr;
};

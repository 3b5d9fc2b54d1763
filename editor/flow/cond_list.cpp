/*
 * Connects a condition list to its owner dialog. Bind points the list at the owner's vector and
 * setup. Register, at WM_INITDIALOG, hooks up the keys, the menu and the shared clipboard, and
 * Unregister hands the copy buffer back to that clipboard. Insert and edit go through the runner
 * set with SetConditionDialogRunner, which gets an edit context built from the setup. The
 * distance-paste flag also marks the conditions as testing the hero, and that choice sets the row
 * wording.
 */
#include "editor/flow/cond_list.h"

#include "data/msgbox.h"
#include "data/option_tables.h"
#include "editor/core/stage_edit.h"
#include "editor/flow/cond_describe.h"

namespace {
// Null until SetConditionDialogRunner is called; while it is null, Insert and Edit return false
// and leave the list alone.
ConditionDialogRunner g_pfnConditionDialog = nullptr;

// The list's double-click notification code, read from the high word of WM_COMMAND's wParam.
constexpr UINT kLbnDblClk = 2;
}  // namespace

void SetConditionDialogRunner(ConditionDialogRunner runner) { g_pfnConditionDialog = runner; }
ConditionDialogRunner GetConditionDialogRunner() { return g_pfnConditionDialog; }

bool CondSubjectIsSelf(const cEditContext& context) {
  // Only an entry-page list that tests the hero words subject 0 as the hero. A flow-page list
  // (owner 1) is self whatever its hero flag, and an entry-page list is self when the flag is 0.
  return context.m_nOwner != kOwnerEntryPage || !context.m_bHeroSubject;
}

void DescribeSelfConditionRow(cString& text, int, const cCond* cond) {
  DescribeCondition(text, *cond, SelfTargetSystemNames);
}

void DescribeHeroConditionRow(cString& text, int, const cCond* cond) {
  DescribeCondition(text, *cond, HeroTargetSystemNames);
}

// Owner code kOwnerEntryPage. refuseDistancePaste also becomes the context's hero flag in
// ContextOf, so true gives hero wording and false gives self wording.
CondListSetup AppearanceCondListSetup(bool refuseDistancePaste) {
  return CondListSetup{1044,  1041,  1042,  1043,  108,   115,   40009, 40001, 40007,
                       40033, 40032, 40038, 40039, 40040, 40042, 40043, kOwnerEntryPage,
                       &g_StageEdit.m_vCondClipboard, refuseDistancePaste};
}

// Never refuses a paste, and with owner kOwnerFlowPage its rows always read subject 0 as the
// character itself.
CondListSetup FlowCondListSetup() {
  return CondListSetup{1086,  1083,  1084,  1085,  110,   116,   40019, 40012, 40017,
                       40034, 40035, 40103, 40104, 40105, 40106, 40107, kOwnerFlowPage,
                       &g_StageEdit.m_vFlowCondClipboard, false};
}

void cCondListCtrl::Bind(const CondListSetup& setup, cVector<cCond>* conds) {
  // Assigned before the list parameters below, because their RowWording() call reads m_Setup.
  m_Setup = setup;
  // Edited in place: no separate data vector, the owner's vector is the
  // list's buffer.
  m_List.m_Param.Set(setup.listId, nullptr, conds, nullptr, 1, RowWording(), 0, 0, kMaxConditions, 0, 1, 1);
}

cEditContext cCondListCtrl::ContextOf(void* record, std::int32_t isNew) const {
  cEditContext context;
  context.m_lpRecord = record;
  context.m_bNew = isNew;
  context.m_nOwner = m_Setup.ownerCode;
  // The hero flag mirrors the distance-paste refusal: only a list that refuses distance pastes
  // hands the dialog a hero-subject context.
  context.m_bHeroSubject = m_Setup.refuseDistancePaste ? 1 : 0;
  return context;
}

CTRL_LIST_PARAM<cCond>::ItemTextFn cCondListCtrl::RowWording() const {
  // A context with no record is enough here, because the wording depends only on the owner code
  // and the hero flag.
  return CondSubjectIsSelf(ContextOf(nullptr, 0)) ? &DescribeSelfConditionRow : &DescribeHeroConditionRow;
}

void cCondListCtrl::Register(DLG_CLASS* owner) {
  m_lpOwner = owner;
  m_List.m_Param.m_pfnItemText = RowWording();
  owner->RegisterList(m_List);
  // Append, insert and clear are not the list's: a new condition is made
  // through the owner and its condition dialog.
  const WORD accel[7] = {m_Setup.accelCut, m_Setup.accelCopy, m_Setup.accelPaste, 0, 0, 0, m_Setup.accelDelete};
  const WORD popup[7] = {m_Setup.popupCut, m_Setup.popupCopy, m_Setup.popupPaste, 0, 0, 0, m_Setup.popupDelete};
  Ctrl().SetAccelerators(m_Setup.accelTable, accel);
  Ctrl().SetPopupMenu(m_Setup.popupMenu, popup);
  // The shared clipboard seeds the copy buffer, so conditions copied in one window can be pasted
  // into another list of the same setup.
  if (m_Setup.clipboard) Ctrl().m_vecCopy = *m_Setup.clipboard;
}

void cCondListCtrl::Unregister() {
  // Written back only after Register has set the owner, so an unregistered list never overwrites
  // the shared clipboard. Clearing the owner makes OnCommand, Insert and Edit do nothing
  // afterwards.
  if (m_Setup.clipboard && m_lpOwner) *m_Setup.clipboard = Ctrl().m_vecCopy;
  m_lpOwner = nullptr;
}

// The window test comes first so that a list not yet created does not match a null GetFocus()
// result.
bool cCondListCtrl::HasFocus() const { return m_List.m_Ctrl.m_hWnd && GetFocus() == m_List.m_Ctrl.m_hWnd; }

// True when the copy buffer holds a condition of kind 7, the distance kind that refusing lists
// turn away.
bool cCondListCtrl::CopyBufferHoldsDistance() const {
  for (const cCond& cond : m_List.m_Ctrl.m_vecCopy)
    if (cond.m_nKind == 7) return true;
  return false;
}

int cCondListCtrl::OnCommand(WPARAM wParam) {
  if (!m_lpOwner) return 0;
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  const UINT code = static_cast<UINT>(wParam >> 16);
  // The list's own notifications: a double click edits and counts as handled, and any other code
  // is left to the owner.
  if (id == m_Setup.listId) {
    if (code == kLbnDblClk) Edit();
    return code == kLbnDblClk ? 1 : 0;
  }
  // The owner's buttons skip the focus test, because pressing a button takes the focus from the
  // list.
  if (code == 0 && id == m_Setup.insertButton) return Insert(), 1;
  if (code == 0 && id == m_Setup.editButton) return Edit(), 1;
  if (code == 0 && id == m_Setup.deleteButton) return Ctrl().DeleteItems(-1, 0), 1;
  // Keys and pop-up commands apply only to the list that has the focus.
  if (!HasFocus()) return 0;
  if (id == m_Setup.accelInsert || id == m_Setup.popupInsert) return Insert(), 1;
  // Checked before the list's own paste handling, so a refused paste never reaches the vector. The
  // return value 2 tells the owner to skip its after-command work.
  if ((id == m_Setup.accelPaste || id == m_Setup.popupPaste) && m_Setup.refuseDistancePaste &&
      CopyBufferHoldsDistance()) {
    ErrorBoxF("「距離条件」の貼り付けはできません！");
    return 2;
  }
  if (Ctrl().OnAccelCommand(wParam) || Ctrl().OnPopupCommand(wParam)) return 1;
  // A refused operation (it beeped) is still this list's command.
  const WORD ids[] = {m_Setup.accelCut,   m_Setup.accelCopy,  m_Setup.accelPaste, m_Setup.accelDelete,
                      m_Setup.popupCut,   m_Setup.popupCopy,  m_Setup.popupPaste, m_Setup.popupDelete};
  for (WORD own : ids)
    if (own == id) return 1;
  return 0;
}

bool cCondListCtrl::Insert() {
  if (!g_pfnConditionDialog || !m_lpOwner) return false;
  CTRL_LIST_CLASS<cCond>& list = Ctrl();
  if (!list.InsertItem()) return false;  // 99 conditions: beeped
  // The new row becomes current, and its element is handed to the dialog as a new record.
  const int index = list.m_nCurRow;
  cEditContext context = ContextOf(&list.m_lpVecBuf->At(index), 1);
  list.SelectOnly(index, 0);
  if (!g_pfnConditionDialog(m_lpOwner, &m_List.m_Ctrl, context)) {
    // Cancel removes the inserted condition, so the vector ends as it was before.
    list.DeleteItems(index, 1);
    return false;
  }
  list.SelectNext(0);
  list.FillList();
  list.RestoreView();
  return true;
}

bool cCondListCtrl::Edit() {
  if (!g_pfnConditionDialog || !m_lpOwner) return false;
  CTRL_LIST_CLASS<cCond>& list = Ctrl();
  list.SaveSelection();
  const int index = list.GetCurIndex();
  // With no current row, no dialog opens and the list stays as it was.
  if (index < 0) return false;
  cEditContext context = ContextOf(&list.m_lpVecBuf->At(index), 0);
  const int result = g_pfnConditionDialog(m_lpOwner, &m_List.m_Ctrl, context);
  // Refilled whatever the result, so the row text matches the record after the dialog.
  list.FillList();
  list.RestoreView();
  return result != 0;
}

/*
 * Runs the item-command picker and the change-flows dialog. ItemKindDialogId maps each picker
 * button to a dialog resource: kind 1 gets dialog 217, and kinds 2-24 get the resources of the
 * character kinds offset by kItemToCharaKind. A click stamps the current record with the item
 * family and the row's kind, runs that kind's dialog modally in m_lpKindDlg, and closes the picker
 * with its result. EditItemAt builds the picker over the list's current row, and InsertItemCommand
 * inserts a row first and deletes it again when editing fails. The change-flows dialog keeps a
 * copy of the flows, restores it on cancel or close, and reaches the flow editor only through the
 * installed FlowListEditor pointer.
 */
#include "editor/commands/item_commands.h"

#include <new>

#include "data/helpers.h"
#include "data/msgbox.h"

namespace {

constexpr char kPickerProp[] = "cItemCommandDialog";
// The constructor sets this to the picker being created, and the destructor clears it while it
// still names that picker. ItemPickerDlgProc is instantiated over it and kPickerProp.
cItemCommandDialog* g_lpPendingItemPicker = nullptr;

constexpr auto ItemPickerDlgProc = &PropertyDlgProc<cItemCommandDialog, kPickerProp, &g_lpPendingItemPicker>;

constexpr WORD kChangeFlowDialog = 217;
// Both name lists end in an empty string, and the index chosen is what the parameter stores. For
// example, "B" is stored as 2 in p[1].
const char* const kFlowChangeOpNames[] = {"追加", "変更", "削除", ""};
const char* const kFlowChangeIdNames[] = {"全て削除", "A", "B", "C", "D", "E", "F", "G", "H", "I",
                                          "J",        "K", "L", "M", "N", "O", "P", "Q", "R", "S",
                                          "T",        "U", "V", "W", "X", "Y", "Z", ""};
// These are the choices of the operation combo 1178. OnControlChange enables the flow id and the
// flow button from them.
enum : int { kFlowAdd = 0, kFlowChange = 1, kFlowDelete = 2 };

// This stays null until SetFlowListEditor installs an editor. Until then EditFlows only disables
// and re-enables the dialog.
FlowListEditor g_pfnFlowListEditor = nullptr;

// The dialog resource of item kind k: kind 1 its own, kinds 2-24 those of
// the character kinds 17-39.
WORD ItemKindDialogId(int kind) {
  if (kind == kItemCmdChangeFlow) return kChangeFlowDialog;
  // For example, kind 5 yields CmdKindDialogId(5 + kItemToCharaKind), while kind 0 or any kind
  // above kKinds yields 0.
  return kind >= 2 && kind <= cItemCommandDialog::kKinds ? CmdKindDialogId(kind + kItemToCharaKind) : 0;
}

}  // namespace

void SetFlowListEditor(FlowListEditor editor) { g_pfnFlowListEditor = editor; }
FlowListEditor GetFlowListEditor() { return g_pfnFlowListEditor; }

// ---- the picker ----------------------------------------------------------------------

cItemCommandDialog::cItemCommandDialog(WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                                       CTRL_CLASS* anchor, int centre, CTRL_CLASS* commandList)
    : DLG_CLASS(kResId, owner, 1, manager, anchor, centre), m_Ctx(ctx), m_lpCommandList(commandList) {
  RegisterCommandDialogs();
  g_lpPendingItemPicker = this;
  m_lpfnDlgProc = ItemPickerDlgProc;
  InitLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Each button's dialog id comes from ItemKindDialogId, and all buttons share the one m_lpKindDlg
  // slot.
  SetUpCmdButtons(m_vButton, m_vButtonCtrl, kRows, kKinds, &ItemKindDialogId, [this](int) { return &m_lpKindDlg; });
}

cItemCommandDialog::~cItemCommandDialog() {
  DestroyModeless();
  // The pending pointer is cleared only if no later picker has replaced it.
  if (g_lpPendingItemPicker == this) g_lpPendingItemPicker = nullptr;
}

void cItemCommandDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vButtonCtrl);
  ShowCmdButtons(m_vButton, m_vButtonCtrl, [](int row) { return ItemCmdKindTable[row].m_szName; }, nullptr);
  DataToControls();
  OpenExistingCmdKind(m_hWnd, m_Ctx, kKinds);
  m_bInit = 1;
}

void cItemCommandDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  // Row 0 is not a kind, so the picker stays open for it.
  const int row = CmdButtonRow(m_vButton, static_cast<WORD>(wParam & 0xFFFF));
  if (row == 0) return;
  const cCmdButton& button = m_vButton[static_cast<size_t>(row)];
  // The record is rewritten to the item family and the row's kind before the kind dialog is built
  // from it.
  cEdCmd& cmd = *static_cast<cEdCmd*>(m_Ctx.m_lpRecord);
  cmd.m_nFamily = kCmdFamilyItem;
  cmd.m_nKind = static_cast<std::uint8_t>(row);
  int result = 0;
  // Kind 1 is built here directly. Every other row goes through RunCmdKindDialog as character kind
  // row + kItemToCharaKind.
  if (row == kItemCmdChangeFlow) {
    m_lpKindDlg = new (std::nothrow) cCmdChangeFlowDialog(button.m_nDialogId, this, m_Ctx, m_lpWndManager,
                                                            m_lpCommandList);
    // Out of memory leaves the result at 0, so the picker closes as cancelled.
    if (!m_lpKindDlg) {
      ReportOutOfMemory();
    } else {
      result = m_lpKindDlg->DoModal(0);
      SafeDelete(m_lpKindDlg);
    }
  } else {
    result = RunCmdKindDialog(m_lpKindDlg, row + kItemToCharaKind, this, m_Ctx, m_lpWndManager, m_lpCommandList);
  }
  Close(result);
}

LRESULT cItemCommandDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int handled = HandleMessage(hwnd, message, wParam, lParam);
  // WM_CLOSE closes the picker with 0. WM_INITDIALOG always returns 1, whatever HandleMessage
  // reported.
  if (message == WM_CLOSE) {
    Close(0);
    handled = 1;
  }
  if (message == WM_INITDIALOG) return 1;
  return handled;
}

namespace {

int EditItemAt(CTRL_LIST_CLASS<cEdCmd>& list, cItemCommandDialog*& slot, DLG_CLASS* owner, cWndManager* manager,
               int isNew, int centre) {
  return list.EditItem(slot, manager, 0, &list, centre, [&](CTRL_CLASS* at, int centreFlag) {
    cEditContext ctx;
    // The record is the list's current item, which during an insert is the row just inserted.
    ctx.m_lpRecord = list.ItemAt(list.GetCurIndex());
    ctx.m_bNew = isNew;
    return new (std::nothrow) cItemCommandDialog(owner, ctx, manager, at, centreFlag, &list);
  });
}

}  // namespace

int EditCurrentItemCommand(CTRL_LIST_CLASS<cEdCmd>& list, cItemCommandDialog*& slot, DLG_CLASS* owner,
                           cWndManager* manager) {
  // Editing passes m_bNew 0 and centre 1, while inserting passes m_bNew 1 and centre 0.
  return EditItemAt(list, slot, owner, manager, 0, 1);
}

int InsertItemCommand(CTRL_LIST_CLASS<cEdCmd>& list, cItemCommandDialog*& slot, DLG_CLASS* owner,
                      cWndManager* manager) {
  if (!list.InsertItem()) return 0;
  // A failed or cancelled edit deletes the inserted row again, leaving the list as it was.
  if (!EditItemAt(list, slot, owner, manager, 1, 0)) {
    list.DeleteItems(list.m_nCurRow, 1);
    return 0;
  }
  list.SelectNext(1);
  return 1;
}

// ---- item kind 1: change flows ------------------------------------------------------------------

cCmdChangeFlowDialog::cCmdChangeFlowDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx,
                                           cWndManager* manager, CTRL_CLASS* anchor)
    : cCommandKindDialog(resId, owner, ctx, manager, anchor) {
  cEdCmd& cmd = Cmd();
  // The copy is taken before any binding, so that cancel and close can put the flows back.
  m_vFlowsBefore = cmd.m_vFlow;
  BindCombo(1178, &cmd.m_vParam[0], kFlowChangeOpNames);
  BindCombo(1096, &cmd.m_vParam[1], kFlowChangeIdNames);
  BindButton(1179);
}

void cCmdChangeFlowDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  cCommandKindDialog::OnInitDialog(wParam, lParam);
  SetWindowTextA(m_hWnd, ItemCmdKindTable[kItemCmdChangeFlow].m_szName);
}

void cCmdChangeFlowDialog::OnControlChange() {
  const int op = ChoiceOf(1178);
  // Adding needs no flow id, and deleting needs no flow list.
  Enable(1096, op != kFlowAdd);
  Enable(1179, op != kFlowDelete);
}

void cCmdChangeFlowDialog::EditFlows() {
  cEdCmd& cmd = Cmd();
  // g_lpEditCmdFlow is set only while the editor runs, and EditingFlowCommand tests it. The dialog
  // stays disabled meanwhile.
  g_lpEditCmdFlow = &cmd.m_vFlow;
  EnableWindow(m_hWnd, FALSE);
  if (g_pfnFlowListEditor)
    g_pfnFlowListEditor(this, cmd.m_vFlow, ChoiceOf(1178), static_cast<std::uint8_t>(ChoiceOf(1096)));
  EnableWindow(m_hWnd, TRUE);
  g_lpEditCmdFlow = nullptr;
}

void cCmdChangeFlowDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  if (id == 1179) {
    DLG_CLASS::OnCommand(wParam, lParam);
    EditFlows();
    return;
  }
  // Cancelling the command cancels the flows edited meanwhile too.
  if (id == 1001) Cmd().m_vFlow = m_vFlowsBefore;
  cCommandKindDialog::OnCommand(wParam, lParam);
}

LRESULT cCmdChangeFlowDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Closing from the window frame restores the flows the same way cancelling does.
  if (message == WM_CLOSE) Cmd().m_vFlow = m_vFlowsBefore;
  return cCommandKindDialog::WndProc(hwnd, message, wParam, lParam);
}

// The effect commands of items: the item-command picker (dialog 216), whose
// 24 kinds are "フローの変更" and the character kinds 17-39 under the item
// kinds 2-24, and the dialog of "フローの変更" (dialog 217), which gives the
// character that takes the item flows of its own.
#pragma once

#include "editor/commands/command_dialog.h"

class cItemCommandDialog : public DLG_CLASS {
 public:
  static constexpr int kRows = 46;
  static constexpr int kKinds = 24;
  static constexpr WORD kResId = 216;

  cItemCommandDialog(WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager, CTRL_CLASS* anchor,
                     int centre, CTRL_CLASS* commandList);
  ~cItemCommandDialog() override;

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  cEditContext m_Ctx;
  cVector<cCmdButton> m_vButton;
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButtonCtrl;
  // The kind dialog while it runs (one runs at a time).
  cCommandKindDialog* m_lpKindDlg = nullptr;

 private:
  CTRL_CLASS* m_lpCommandList;
};

// Item kind 1: the operation, the flow id and the flows themselves.
class cCmdChangeFlowDialog : public cCommandKindDialog {
 public:
  cCmdChangeFlowDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                       CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;

 private:
  void EditFlows();
  // The flows as they were when the dialog opened: cancelling puts them back.
  cVector<cEdFlow> m_vFlowsBefore;
};

// The item-command picker over the current command of an item's effect
// command list (edited, m_bNew 0) or over a default command inserted before
// the current row (m_bNew 1; cancelled, it is taken out again).  1 when a
// kind dialog ended with OK.
int EditCurrentItemCommand(CTRL_LIST_CLASS<cEdCmd>& list, cItemCommandDialog*& slot, DLG_CLASS* owner,
                           cWndManager* manager);
int InsertItemCommand(CTRL_LIST_CLASS<cEdCmd>& list, cItemCommandDialog*& slot, DLG_CLASS* owner,
                      cWndManager* manager);

// Edits the flows of a "フローの変更" command modally, owned by `owner`, for
// operation `flowOp` on flow ID `flowId`; 1 when the flows were written
// back.  The flow list is the character flow page of the data windows, which
// stand above the command dialogs and install it (InstallFlowListDialog);
// while none is installed the command's flow button opens nothing.
using FlowListEditor = int (*)(WND_BASE_CLASS* owner, cVector<cEdFlow>& flows, int flowOp, std::uint8_t flowId);
void SetFlowListEditor(FlowListEditor editor);
FlowListEditor GetFlowListEditor();

// The dialogs of the commands that steer the game: "フローの操作" (kind 16)
// with its run conditions, "ステージクリア" (kind 17, item kind 2) and
// "ゲームウエイト" (kind 18, item kind 3).
#pragma once

#include "editor/commands/command_dialog.h"
#include "editor/flow/cond_list.h"

class cCmdFlowOpDialog : public cCommandKindDialog {
 public:
  cCmdFlowOpDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                   CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;

  // The conditions as edited; they reach the command on OK only.
  cVector<cCond> m_vConds;
  cCondListCtrl m_Conds;

 protected:
  void OnOk() override;
};

class cCmdStageClearDialog : public cCommandKindDialog {
 public:
  cCmdStageClearDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                       CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;

 private:
  void ChooseStageFile();
};

class cCmdGameWaitDialog : public cCommandKindDialog {
 public:
  cCmdGameWaitDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                     CTRL_CLASS* anchor);
};

void RegisterGameDialogs();

// The dialogs of the commands that change how a character looks, start an
// effect, give an item or play a sound or music: kinds 25-31, 35 and 36
// (item kinds 10-16, 20 and 21).  Each keeps its choice in the command's
// parameters and shows neither a run time nor the parallel flag.
#pragma once

#include "editor/commands/command_dialog.h"

class cCmdChangeGraphicDialog : public cCommandKindDialog {
 public:
  cCmdChangeGraphicDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                          CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;
  void Redraw() override { DrawPreview(); }
  // The chosen graphic, as the controls show it, in area 1070.
  void DrawPreview();

  CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM> m_Preview{};
};

// Kinds 27, 28, 30, 31: one choice from a database list (and a check box).
class cCmdListChoiceDialog : public cCommandKindDialog {
 public:
  cCmdListChoiceDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                       CTRL_CLASS* anchor);
};
class cCmdChangeAnimeSetDialog : public cCmdListChoiceDialog {
 public:
  using cCmdListChoiceDialog::cCmdListChoiceDialog;
};
class cCmdPlayAnimeDialog : public cCmdListChoiceDialog {
 public:
  using cCmdListChoiceDialog::cCmdListChoiceDialog;
};
class cCmdPlayCharaEffectDialog : public cCmdListChoiceDialog {
 public:
  using cCmdListChoiceDialog::cCmdListChoiceDialog;
};
class cCmdPlayScreenEffectDialog : public cCmdListChoiceDialog {
 public:
  using cCmdListChoiceDialog::cCmdListChoiceDialog;
};

class cCmdPlayEffectDialog : public cCommandKindDialog {
 public:
  cCmdPlayEffectDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                       CTRL_CLASS* anchor);
  void OnControlChange() override;

 protected:
  void OnOk() override;
};

class cCmdGetItemDialog : public cCommandKindDialog {
 public:
  cCmdGetItemDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                    CTRL_CLASS* anchor);
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;

 private:
  cVector<cString>* m_lpItemList = nullptr;
};

class cCmdPlaySoundDialog : public cCommandKindDialog {
 public:
  cCmdPlaySoundDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                      CTRL_CLASS* anchor);
};

class cCmdPlayBgmDialog : public cCommandKindDialog {
 public:
  cCmdPlayBgmDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                    CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Whether the command being edited belongs to a flow (a character's, or one
// an item's "フローの変更" gives) rather than to an item's own effects.
bool EditingFlowCommand();

void RegisterLookDialogs();

// The dialogs of the commands that put something into the stage and keep
// their settings in the command's shot record: "ショット" (kind 11),
// "ソード" (12) and the summons of blocks, characters and items (13-15).
// Shots and summons share the formation: a count of things placed in one of
// six formations around the user, with three parameters whose labels,
// limits and defaults follow the formation.
#pragma once

#include "editor/commands/command_dialog.h"

// The formation controls of shots and summons: formation 12641, its three
// parameters 1041-1043 labelled by 1151-1153, aim 1136 and target 1484.
class cCmdFormationDialog : public cCommandKindDialog {
 public:
  cCmdFormationDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                      CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  // Labels, limits and (after a change) defaults of the formation shown.
  virtual void UpdateFormation();

 protected:
  cEdShot& Shot() const { return *Cmd().m_Shot; }
  // Creates the shot record of a new command, or of one that lacks it; true
  // when the kind's defaults are to be written.
  bool FreshShot();
  void BindFormation();
  int Formation() { return ChoiceOf(12641); }
  std::int8_t m_nLastFormation = -1;
};

class cCmdShotDialog : public cCmdFormationDialog {
 public:
  cCmdShotDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                 CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnControlChange() override;
  void UpdateFormation() override;
  void UpdateMoveType();
  // Draws shot graphic n (the number edit 1036 shows) into area 1070.
  void DrawShotPreview();

  CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM> m_Preview{};

 private:
  void UpdateAimTarget();
  int m_nLastMoveType = -1;
};

class cCmdSwordDialog : public cCommandKindDialog {
 public:
  cCmdSwordDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                  CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;
  // Shows the total display time of the sword type chosen in 1221.
  void UpdateSwordTime();
};

// Kinds 13-15: one class over the palette list of its kind.
class cCmdSummonDialog : public cCmdFormationDialog {
 public:
  cCmdSummonDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                   CTRL_CLASS* anchor);
  void OnControlChange() override;
  void UpdateFormation() override;

 private:
  void RefillEntries();
  cVector<cString>* m_lpEntryNames = nullptr;
};

class cCmdSummonBlockDialog : public cCmdSummonDialog {
 public:
  using cCmdSummonDialog::cCmdSummonDialog;
};
class cCmdSummonCharaDialog : public cCmdSummonDialog {
 public:
  using cCmdSummonDialog::cCmdSummonDialog;
};
class cCmdSummonItemDialog : public cCmdSummonDialog {
 public:
  using cCmdSummonDialog::cCmdSummonDialog;
};

// The place of shot graphic n in the project's shot picture (16 x 16
// chips, 30 to a column, columns 32 pixels apart, the second frame 16
// pixels to the right): the game draws stored number n from there.
POINT ShotGraphicSource(int n);

void RegisterShotDialogs();

// The dialogs of "コードの実行" (kind 37), "アレンジ" (38), "ループ" (39),
// "ピクチャーの表示" (32), "画面の色を変更" (33) and "背景の変更" (34), with
// their item counterparts 22-24 and 17-19.
#pragma once

#include "editor/commands/command_dialog.h"
#include "ui/controls/slider.h"

// One line of the code language, accepted on OK only when the expression
// checker finds no error; the variables at hand for reference and renaming.
class cCmdRunCodeDialog : public cCommandKindDialog {
 public:
  cCmdRunCodeDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                    CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;

  std::int16_t m_nCommonVar = 1;
  std::int16_t m_nStageVar = 1;

 protected:
  void OnOk() override;

 private:
  cVector<cString>* m_lpCommonNames = nullptr;
  cVector<cString>* m_lpStageNames = nullptr;
};

// Changes one setting of the next command of a kind through a variable.
class cCmdArrangeDialog : public cCommandKindDialog {
 public:
  cCmdArrangeDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                    CTRL_CLASS* anchor);
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;
  // The labels of the target kind's arrangeable settings in 1470.
  void UpdateParamList();
  // The operation, scope, variable and rename controls by the target kind
  // and the scope.
  void UpdateEnables();

 private:
  int TargetKind();
  cVector<cString>* m_lpLabels = nullptr;
  cVector<cString>* m_lpVariables = nullptr;
  cVector<cString> m_vCommonLines, m_vStageLines, m_vCharaVarLines;
};

class cCmdLoopDialog : public cCommandKindDialog {
 public:
  cCmdLoopDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                 CTRL_CLASS* anchor);
};

class cCmdShowPictureDialog : public cCommandKindDialog {
 public:
  cCmdShowPictureDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                        CTRL_CLASS* anchor);
  void OnControlChange() override;

 protected:
  void OnOk() override;
};

class cCmdScreenColorDialog : public cCommandKindDialog {
 public:
  cCmdScreenColorDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                        CTRL_CLASS* anchor);
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnControlChange() override;
  void Redraw() override;

  cVector<CTRL_ENTRY<CTRL_SLIDER_CLASS, CTRL_SLIDER_PARAM>> m_vSlider;
  CTRL_ENTRY<CTRL_DRAW_CLASS, CTRL_DRAW_PARAM> m_Sample{};
};

class cCmdChangeBackgroundDialog : public cCommandKindDialog {
 public:
  cCmdChangeBackgroundDialog(WORD resId, WND_BASE_CLASS* owner, const cEditContext& ctx, cWndManager* manager,
                             CTRL_CLASS* anchor);
};

void RegisterScreenDialogs();

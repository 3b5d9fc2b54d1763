// The new-stage dialog "ステージの新規作成" (dialog 247): the stage being
// edited is replaced by a new, unsaved stage, a copy of a template stage
// file (its newest numbered version) or the default stage, whose stage
// palette is the template's, empty, a copy of the common palette or read
// from a stage palette file.  The three choices are kept in EditConfig, so
// that the dialog shows the last ones again.
//
// Nothing of the open stage changes unless the new one was made whole: the
// template and the palette file are read into a stage of their own first.
#pragma once

#include "ui/controls/combo.h"
#include "ui/controls/text.h"
#include "ui/dialog/dialog.h"

constexpr WORD kNewStageDialog = 247;

// The palette choices of the dialog (EditConfig.m_nNewStagePalette).
enum : int {
  kNewPaletteTemplate = 0,  // the template's own
  kNewPaletteEmpty = 1,     // no data
  kNewPaletteCommon = 2,    // a copy of the common palette
  kNewPaletteFile = 3,      // read from a stage palette file
};

class cEdStage;

class cNewStageDialog : public DLG_CLASS {
 public:
  cVector<CTRL_ENTRY<CTRL_TEXT_CLASS, CTRL_TEXT_PARAM>> m_vText;
  cVector<CTRL_ENTRY<CTRL_COMBO_CLASS<std::uint32_t>, CTRL_COMBO_PARAM<std::uint32_t>>> m_vCombo;
  cVector<CTRL_ENTRY<CTRL_BUTTON_CLASS, CTRL_ID_PARAM>> m_vButton;
  cVector<cString> m_vPaletteNames;

  cNewStageDialog(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cNewStageDialog() override;

  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void Redraw() override {}

  // The palette file's edit and button only for choice 3.
  void UpdateEnables();
  // OK: makes the new stage; true when it replaced the open one.
  bool MakeStage();

 private:
  void Browse(WORD edit, const char* folder, const char* title, const char* filterName, const char* pattern,
              const char* extension);
};

// Builds the stage the dialog's choices describe into `stage`: the newest
// numbered version of `templatePath` (the default stage for ""), its palette
// by `paletteChoice`.  Nothing of g_Stage is touched.  0 with the message
// the user is to see in `error` when the template or the palette file
// cannot be read.
int BuildNewStage(cEdStage& stage, const char* templatePath, int paletteChoice, const char* paletteFile,
                  cString& error);

// The stage settings window "ステージの設定": a modeless property sheet of
// three pages over the open stage g_Stage.  Page "基本設定" holds the name,
// the size with the directions a resize grows or cuts in, scroll limits and
// modes, time limit, gravity, damage immunity, music, status window,
// stock, caption images, ranking and the background layers; page "高度な設定"
// the frame rate, hit level and precision, Z order, off-screen damage and
// the automatic vanishing of objects; page "高度な設定2" every hit range.
// The pages copy into g_Stage only when the sheet applies, and a new size
// is carried out then; the background layers are edited in the stage's
// list at once, through the list and the background dialog "背景".
#pragma once

#include <cstdint>

#include "data/stage.h"
#include "editor/settings/settings_page.h"
#include "ui/list/list.h"

class cStageBackDialog;

// Page "基本設定" (dialog 144).
class cStageBasicPage : public cSettingsPage {
 public:
  cStageBasicPage(WND_BASE_CLASS* parent, cWndManager* manager);
  ~cStageBasicPage() override;
  void UpdateEnables() override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Copies the controls into g_Stage and carries out a new size: raised to
  // 20 × 15 at least, refused (reported, the size kept) when growing the
  // stage needs more memory than is free, reported and kept when the
  // stage cannot be resized.  The undo history is emptied only when the
  // size changes.
  void Apply();
  // The memory and undo-depth statics for the size the edits show.
  void ShowMemory();
  // The cells the entered scroll limits hide at each edge.
  void ShowHiddenWidths();

  // The size the edits show (applied to the stage by Apply).
  int m_nWidth = 0;
  int m_nHeight = 0;
  cVector<cString> m_vResizeX, m_vResizeY, m_vScrollModes, m_vBgmNames;
  CTRL_ENTRY<CTRL_LIST_CLASS<cEdStageBack>, CTRL_LIST_PARAM<cEdStageBack>> m_BackList{};
  cEdStageBack m_CurBack;
  cStageBackDialog* m_lpBackDialog = nullptr;

 protected:
  bool OnPageCommand(WPARAM wParam) override;
  void RegisterMore() override;
  bool AppliesSheet() const override { return true; }
  bool OnApplyNotice() override;
  void OnPageDestroyed() override;

 private:
  // "編集": the background dialog for the current row; "挿入": a new layer
  // at the current row edited at once (taken out again when cancelled).
  void EditBack();
  void InsertBack();
  int EnteredValue(unsigned id);
};

// Page "高度な設定" (dialog 241).
class cStageAdvancedPage : public cSettingsPage {
 public:
  cStageAdvancedPage(WND_BASE_CLASS* parent, cWndManager* manager);
  void UpdateEnables() override;

  cVector<cString> m_vHitLevels, m_vPrecisions;
};

// Page "高度な設定2" (dialog 242).
class cStageHitRangePage : public cSettingsPage {
 public:
  cStageHitRangePage(WND_BASE_CLASS* parent, cWndManager* manager);
  void UpdateEnables() override;

  cVector<cString> m_vPositions, m_vShows, m_vColours;

 protected:
  // The default of each range appended to its row's label.
  void RegisterMore() override;
};

// The background layer dialog "背景" (dialog 136), bound to one layer of the
// stage: OK copies the controls into it, Cancel leaves it.
class cStageBackDialog : public cSettingsPage {
 public:
  cStageBackDialog(WND_BASE_CLASS* parent, cWndManager* manager, CTRL_CLASS* anchor, int centre,
                   cEdStageBack* layer);
  void UpdateEnables() override;
  void Redraw() override;

  cEdStageBack* m_lpLayer;

 protected:
  bool OnPageCommand(WPARAM wParam) override;
  void RegisterMore() override;
};

// The text of one background layer's row: "○" shown from the start, else
// "‐", then " 色番号%d" for a colour or " %s" with the image path.
void BackLayerText(cString& text, int index, const cEdStageBack* layer);

class cStageSettingsWindow : public cSettingsSheet {
 public:
  using cSettingsSheet::cSettingsSheet;

  // Makes the three pages and the sheet window, titled "ステージの設定".
  void Create();
  // Page "基本設定" applies (with the resize), then the other two pages copy
  // their controls into g_Stage.
  void Apply();

  cStageBasicPage* m_lpBasicPage = nullptr;
  cStageAdvancedPage* m_lpAdvancedPage = nullptr;
  cStageHitRangePage* m_lpHitRangePage = nullptr;
};

// The main window's command: hides and disables the other modeless windows,
// deletes a sheet left in `slot`, makes a new one there and creates it.
void OpenStageSettings(WND_BASE_CLASS* mainWindow, cWndManager* manager, cPropSheet** slot);

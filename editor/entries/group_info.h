// The group-info tool window "キャラのグループ情報" (dialog 271): 60 push-like
// boxes, one per character group, set for each group that at least one
// character placed on the stage belongs to.  It only shows; its keys go to
// the main window, it cannot be closed by the user, and its placement is
// kept in the editor configuration.
#pragma once

#include "ui/dialog/dialog.h"
#include "ui/controls/ctrl.h"

constexpr int kGroupCount = 60;

// The box of a group: group 0 is 1453, groups 1..40 are 1413..1452 and
// groups 41..59 are 1454..1472.
int GroupBoxId(int group);

class cGroupInfoWindow : public DLG_CLASS {
 public:
  // Made by the main window among its tool windows (window type 1) and
  // shown modeless; `mainWindow` places it the first time.
  cGroupInfoWindow(WND_BASE_CLASS* parent, cWndManager* manager, HWND mainWindow);
  ~cGroupInfoWindow() override;

  void OnIdle() override {}
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Sets the boxes from the characters placed on the stage.
  void Redraw() override;
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

  int m_aGroup[kGroupCount] = {};

 private:
  void PlaceClearOfTheMainWindow();

  cVector<CTRL_ENTRY<CTRL_CHECK_CLASS<int>, CTRL_CHECK_PARAM<int>>> m_vBox;
  HWND m_hMainWindow = nullptr;
};

// The small modal dialogs that edit one record of a list inside an entry
// (an effect's frame, a sword type's position): OK stores the controls into
// the record and closes with 1, Cancel and the close box close with 0 and
// leave the record as it was.
#pragma once

#include "ui/dialog/dialog.h"

class cRecordDialog : public DLG_CLASS {
 public:
  cRecordDialog(int resId, WND_BASE_CLASS* owner, cWndManager* manager, CTRL_CLASS* anchor, int centre)
      : DLG_CLASS(resId, owner, 1, manager, anchor, centre) {}

  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (!AcceptCommand(wParam)) return;
    DLG_CLASS::OnCommand(wParam, lParam);
    switch (wParam & 0xFFFF) {
      case 1000:
        ControlsToData();
        Close(1);
        break;
      case 1001:
        Close(0);
        break;
      default:
        break;
    }
  }
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    const int result = HandleMessage(hwnd, message, wParam, lParam);
    if (message == WM_CLOSE) {
      Close(0);
      return 1;
    }
    if (message == WM_INITDIALOG) return 1;
    return result;
  }
  void Redraw() override {}
};

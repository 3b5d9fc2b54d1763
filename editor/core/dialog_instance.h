// The window procedure of an editor dialog class of which one object runs at
// a time: the object that began its run last receives every message of the
// class's dialog window.
#pragma once

#include "ui/dialog/dialog.h"

template <class Dialog>
class cDialogInstance {
 public:
  // Makes `dialog` the running object and gives it the class's procedure.
  static void Attach(Dialog* dialog) {
    s_lpCurrent = dialog;
    dialog->m_lpfnDlgProc = &DlgProc;
  }
  // Forgets `dialog` when it is the running object.
  static void Detach(const Dialog* dialog) {
    if (s_lpCurrent == dialog) s_lpCurrent = nullptr;
  }

 private:
  static INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return s_lpCurrent ? s_lpCurrent->WndProc(hwnd, message, wParam, lParam) : 0;
  }
  static inline Dialog* s_lpCurrent = nullptr;
};

// What the flow, condition and key-condition dialogs share: a dialog
// procedure that reaches its object through the dialog's own window, and the
// renaming of a common or stage variable from a dialog.
#pragma once

#include <new>
#include <utility>

#include "data/containers.h"
#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/cstring.h"
#include "ui/dialog/dialog.h"

namespace flowdlg_detail {
inline constexpr char kProp[] = "FLOW_DLG";
}

// The dialog procedure of class D.  The object that is being opened is
// taken by its window at WM_INITDIALOG and kept as a property of that
// window; every later message reaches it through the window.  Two dialogs of
// one class open at once (a flow list opened from inside a flow page, a
// condition dialog nested in a flow-operation command) therefore never
// reach each other's object.
template <class D>
struct cOwnDispatch {
  static inline D* s_lpOpening = nullptr;

  // Makes `dialog` the next one of its class to open.
  static void Prepare(D* dialog) {
    dialog->m_lpfnDlgProc = &Proc;
    s_lpOpening = dialog;
  }
  static void Forget(D* dialog) {
    if (s_lpOpening == dialog) s_lpOpening = nullptr;
  }
  static INT_PTR Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    D* self = static_cast<D*>(GetPropA(hwnd, flowdlg_detail::kProp));
    if (!self) {
      self = s_lpOpening;
      if (self && message == WM_INITDIALOG) {
        SetPropA(hwnd, flowdlg_detail::kProp, reinterpret_cast<HANDLE>(self));
        s_lpOpening = nullptr;
      }
    }
    if (message == WM_NCDESTROY) RemovePropA(hwnd, flowdlg_detail::kProp);
    return self ? self->WndProc(hwnd, message, wParam, lParam) : 0;
  }
};

// The texts of an option table (ended by an empty text) as combo items.
void TableNames(cVector<cString>& out, const char* const* table);

// The numbered names of the common (scope 0) or stage (scope 1) variables
// from variable 1 on ("001 name").
void MakeVariableNames(cVector<cString>& out, int scope);

// Asks for a new name of common (scope 0) or stage (scope 1) variable
// `number` with "変数名の入力" over `anchor`.  Number 0 (no choice) beeps.
// True when the name was changed.  With `saveCommon` a changed common name
// is written to the project's variable-name file at once; a failed write is
// reported (the name stays changed and is written again when the editor
// ends).
bool RenameVariable(DLG_CLASS* owner, CTRL_CLASS* anchor, int scope, int number, bool saveCommon);

// Makes a dialog of class D from `args`, runs it modally and deletes it;
// its result, or 0 (reported) when no memory was left to make it.
template <class D, class... Args>
int RunModalDialog(Args&&... args) {
  D* dialog = new (std::nothrow) D(std::forward<Args>(args)...);
  if (!dialog) {
    ReportOutOfMemory();
    return 0;
  }
  const int result = dialog->DoModal(0);
  SafeDelete(dialog);
  return result;
}

// The window procedure of a modal record dialog: the framework's handling,
// the close box as cancel.
LRESULT RecordDialogProc(DLG_CLASS& dialog, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog manager: dialogs built from dialog templates (resource or
// memory), their dialog procedures, modal loops and keyboard navigation.
//
// A dialog is a window of the dialog class "#32770" (or of the template's own
// class, whose window procedure passes on to DefDlgProcA and whose extra
// bytes hold DLGWINDOWEXTRA).  Its size and its items' places come from the
// template in dialog units of its font (dialog_units.h); every item gets the
// dialog's font by WM_SETFONT.  WM_INITDIALOG goes to the dialog procedure
// with the first tab-stop item; a TRUE answer gives that item the focus.
//
// DialogBox* runs a modal loop: the owner is disabled while it runs and
// enabled again after, loops nest, keys go through IsDialogMessageA, and a
// WM_QUIT ends the loop (the dialog is destroyed, the result is 0 unless
// EndDialog gave one) and is posted again for the loop outside.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win/dialog_template.h"
#include "platform/win/messagebox.h"
#include "platform/win/window.h"

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Extra bytes of a dialog window: the message result, the dialog procedure,
// a word for the program.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));
constexpr int DLGWINDOWEXTRA = 30 > DWLP_USER + static_cast<int>(sizeof(LONG_PTR))
                                   ? 30
                                   : DWLP_USER + static_cast<int>(sizeof(LONG_PTR));

// Dialog messages and codes.
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
constexpr WORD DC_HASDEFID = 0x534B;

// Answers to WM_GETDLGCODE.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Button messages, states and notifications used by the dialog functions.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;
constexpr WORD BN_CLICKED = 0;
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_TYPEMASK = 0xF;
// Edit selection, set on the item that gets the focus by keyboard.
constexpr UINT EM_SETSEL = 0x00B1;

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return MAKELONG(low, high); }

// Creation.  `instance` (nullptr: the program's module) holds the template
// and the resources its items name.  nullptr when an item cannot be made
// (unless the template has DS_NOFAILCREATE) or the template is damaged.
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam);
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam);
inline HWND CreateDialogA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return CreateDialogParamA(instance, templateName, owner, proc, 0);
}
// Modal: the value given to EndDialog; -1 when the dialog cannot be made.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam);
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam);
inline INT_PTR DialogBoxA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParamA(instance, templateName, owner, proc, 0);
}
// Ends a modal dialog with a result (its loop destroys it); a modeless dialog
// is only hidden.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The default procedure of dialog windows: calls the dialog procedure, and
// for what it leaves, the dialog's own handling (focus, default button,
// WM_CLOSE as IDCANCEL, WM_NEXTDLGCTL, DM_GETDEFID, DM_SETDEFID).
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Items.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Leading blanks allowed, then an optional '-' (signed), then digits only;
// *translated FALSE (and 0) for anything else or a value out of range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other items with ids from first to last.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

// Keyboard navigation: the next (or previous) visible, enabled item with
// WS_TABSTOP, and the next item of the same WS_GROUP group, wrapping.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Handles the message when it is for the dialog or one of its items (Tab and
// Shift+Tab, arrows in a group, Enter to the default button, Escape to
// IDCANCEL, & mnemonics) and dispatches it otherwise; FALSE when the message
// is not the dialog's.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);

// ---- for the platform ----
// The dialog font of a dialog window (nullptr: the system font).
HFONT GetDialogFont(HWND dialog);
// Whether a modal loop (DialogBox*) is running for the dialog.
bool IsInModalLoop(HWND dialog);

// Property sheets of the common controls.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/dialog.h"
#include "platform/win/dialog_template.h"

// ---- property sheets -------------------------------------------------------------
// A dialog holding a tab control with one page per tab and the buttons OK,
// キャンセル and 適用.  Pages are child dialogs made from their templates when
// first shown, sized and placed in the tab's display area; the sheet is as
// large as its largest page.  Pages hear of it by WM_NOTIFY with a PSHNOTIFY
// (sender: the sheet): PSN_SETACTIVE when shown, PSN_KILLACTIVE before they
// are left (a nonzero DWLP_MSGRESULT keeps them), PSN_APPLY for OK and
// Apply (lParam 1 for OK; PSNRET_INVALID stops and shows the page),
// PSN_RESET for Cancel.  A closed sheet answers PSM_GETCURRENTPAGEHWND with
// null; a modeless one stays until the program destroys it.
struct PropSheetPage;
using HPROPSHEETPAGE = PropSheetPage*;
struct PROPSHEETPAGEA;
using LPFNPSPCALLBACKA = UINT (*)(HWND reserved, UINT message, PROPSHEETPAGEA* page);
struct PROPSHEETPAGEA {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCSTR pszTemplate;
    const DLGTEMPLATE* pResource;  // PSP_DLGINDIRECT
  };
  union {
    HICON hIcon;
    LPCSTR pszIcon;
  };
  LPCSTR pszTitle;  // PSP_USETITLE: the tab's text instead of the template's caption
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKA pfnCallback;
  UINT* pcRefParent;
};
using LPPROPSHEETPAGEA = PROPSHEETPAGEA*;
using LPCPROPSHEETPAGEA = const PROPSHEETPAGEA*;
constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_DLGINDIRECT = 0x0001;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSP_USECALLBACK = 0x0080;
constexpr UINT PSPCB_RELEASE = 1;
constexpr UINT PSPCB_CREATE = 2;  // a zero answer: the page is not made

using PFNPROPSHEETCALLBACK = int (*)(HWND sheet, UINT message, LPARAM lParam);
struct PROPSHEETHEADERA {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCSTR pszIcon;
  };
  LPCSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCSTR pStartPage;
  };
  union {
    LPCPROPSHEETPAGEA ppsp;  // PSH_PROPSHEETPAGE
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
};
using LPCPROPSHEETHEADERA = const PROPSHEETHEADERA*;
constexpr DWORD PSH_DEFAULT = 0x0000;
constexpr DWORD PSH_PROPTITLE = 0x0001;  // caption "%sのプロパティ"
constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr DWORD PSH_USECALLBACK = 0x0100;
constexpr DWORD PSH_MODELESS = 0x0400;
constexpr UINT PSCB_INITIALIZED = 1;  // the sheet exists, not yet shown
constexpr UINT PSCB_PRECREATE = 2;    // lParam: the sheet's dialog template, which may be changed

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};
constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

constexpr UINT PSM_SETCURSEL = WM_USER + 101;  // wParam: index; lParam: a page handle, or null
constexpr UINT PSM_CHANGED = WM_USER + 104;    // wParam: the page; enables Apply
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_APPLY = WM_USER + 110;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;  // wParam: PSBTN_
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;  // lParam: MSG*
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr WPARAM PSBTN_OK = 3;
constexpr WPARAM PSBTN_APPLYNOW = 4;
constexpr WPARAM PSBTN_CANCEL = 5;
// Ids of the sheet's own items.
constexpr int IDD_PROPSHEET_TABCONTROL = 0x3020;
constexpr int IDD_PROPSHEET_APPLYNOW = 0x3021;

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page);
// Frees a page that was given to no sheet (a sheet frees its own pages).
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// PSH_MODELESS: the sheet window, shown (null on failure).  Modal: runs until
// the sheet is closed; 1 when changes were applied, 0 when not, -1 on failure.
INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header);

// The toolbar and the status bar of the common controls (registered with the
// other classes by InitCommonControlsEx).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win/commctrl/commctrl.h"

// ---- toolbar ----------------------------------------------------------------------
// Buttons of 23 x 22 pixels with 16 x 15 images in a bar 26 pixels high.
constexpr const char* TOOLBARCLASSNAMEA = "ToolbarWindow32";
constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_BOTTOM = 0x0003;
constexpr DWORD CCS_NODIVIDER = 0x0040;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  BYTE bReserved[sizeof(void*) - 2];
  DWORD_PTR dwData;
  INT_PTR iString;
};
using LPTBBUTTON = TBBUTTON*;
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_GROUP = 0x04;
constexpr BYTE TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;
struct TBADDBITMAP {
  HINSTANCE hInst;  // HINST_COMMCTRL: the standard images; null: nID is an HBITMAP
  UINT_PTR nID;
};
#define HINST_COMMCTRL (reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(-1)))
constexpr UINT_PTR IDB_STD_SMALL_COLOR = 0;
constexpr UINT_PTR IDB_STD_LARGE_COLOR = 1;
// The standard images, in their order.
constexpr int STD_CUT = 0, STD_COPY = 1, STD_PASTE = 2, STD_UNDO = 3, STD_REDOW = 4, STD_DELETE = 5,
              STD_FILENEW = 6, STD_FILEOPEN = 7, STD_FILESAVE = 8, STD_PRINTPRE = 9, STD_PROPERTIES = 10,
              STD_HELP = 11, STD_FIND = 12, STD_REPLACE = 13, STD_PRINT = 14;
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;  // wParam: command; LOWORD(lParam): on
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_ISBUTTONPRESSED = WM_USER + 11;
constexpr UINT TB_SETSTATE = WM_USER + 17;  // wParam: command; LOWORD(lParam): TBSTATE_ bits
constexpr UINT TB_GETSTATE = WM_USER + 18;
constexpr UINT TB_ADDBITMAP = WM_USER + 19;  // wParam: image count; lParam: TBADDBITMAP*; the first index
constexpr UINT TB_ADDBUTTONSA = WM_USER + 20;  // wParam: count; lParam: TBBUTTON array
constexpr UINT TB_INSERTBUTTONA = WM_USER + 21;
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;  // wParam: index
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;
constexpr UINT TB_AUTOSIZE = WM_USER + 33;

// ---- status bar -------------------------------------------------------------------
// A strip 20 pixels high at the bottom of its parent, in parts or one simple
// part (SB_SIMPLE), with a size grip for SBARS_SIZEGRIP.
constexpr const char* STATUSCLASSNAMEA = "msctls_statusbar32";
constexpr DWORD SBARS_SIZEGRIP = 0x0100;
constexpr UINT SB_SETTEXTA = WM_USER + 1;  // wParam: part (SB_SIMPLEID for the simple part)
constexpr UINT SB_GETTEXTA = WM_USER + 2;
constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr UINT SB_SETPARTS = WM_USER + 4;  // wParam: count; lParam: right edges (-1: to the end)
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_SIMPLE = WM_USER + 9;
constexpr UINT SB_GETRECT = WM_USER + 10;
constexpr UINT SB_ISSIMPLE = WM_USER + 14;
constexpr WPARAM SB_SIMPLEID = 0xFF;
HWND CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id);

// The system message box and beep.  MessageBoxA goes through the desktop
// services the host backend installs: with a display the box is a dialog of
// the platform (MessageBoxDialog), without one it is recorded and answered
// from a script.
#pragma once

#include "platform/base/wintypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// Shows a modal box with Shift-JIS text and caption (a null caption reads
// "エラー") and returns the id of the button that closed it, 0 on failure.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);

// The button ids of a box type in their order on the box.
int MessageBoxButtons(UINT type, int* ids);  // ids: room for 3; returns the count
// A button's text on the box ("はい(&Y)", "キャンセル", ...), Shift-JIS.
const char* MessageBoxButtonText(int id);

// The box as a modal dialog of the platform on the calling thread: the icon
// of the type, the text wrapped to a sensible width with its line breaks
// kept, the buttons centred below with the MB_DEFBUTTONn default holding the
// focus, the owner's top-level window disabled while it runs.  Escape and
// closing answer IDCANCEL when the box has a Cancel button and IDOK for a
// lone OK button; other boxes wait for a button.  0 when the dialog cannot
// be made or a WM_QUIT ends it.
int MessageBoxDialog(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// Control ids of the box's icon and text.
constexpr int kMessageBoxIconId = 0x0014;
constexpr int kMessageBoxTextId = 0xFFFF;

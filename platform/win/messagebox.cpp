#include "platform/win/messagebox.h"

#include "platform/win/desktop_services.h"

int MessageBoxButtons(UINT type, int* ids) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      ids[0] = IDOK, ids[1] = IDCANCEL;
      return 2;
    case MB_ABORTRETRYIGNORE:
      ids[0] = IDABORT, ids[1] = IDRETRY, ids[2] = IDIGNORE;
      return 3;
    case MB_YESNOCANCEL:
      ids[0] = IDYES, ids[1] = IDNO, ids[2] = IDCANCEL;
      return 3;
    case MB_YESNO:
      ids[0] = IDYES, ids[1] = IDNO;
      return 2;
    case MB_RETRYCANCEL:
      ids[0] = IDRETRY, ids[1] = IDCANCEL;
      return 2;
    case MB_CANCELTRYCONTINUE:
      ids[0] = IDCANCEL, ids[1] = IDTRYAGAIN, ids[2] = IDCONTINUE;
      return 3;
    default:
      ids[0] = IDOK;
      return 1;
  }
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  DesktopServices* desktop = GetDesktopServices();
  if (!desktop) return 0;  // no desktop to show a box on
  return desktop->ShowMessageBox(owner, text ? text : "", caption ? caption : "エラー", type);
}

BOOL MessageBeep(UINT type) {
  if (DesktopServices* desktop = GetDesktopServices()) desktop->Beep(type);
  return TRUE;
}

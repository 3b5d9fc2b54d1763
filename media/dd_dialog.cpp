// Message boxes over the full screen and the display mode around dialogs.
#include "data/log.h"
#include "media/blit.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"

// Switches the display into a state in which a Windows message box can be seen, and back, and
// shows a message box between the two switches. In a window nothing is switched. With Direct3D the
// scene is ended and the device's dialog-box mode toggled. With DirectDraw the GDI surface is
// flipped to the front. The cursor is shown for the dialog and hidden after it. DDMesBox shows
// nothing if the switch fails.
int DDSetDialogMode(int on) {
  if (g_nWindowMode != 0) return 1;
  if (lpDTCon) {
    if (on) {
      DDEndScene();
      if (!lpDevice || FAILED(lpDevice->SetDialogBoxMode(TRUE))) {
        ErrorLog("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
        return 0;
      }
      ShowCursor(TRUE);
      return 1;
    }
    DDHideCursor();
    if (!lpDevice || FAILED(lpDevice->SetDialogBoxMode(FALSE))) return 0;
    return 1;
  }
  if (on) {
    if (!lpDD || FAILED(lpDD->FlipToGDISurface())) return 0;
    ShowCursor(TRUE);
    return 1;
  }
  DDHideCursor();
  return 1;
}

int DDMesBox(const char* text, const char* caption, UINT type) {
  if (!text) text = "";
  if (!caption) caption = "";
  if (!DDSetDialogMode(1)) {
    ErrorLogF("DDMesBox 失敗! %s, %s", text, caption);
    return 0;
  }
  MessageBoxA(g_hDDWnd, text, caption, type);
  DDSetDialogMode(0);
  return 1;
}

/*
 * Wraps the dialog-item text calls so that callers pass cString objects, and sets the stock wait
 * and arrow cursors.
 */
#include "ui/files/text_util.h"

void GetDlgItemString(HWND dialog, int id, cString& out, int maxCount) {
  char buffer[5120];
  // Starting empty means a count of zero or less yields an empty string.
  buffer[0] = '\0';
  if (maxCount > 5120) maxCount = 5120;
  if (maxCount > 0) GetDlgItemTextA(dialog, id, buffer, maxCount);
  out.Set(buffer);
}

int SetDlgItemString(HWND dialog, int id, const cString& text) {
  return SetDlgItemTextA(dialog, id, text.GetStr());
}

void SetWaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }

HCURSOR SetArrowCursor() { return SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }

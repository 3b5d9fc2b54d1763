// Dialog-item texts as strings, and the wait and arrow cursors.
#pragma once

#include "data/cstring.h"
#include "ui/win.h"

// Reads the item's text through a 5120-byte buffer with at most `maxCount`
// bytes (a larger count is lowered to 5120) into the string.
void GetDlgItemString(HWND dialog, int id, cString& out, int maxCount);
// Sets the item's text ("" for an empty string); SetDlgItemTextA's result.
int SetDlgItemString(HWND dialog, int id, const cString& text);

void SetWaitCursor();
// Returns the cursor that was set before.
HCURSOR SetArrowCursor();

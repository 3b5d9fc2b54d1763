// Drawing pieces the standard controls share.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

namespace ctlpaint {

// The brush and colours the parent chooses for the control (WM_CTLCOLOR*),
// set on the DC.
HBRUSH ParentBrush(HWND control, HDC dc, UINT ctlColorMessage);
// The control's text in Shift-JIS.
std::string TextOf(HWND control);
// The font a control was given by WM_SETFONT (kept in its extra bytes at
// `slot`), selected into the DC; returns the previous font.
HGDIOBJ SelectControlFont(HWND control, HDC dc, int slot);
// Draws an icon's picture at (x, y), blended over what the DC holds.
void DrawIconPicture(HDC dc, HICON icon, int x, int y, int size);

}  // namespace ctlpaint

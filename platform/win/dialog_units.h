// Dialog units.  A dialog's layout is given in units of its font: a
// horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height.  The average width is measured as
// the system measures it: the extent of the 52 letters "A".."Z", "a".."z",
// divided by 26 and halved, rounding up ((cx / 26 + 1) / 2); the height is
// the font's cell height.  The dialog font of DS_SETFONT is made with a pixel
// height of -MulDiv(points, 96, 72) (a 96-dpi screen), so "ＭＳ Ｐゴシック" 9 points
// is the font of em height 12 the text layer maps to IPA P Gothic.
#pragma once

#include "platform/base/wintypes.h"

struct DialogBaseUnits {
  int cx = 0;
  int cy = 0;
};

// The pixel height (negative: em height) of a font of `pointSize` points.
int DialogFontHeight(int pointSize);
// The font of a dialog template's DS_SETFONT fields (face name in Shift-JIS).
HFONT CreateDialogFont(int pointSize, const char* face, int weight, bool italic, DWORD charset);
// The base units of a font, measured on a scratch device context.
DialogBaseUnits GetFontDialogBaseUnits(HFONT font);
// The base units of dialogs without a font of their own: those of the system
// font, a fixed-pitch 16-pixel font ("ＭＳ ゴシック" at cell height 16), 8 x 16 when
// no font can be measured.
DialogBaseUnits GetSystemDialogBaseUnits();
// MAKELONG(cx, cy) of the system font's base units.
LONG GetDialogBaseUnits();

// A rectangle in dialog units turned into pixels with the given base units.
RECT DialogRectToPixels(const DialogBaseUnits& units, const RECT& rect);

// The dialog manager records each dialog window's base units; MapDialogRect
// converts with them (FALSE for a window that is no dialog).
void SetDialogWindowBaseUnits(HWND dialog, const DialogBaseUnits& units);
void ForgetDialogWindowBaseUnits(HWND dialog);
bool GetDialogWindowBaseUnits(HWND dialog, DialogBaseUnits* units);
BOOL MapDialogRect(HWND dialog, LPRECT rect);

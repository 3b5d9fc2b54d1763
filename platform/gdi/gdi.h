// The GDI the programs draw with: device contexts over pixel memory (window
// backing stores, bitmaps, DirectDraw surfaces), pens, brushes, regions of
// rectangles, lines and rectangles, the user-interface frames (edges, focus
// rectangles), bitmaps and DIB sections with BitBlt/StretchBlt and the
// ternary raster operations, fonts by Windows face names and text.
//
// Drawing is pixel-exact and follows the documented rules: rectangles
// exclude their right and bottom edges, LineTo leaves out its last point,
// and the program's clipping is a set of rectangles.  Every pixel depends
// only on the calls made, so both hosts show the same pictures.
// Coordinates are taken within 28 bits, so no sum overflows.
//
// Face names map to installed fonts through fontconfig ("ＭＳ ゴシック" to
// IPA Gothic, "ＭＳ Ｐゴシック" to IPA P Gothic, "ＭＳ 明朝" to IPA Mincho, and so
// on); glyphs come from FreeType, rendered without smoothing so that text on
// colour-keyed surfaces leaves no fringe.  Texts are Shift-JIS.  For a given
// set of installed fonts every pixel is the same on every run.
#pragma once

#include <string>

#include "platform/gfx/ddraw.h"
#include "platform/gfx/gfx_types.h"

struct DibImage;

// ---- constants ----

// Font creation.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD SHIFTJIS_CHARSET = 128;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FIXED_PITCH = 1;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr DWORD FF_DONTCARE = 0x00;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
// A colour that names an entry of an 8-bit target's palette.
constexpr COLORREF PALETTEINDEX(WORD index) { return 0x01000000u | index; }

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;        // 18 on, 6 off
constexpr int PS_DOT = 2;         // 3 on, 3 off
constexpr int PS_DASHDOT = 3;     // 9 on, 6 off, 3 on, 6 off
constexpr int PS_DASHDOTDOT = 4;  // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// System colours (GetSysColor indices).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;

// Region kinds (results of the clipping functions; 0 is an error).
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = 0;

// Raster operations: the ternary code in bits 16-23 gives the result for
// each combination of pattern, source and destination bits.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Stretching modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr UINT BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;

// Bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_DEFAULTCOLOR = 0x00000000;
constexpr UINT LR_LOADFROMFILE = 0x00000010;
constexpr UINT LR_CREATEDIBSECTION = 0x00002000;

// ---- records ----

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0: rows bottom-up; < 0: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];  // the colour table runs on past the record
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;  // DIB sections: the pixel memory; other bitmaps: null
};

// ---- device contexts ----

// The pixels a DC draws into.  Rows are `pitch` bytes apart, top-down.
// 16-bit pixels use the masks; 8-bit pixels are indices into `palette`
// (256 entries), and a colour is drawn as the first index that holds it
// exactly or else the nearest.
struct GdiPixelTarget {
  BYTE* bits = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  int bitsPerPixel = 32;
  DWORD redMask = 0x00FF0000, greenMask = 0x0000FF00, blueMask = 0x000000FF;
  const PALETTEENTRY* palette = nullptr;
};

// A DC over pixel memory that the caller keeps alive; DeleteDC ends it.
HDC GdiCreatePixelDC(const GdiPixelTarget& target);
// A memory DC: it draws into the bitmap selected into it (at first a 1 x 1
// pixel bitmap of its own).  `dc` is not used: every memory DC is alike.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// A DC over a DirectDraw surface: the surface stays locked until
// GdiReleaseSurfaceDC.  8-bit surfaces use `palette` (the caller's palette in
// use).  DDERR_SURFACEBUSY when the surface is locked already.
HRESULT GdiGetSurfaceDC(IDirectDrawSurface7* surface, const PALETTEENTRY* palette, HDC* dc);
HRESULT GdiReleaseSurfaceDC(IDirectDrawSurface7* surface, HDC dc);

// Where a DC draws in its target, for DCs of windows that share one backing
// store: logical (0, 0) is target pixel (x, y), and only the part `rect` of
// the target (target pixels; null: the whole target) is ever touched.  The
// program's own clipping (IntersectClipRect and the rest, in logical
// coordinates) can only narrow that part.
void GdiSetDeviceOrigin(HDC dc, int x, int y);
void GdiSetDeviceClip(HDC dc, const RECT* rect);

// ---- objects ----

// A font: height in pixels (> 0 the cell height, < 0 the em height, 0 a
// default of 16), width the average character width (0 the face's own);
// weights from FW_SEMIBOLD up are drawn bold (one pixel wider strokes and
// advances), an underline one pixel below the baseline.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face);
// A pen of a style (PS_*), a width in pixels (0 and 1: one pixel; dash
// patterns only at one pixel) and a colour.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ GetStockObject(int which);
// The colour of the classic light scheme (0 for indices it has no colour for).
DWORD GetSysColor(int index);
// A brush of a system colour; it belongs to the system (deleting it does
// nothing).  A brush handle of the value (index + 1) stands for this brush
// wherever a brush is taken, as window classes use it.
HBRUSH GetSysColorBrush(int index);
// A region of one rectangle.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Deletes a font, pen, brush, bitmap or region.  An object still selected
// into a DC stays usable there and goes with its last DC; stock objects
// are never deleted.  False for handles that are no object.
BOOL DeleteObject(HGDIOBJ object);
// Selects a font, pen, brush or bitmap (memory DCs only) into a DC and
// returns the object it replaces; a region becomes the clipping region and
// the region kind is returned.  Selecting null restores the default font.
// Null for a failure (a bitmap already selected into another DC).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The record of a bitmap (BITMAP); returns the bytes written, 0 on failure.
int GetObjectA(HGDIOBJ object, int size, void* out);
inline int GetObject(HGDIOBJ object, int size, void* out) { return GetObjectA(object, size, out); }

// ---- state ----
int SetBkMode(HDC dc, int mode);  // returns the previous mode
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);  // 0x00BBGGRR; returns the previous colour
int SetStretchBltMode(HDC dc, int mode);        // returns the previous mode

// ---- clipping (logical coordinates; results are region kinds) ----
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The region is copied; null removes the program's clipping.
int SelectClipRgn(HDC dc, HRGN region);
// The bounds of what the DC may draw on, in logical coordinates.
int GetClipBox(HDC dc, RECT* rect);

// ---- drawing ----
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line with the current pen from the current position up to, not
// including, (x, y), which becomes the current position.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// The outline with the pen and the inside with the brush; the right and
// bottom edges are excluded (with the null pen the filled part is one
// pixel smaller on those sides as well).
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A one-pixel frame inside the rectangle with the brush.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Inverts every bit of the pixels in the rectangle.
BOOL InvertRect(HDC dc, const RECT* rect);
// 3-D edges in the system colours; BF_ADJUST shrinks the rectangle by what
// was drawn, BF_MIDDLE fills the inside with the face colour.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
// The dotted frame of a focused control, drawn by inverting every other
// pixel, so that drawing it twice removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // returns the colour set
COLORREF GetPixel(HDC dc, int x, int y);                  // CLR_INVALID outside the clipping

// ---- text ----
// Draws `count` bytes of Shift-JIS text with the top-left of the first cell
// at (x, y), cells filled with the background colour when the mode is
// OPAQUE, a font's underline drawn one pixel below the baseline; only the
// DC's visible part is touched.  A line break is drawn as an ordinary
// (empty) character.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
// Width (sum of advances) and height (the cell height) of a text.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// Formatted text in a rectangle (DT_* formats above): lines at line breaks
// (not with DT_SINGLELINE), wrapped at spaces and between double-byte
// characters with DT_WORDBREAK, aligned left, centred or right, centred
// vertically (DT_SINGLELINE with DT_VCENTER) or at the bottom; "&x"
// underlines x and "&&" is one "&" unless DT_NOPREFIX; clipped to the
// rectangle unless DT_NOCLIP.  DT_CALCRECT draws nothing and sets the
// rectangle's right and bottom to the text's extent.  `count` -1: up to
// the terminating zero.  Returns the height of the text, 0 on failure.
int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format);

// ---- bitmaps ----
// A bitmap in the format of the DC's pixels (32 bits for memory DCs and a
// null DC); filled with black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A DIB section of 8 bits (with the colour table of `info`), 16, 24 or 32
// bits (BI_RGB or BI_BITFIELDS), bottom-up for a positive height and
// top-down for a negative one; `bits` receives the pixel memory, whose rows
// are padded to 4 bytes.  Null for formats it does not make.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Replaces entries of the colour table of the 8-bit DIB section selected
// into a memory DC; returns the number of entries set.
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
// Copies a rectangle with a raster operation; `source` may be null for
// operations that read no source.  Pixels of a different format are
// converted by colour; the operation then works on the destination's pixel
// values (palette indices of 8-bit targets).  Parts outside the source's
// pixels leave the destination as it was.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// The same with scaling by whole pixels; a negative extent mirrors: the
// pixels run from its origin towards lower coordinates, the origin
// included (so (x + w - 1, y, -w, h) mirrors w pixels in place).
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop);
// A bitmap of a picture read by the bitmap reader (platform/gfx/bmp.h): a
// DIB section of the picture's depth (1 and 4 bits widened to 8, colour
// table kept) or, with `dibSection` false, a 32-bit bitmap.  Null when the
// picture is empty or too large.
HBITMAP GdiBitmapFromDib(const DibImage& image, bool dibSection);
// Bitmap files (IMAGE_BITMAP with LR_LOADFROMFILE, path in Shift-JIS): as
// GdiBitmapFromDib, a DIB section with LR_CREATEDIBSECTION; scaled to
// width x height where those are given.  Null for a missing or damaged
// file (resources are not loaded here).
HANDLE LoadImageA(HINSTANCE instance, const char* name, UINT type, int width, int height, UINT flags);

// ---- inspection, for tests and reports ----
// The font file a face name resolves to (empty when none is installed).
std::string GdiResolveFontFile(const char* face);
// The family name of that font as fontconfig reports it.
std::string GdiResolveFontFamily(const char* face);

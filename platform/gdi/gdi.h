// The GDI text services the drawing layer uses: fonts created by Windows
// face names, device contexts over pixel memory (DirectDraw surfaces among
// them), and crisp text output in the colour format of the target.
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

// Font creation.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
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

// A font: height in pixels (> 0 the cell height, < 0 the em height, 0 a
// default of 16), width the average character width (0 the face's own).
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face);
// Deletes a font (a font still selected into a DC must not be deleted).
BOOL DeleteObject(HGDIOBJ object);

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
BOOL DeleteDC(HDC dc);

// A DC over a DirectDraw surface: the surface stays locked until
// GdiReleaseSurfaceDC.  8-bit surfaces use `palette` (the caller's palette in
// use).  DDERR_SURFACEBUSY when the surface is locked already.
HRESULT GdiGetSurfaceDC(IDirectDrawSurface7* surface, const PALETTEENTRY* palette, HDC* dc);
HRESULT GdiReleaseSurfaceDC(IDirectDrawSurface7* surface, HDC dc);

// Selects a font into a DC; returns the font selected before (null: the
// DC's default font).  Selecting null restores the default font.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
int SetBkMode(HDC dc, int mode);  // returns the previous mode
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);  // 0x00BBGGRR; returns the previous colour

// Draws `count` bytes of Shift-JIS text with the top-left of the first cell
// at (x, y); pixels outside the target are clipped.  A line break is drawn as
// an ordinary (empty) character.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
// Width (sum of advances) and height (the cell height) of a text.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);

// ---- inspection, for tests and reports ----
// The font file a face name resolves to (empty when none is installed).
std::string GdiResolveFontFile(const char* face);
// The family name of that font as fontconfig reports it.
std::string GdiResolveFontFamily(const char* face);

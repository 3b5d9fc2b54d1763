// Device scenes and render targets, the unscaled and the general blit, fills,
// and the virtual back buffer of the drawing layer.
#pragma once

#include "media/surface.h"

bool DDBeginScene();
void DDEndScene();
// False, with nothing done, for a record that is not a render target.
bool DDSetRenderTarget(int index, DDSURFACEDATA* sd);

bool DDAdjustAliasMirror(DDSURFACEDATA* src, int* sx, int* sy, int* sw, int* sh);
bool DDClipBlt(DDSURFACEDATA* dst, int* dx, int* dy, int* dw, int* dh, DDSURFACEDATA* src, int* sx, int* sy, int* sw,
               int* sh);
void DDBlt(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy, int colorKey);
void DDBltEx(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
             int colorKey);

// A diffuse colour and a colour operation put into effect for one blit (the
// character effects keep one per character).
struct DDBLTSTATE {
  D3DCOLOR dwColor;
  D3DTEXTUREOP dwColorOp;
};
// Direct3D: the state is set for this blit and the defaults put back after
// it; DirectDraw (or a null state): the plain blit.
void DDBltExWithStates(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
                       int sh, int colorKey, const DDBLTSTATE* state);
void DDBltWithStates(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                     int colorKey, const DDBLTSTATE* state);

void DDFillRect(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD palNum);
void DDClearSurface(DDSURFACEDATA* sd, DWORD palNum);
// The colour is a D3DCOLOR in Direct3D mode and a pixel value of the screen
// format in DirectDraw mode.
void DDFillRectColor(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD color);
void DDClearSurfaceColor(DDSURFACEDATA* sd, DWORD color);

// A pixel and a midpoint circle of a palette number, each point a 1 x 1 fill.
void DDSetPixel(DDSURFACEDATA* sd, int x, int y, DWORD palNum);
void DDDrawCircle(DDSURFACEDATA* sd, int cx, int cy, int radius, DWORD palNum);

// Text drawn from a glyph sheet of 16 cells a row: half-width katakana
// 0xA0-0xBF in rows 0 and 1, 0x20-0x7F in rows 2 to 7, 0xC0-0xDF in rows 8
// and 9.  A line break starts a new line; a line reaching the screen width
// goes on in the next.
void DebugText(DDSURFACEDATA* dst, int x, int y, int cellW, int cellH, DDSURFACEDATA* sheet, const char* text);
void DebugPrint(DDSURFACEDATA* dst, int x, int y, int cellW, int cellH, DDSURFACEDATA* sheet, const char* format, ...)
    __attribute__((format(printf, 7, 8)));

// The colour that clears a render target to the layer's transparent colour
// (BackBuffer) or to transparent black (textures), as a full ARGB colour.
D3DCOLOR DDTransparentClearColor(const DDSURFACEDATA* target);
// The opaque transparent colour as a full ARGB colour for clears of new
// render targets (at 16 bpp the colour is held in 5-bit fields).
D3DCOLOR DDTransmitClearColor();

// Clears a destination rectangle (a negative size counts from the other
// edge) to the destination's transparent value, before an unkeyed copy of a
// keyed picture; sets the blit's texture-stage colour and alpha operations.
void DDClearForUnkeyedCopy(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh);
void DDSetBltStageStates(D3DTEXTUREOP colorOp, D3DTEXTUREOP alphaOp);

void DDSetDirectBackBuffer(int on);
int DDRedirectBackBuffer(DDSURFACEDATA** sd);
void DDResolveAlias(DDSURFACEDATA** sd);
void DDCopySurface(DDSURFACEDATA* dst, DDSURFACEDATA* src);

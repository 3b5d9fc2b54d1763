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

void DDFillRect(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD palNum);
void DDClearSurface(DDSURFACEDATA* sd, DWORD palNum);
// The colour is a D3DCOLOR in Direct3D mode and a pixel value of the screen
// format in DirectDraw mode.
void DDFillRectColor(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD color);
void DDClearSurfaceColor(DDSURFACEDATA* sd, DWORD color);

// The colour that clears a render target to the layer's transparent colour
// (BackBuffer) or to transparent black (textures), as a full ARGB colour.
D3DCOLOR DDTransparentClearColor(const DDSURFACEDATA* target);
// The opaque transparent colour as a full ARGB colour for clears of new
// render targets (at 16 bpp the colour is held in 5-bit fields).
D3DCOLOR DDTransmitClearColor();

void DDSetDirectBackBuffer(int on);
int DDRedirectBackBuffer(DDSURFACEDATA** sd);
void DDResolveAlias(DDSURFACEDATA** sd);
void DDCopySurface(DDSURFACEDATA* dst, DDSURFACEDATA* src);

// Pixel effects of the drawing layer: each destination pixel computed from
// the pixels of a source surface.  Box blur and mosaic; colour blend toward a
// palette colour and the half-transparent blit; lens and rotation.
//
// Shared conventions: the destination comes first with its position, the
// source follows with its own; a colour-key flag of 1 leaves transparent
// source pixels out (Direct3D: alpha clear; DirectDraw: g_dwTransmit); the
// tint (Direct3D only, may be null) adds its colour when its operation is
// D3DTOP_ADD.  Every read and write stays inside both surfaces.  The result
// is false when a surface could not be locked (nothing is written then).
//
// In Direct3D mode the colour blend, the half-transparent blit and the
// rotation are drawn as a textured quad when the destination is a render
// target and the source is not a system-memory texture.
#pragma once

#include "media/blit.h"
#include "media/surface.h"

// Box blur of the w x h rectangle: every pixel becomes the average of the
// 2rx x 2ry window ending one pixel right and below it, cut to the rectangle
// (and to the source).  Transparent pixels (colour-key flag 1) keep the
// destination and are left out of the averages.  A radius of 0 does
// nothing.  At 8 bits per pixel nothing is drawn.
bool DDBltBlur(DDSURFACEDATA* dst, int dx, int dy, int w, int h, int radiusX, int radiusY, DDSURFACEDATA* src,
               int sx, int sy, int colorKey, const DDBLTSTATE* tint);

// Mosaic of blocks of size x size pixels anchored at the rectangle's
// top-left corner: Direct3D and 8 bits paint each block with its top-left
// pixel, DirectDraw at 16 and 32 bits with the average of the block.  A size
// of 0 or less does nothing.
bool DDBltMosaic(DDSURFACEDATA* dst, int dx, int dy, int w, int h, int size, DDSURFACEDATA* src, int sx, int sy,
                 int colorKey, const DDBLTSTATE* tint);

// Copies the rectangle while pulling every colour toward palette entry
// (color & 0xFF) of `palette`: level 1 half way, each further level half as
// far again (Direct3D: weights 128, 64, 32, 16 of 255 in the pixel form).
// At 8 bits the mix table does the halving on palette indices.
bool DDBltColorBlend(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                     int colorKey, const PALETTEENTRY* palette, const BYTE* mixTable, int color, int level,
                     const DDBLTSTATE* tint);

// Draws the rectangle over the destination half and half.  Only the quad
// form honours the transparency (0 opaque .. 255 invisible).
bool DDBltTranslucent(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                      int colorKey, const BYTE* mixTable, int transparency);
bool DDBltTranslucentHalf(DDSURFACEDATA* dst, int dx, int dy, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                          int colorKey, const BYTE* mixTable);

// Magnifies the disc of the given radius around (cx, cy) as a lens at the
// given distance looking at (scx, scy) of the source.  With the clear flag
// (Direct3D, 32 bits) the rest of the bounding square becomes transparent
// black.  False, with nothing done, for a negative radius or distance or a
// radius of 0.
bool DDBltLens(DDSURFACEDATA* dst, int cx, int cy, int radius, int distance, DDSURFACEDATA* src, int scx, int scy,
               int colorKey, int clear, const DDBLTSTATE* tint);

// Draws the w x h rectangle at (sx, sy) of the source turned by `angle`
// degrees clockwise about its point (px, py), which lands on (cx, cy).
bool DDBltRotate(DDSURFACEDATA* dst, int cx, int cy, int w, int h, int px, int py, int angle, DDSURFACEDATA* src,
                 int sx, int sy, int colorKey);

// Drawing effects of the drawing layer built on its blits and fills: framed
// boxes, numbers from a digit strip, strips displaced along a sine wave or
// alternately, a blit in four quarters, a card-flip blit, a disc-shaped blit,
// screen fades to and from a colour, palette blending and rotation, and the
// recolouring of a surface.  Functions a back end cannot do say so in the
// error log and do nothing.
#pragma once

#include "media/surface.h"

// Four fills inside (x, y, w, h), t pixels thick, in a palette colour.
void DDDrawFrame(DDSURFACEDATA* target, int x, int y, int w, int h, int thickness, int palColor);
// The picture's top-left w x h, colour-keyed, and a frame of t pixels outside it.
void DDDrawBox(DDSURFACEDATA* target, int x, int y, int w, int h, DDSURFACEDATA* picture, int thickness, int palColor);
// A value right-aligned (or centred) in a field of `fieldWidth` digits; digit d
// comes from (stripX + digitWidth * d, stripY).  Negative values draw nothing.
void DDDrawNumber(DDSURFACEDATA* target, int x, int y, int digitWidth, int digitHeight, DDSURFACEDATA* strip,
                  int stripX, int stripY, int colorKey, int value, int fieldWidth, int centre);
void DDBltWave(DDSURFACEDATA* target, int x, int y, int w, int h, int waves, double amplitude, double phase,
               int stripSize, DDSURFACEDATA* src, int sx, int sy, int colorKey, int horizontal);
void DDBltSplit(DDSURFACEDATA* target, int x, int y, int w, int h, int stripSize, int shift, DDSURFACEDATA* src,
                int sx, int sy, int colorKey, int horizontal);
void DDBltQuarters(DDSURFACEDATA* target, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int spread,
                   int colorKey);
void DDBltFlip(DDSURFACEDATA* target, int x, int y, int w, int h, DDSURFACEDATA* a, int ax, int ay, DDSURFACEDATA* b,
               int bx, int by, int srcWidth, int srcHeight, int flags, int time, int mode);
void DDBltCircle(DDSURFACEDATA* target, int cx, int cy, int limitW, int limitH, int radius, int rowStep,
                 DDSURFACEDATA* src, int scx, int scy, int colorKey);

// One step of a screen fade; true when the fade has finished.
bool DDFadeOut(PALETTEENTRY* palOut, int first, int last, int red, int green, int blue, double step,
               const PALETTEENTRY* srcPal, int finishNow);
bool DDFadeIn(PALETTEENTRY* palOut, int first, int last, int red, int green, int blue, double step,
              const PALETTEENTRY* srcPal, int finishNow);
// Entries first..last of the source blended with a colour: level 256 the
// source, 0 the colour; flags become 1.
void DDBlendPalette(PALETTEENTRY* palOut, int first, int last, int level, int red, int green, int blue,
                    const PALETTEENTRY* srcPal);
// DirectDraw at 16 and 32 bits: the source's pixels blended with a colour
// into the target.  0 when a lock failed.
int DDFade_UnPal(DDSURFACEDATA* target, int level, int red, int green, int blue, DDSURFACEDATA* src);
// Copies the source palette and rotates entries first..last by count: mode 0
// towards the end, mode 1 towards the start.
void DDRotatePalette(PALETTEENTRY* palOut, int first, int last, int count, int mode, const PALETTEENTRY* srcPal);
// Direct3D: tints the whole surface with a colour; alpha 255 leaves it as it is.
int DDChangeColor(DDSURFACEDATA* target, int x, int y, int w, int h, int alpha, BYTE red, BYTE green, BYTE blue);

// The fade angles back to their start values (tests).
void DDResetFadeState();

// The transparent colour of the drawing layer and the copies of bitmaps into
// surfaces (plain, mirrored per unit).
#pragma once

#include "media/surface.h"

int DDSetTransmit(const char* file);
void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue);
bool CopyBitmap(DDSURFACEDATA* sd, const char* file, int bpp, int palIndex, int mirrorW, int mirrorH);
bool CreateMirror(DDSURFACEDATA* sd, DDSURFACEDATA* src, int mirrorW, int mirrorH);
bool DDReloadSurface(DDSURFACEDATA* sd, int bpp);

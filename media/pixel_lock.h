// Direct access to the pixels of a surface: the DirectDraw lock and the scoped
// lock of both back ends that pixel work goes through.
#pragma once

#include "media/surface.h"

// DirectDraw only: locks the whole surface for reading and writing and stores
// the first byte's address into *pixels for depths 8, 16, 24 and 32.  The
// caller unlocks with the surface's own Unlock.
bool DDLock(DDSURFACEDATA* sd, DDSURFACEDESC2* desc, BYTE** pixels, UINT bpp);

// Locks a surface for one piece of pixel work and writes it back when it
// ends.  Aliases and the virtual back buffer are resolved first.  A lock for
// reading only does not write the pixels back (a Direct3D render target then
// keeps the pixels it had, which are the ones read).
class DDPixelLock {
 public:
  enum Use { kReadWrite, kReadOnly };
  explicit DDPixelLock(DDSURFACEDATA* sd, Use use = kReadWrite);
  ~DDPixelLock();
  DDPixelLock(const DDPixelLock&) = delete;
  DDPixelLock& operator=(const DDPixelLock&) = delete;

  bool Locked() const { return bits != nullptr; }
  int PitchPixels() const { return nBytesPerPixel > 0 ? nPitch / nBytesPerPixel : 0; }
  // Ends the lock now (the destructor then does nothing).
  void Release();

  DDSURFACEDATA* m_lpSD = nullptr;
  BYTE* bits = nullptr;
  int nBitsPerPixel = 32;
  int nBytesPerPixel = 4;
  int nPitch = 0;  // bytes per row
  Use m_use = kReadWrite;
};

// 1 when the surface is BackBuffer and the layer runs full screen.
int DDIsFullScreenBackBuffer(const DDSURFACEDATA* sd);

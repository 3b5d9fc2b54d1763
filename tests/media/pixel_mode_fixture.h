// What the pixel-effect tests share: a back end and depth to run in, the
// drawing layer started in it, surfaces made for one test and released after
// it, and raw pixel stores of any depth.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/media/dd_fixture.h"

namespace ddtest {

// A back end and depth, and where the destination of a test lies: a texture
// (Direct3D), an off-screen surface (DirectDraw) or the full-screen back
// buffer (Direct3D at 16 bits, R5G6B5).
struct Mode {
  const char* name;
  bool d3d;
  int bpp;
  bool fullBack;
};

class PixelModeTest : public DrawingLayerTest {
 protected:
  void TearDown() override {
    for (auto& s : made) DDReleaseSurface(s.get());
    made.clear();
    DrawingLayerTest::TearDown();
  }
  void Init(const Mode& m) {
    if (m.d3d)
      ASSERT_TRUE(InitD3D(m.bpp, m.fullBack ? 0 : 1));
    else
      ASSERT_TRUE(InitDD(m.bpp));
    // DirectDraw's transparent value; Direct3D compares alpha instead.
    g_dwTransmit = m.d3d ? 0 : (m.bpp == 8 ? 7u : m.bpp == 16 ? 0xF81Fu : 0x00FF00FFu);
  }
  // A surface of the screen depth: Direct3D a system-memory texture (the
  // pixel forms) or a render target; DirectDraw system memory.
  DDSURFACEDATA* Surface(int w, int h, bool renderTarget = false) {
    made.push_back(std::make_unique<DDSURFACEDATA>());
    DDSURFACEDATA* sd = made.back().get();
    EXPECT_TRUE(DDCreateSurface(sd, w, h, 0, 1, renderTarget ? DTMEMORYTYPE_VIDEO_RT : DTMEMORYTYPE_SYSTEM, 0, 0));
    return sd;
  }
  // The destination of a mode: the back buffer, or a render target.
  DDSURFACEDATA* Target(const Mode& m, int w, int h) { return m.fullBack ? &BackBuffer : Surface(w, h, m.d3d); }
  // The raw pixel at index `at` of a locked surface, of its depth.
  static void Store(DDPixelLock& lock, size_t at, DWORD v) {
    if (lock.nBytesPerPixel == 1)
      lock.bits[at] = static_cast<BYTE>(v);
    else if (lock.nBytesPerPixel == 2)
      reinterpret_cast<WORD*>(lock.bits)[at] = static_cast<WORD>(v);
    else
      reinterpret_cast<DWORD*>(lock.bits)[at] = v;
  }
  static DWORD Load(const DDPixelLock& lock, size_t at) {
    return lock.nBytesPerPixel == 1   ? lock.bits[at]
           : lock.nBytesPerPixel == 2 ? reinterpret_cast<const WORD*>(lock.bits)[at]
                                      : reinterpret_cast<const DWORD*>(lock.bits)[at];
  }

  std::vector<std::unique_ptr<DDSURFACEDATA>> made;
};

}  // namespace ddtest

// The SDL2 host's presentation: a frame of the software Direct3D device is
// shown in a real window and read back from it, from the UI thread and from
// a drawing thread; only the window a graphics device is made for takes a
// renderer of frames.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/gfx/d3d9.h"
#include "platform/gfx/png.h"
#include "platform/host/sdl/sdl_backend.h"
#include "platform/host/sdl/sdl_present.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/win/window_display.h"
#include "platform/thread/threads.h"
#include "tests/platform/window_fixture.h"
#include "tests/platform/x_display.h"

namespace {

// Four quadrants of the frame in their own colours.
void DrawQuadrants(IDirect3DDevice9* device, int w, int h, D3DCOLOR topLeft) {
  const RECT rects[4] = {{0, 0, w / 2, h / 2}, {w / 2, 0, w, h / 2}, {0, h / 2, w / 2, h}, {w / 2, h / 2, w, h}};
  const D3DCOLOR colors[4] = {topLeft, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  device->BeginScene();
  for (int i = 0; i < 4; ++i) device->Clear(1, &rects[i], D3DCLEAR_TARGET, colors[i], 1.0f, 0);
  device->EndScene();
}

// The SDL host on the test's X display with SDL's own renderer (the GL
// drivers of a virtual X server keep memory the leak checker cannot put
// down to a library); false when either cannot be had.
bool StartSoftwareHost() {
  setenv("SDL_RENDER_DRIVER", "software", 1);
  std::unique_ptr<SdlBackend> backend = SdlBackend::Create();
  if (!backend) return false;
  InstallHost(std::move(backend));
  return true;
}

// A windowed device of the 32-bit back buffer presenting into `w`.
IDirect3DDevice9* MakeDevice(IDirect3D9* d3d, HWND w, DWORD flags) {
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.Flags = flags;
  IDirect3DDevice9* device = nullptr;
  return d3d->CreateDevice(0, D3DDEVTYPE_HAL, w, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device) == D3D_OK
             ? device
             : nullptr;
}

TEST(SdlPresentSmoke, FrameIsShownInTheWindowAndReadBack) {
  xtest::XDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no X display could be started";
  if (!StartSoftwareHost()) GTEST_SKIP() << "SDL video could not start";
  auto* sdl = dynamic_cast<SdlDisplay*>(&GetGfxDisplay());
  ASSERT_NE(sdl, nullptr);
  HWND w = wintest::MakeWindow("ゲーム");
  DesktopWindowDesc desc;
  desc.hwnd = w;
  desc.title = "ゲーム";
  desc.client = RECT{0, 0, 640, 480};
  {
#if defined(__SANITIZE_ADDRESS__)
    // The window's renderer is made with it and draws when it shows; the X
    // libraries it brings in keep blocks that the leak checker's quick
    // stack walk cannot put down to SDL.
    __lsan::ScopedDisabler notLeaks;
#endif
    GetWindowDisplay().Create(desc);
    GetWindowDisplay().SetShow(w, DesktopShow::Normal);
  }

  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  IDirect3DDevice9* device = MakeDevice(d3d, w, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
  ASSERT_NE(device, nullptr);
  // The client area is the frame's 640 x 480.
  EXPECT_EQ(device->PresentParameters().BackBufferWidth, 640u);
  EXPECT_EQ(device->PresentParameters().BackBufferHeight, 480u);

  DrawQuadrants(device, 640, 480, 0xFFFF0000);
  {
#if defined(__SANITIZE_ADDRESS__)
    // The first frame switches the renderer to the frames' kind: the same.
    __lsan::ScopedDisabler notLeaks;
#endif
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  }
  GfxFrame shown;
  ASSERT_TRUE(sdl->ReadWindowPixels(w, &shown));
  ASSERT_GE(shown.width, 640);
  ASSERT_GE(shown.height, 480);
  EXPECT_EQ(shown.At(100, 100), 0xFF0000u);
  EXPECT_EQ(shown.At(540, 100), 0x00FF00u);
  EXPECT_EQ(shown.At(100, 380), 0x0000FFu);
  EXPECT_EQ(shown.At(540, 380), 0xFFFFFFu);
  if (const char* path = std::getenv("MIRELUNE_SDL_SHOT")) SavePng(path, shown.pixels.data(), shown.width, shown.height, shown.width);

  // A frame presented on another thread reaches the window through the UI
  // thread's queue.
  std::atomic<bool> presented{false};
  std::thread drawer([&] {
    DrawQuadrants(device, 640, 480, 0xFF808000);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    presented = true;
  });
  wintest::PumpUntil([&] { return presented.load(); });
  drawer.join();
  msgqueue::ServeCalls();
  ASSERT_TRUE(sdl->ReadWindowPixels(w, &shown));
  EXPECT_EQ(shown.At(100, 100), 0x808000u);
  EXPECT_EQ(sdl->LastFrame().At(100, 100), 0x808000u);

  device->Release();
  d3d->Release();
  GetWindowDisplay().Destroy(w);
  DestroyWindow(w);
  ShutdownHost();
  unsetenv("SDL_RENDER_DRIVER");
}

// A window that shows the window layer's picture (every window of the
// editor) draws it with the software renderer into a plain image of the
// desktop: no renderer of frames, no texture of an accelerated renderer
// behind its image (each would be a context of the graphics driver, on a
// virtual display its software rasteriser, tens of megabytes a window).
// The window a graphics device is made for takes the renderer of frames
// then, while it is hidden (the library may make the desktop window anew
// for it, which would lose the place and the keyboard of a shown one), and
// shows its frames.  (The software renderer stands in for the accelerated
// one: the graphics driver of a virtual X server keeps threads that stop the
// leak checker at exit.)
TEST(SdlPresentSmoke, OnlyTheWindowOfFramesTakesTheRendererOfFrames) {
  xtest::XDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no X display could be started";
  if (!StartSoftwareHost()) GTEST_SKIP() << "SDL video could not start";
  auto* windows = dynamic_cast<SdlWindowDisplay*>(&GetWindowDisplay());
  auto* sdl = dynamic_cast<SdlDisplay*>(&GetGfxDisplay());
  ASSERT_NE(windows, nullptr);
  ASSERT_NE(sdl, nullptr);
  // -1 no renderer, 0 one for the backing store, 1 one for frames.
  auto kind = [&](HWND w) {
    std::lock_guard<std::mutex> lock(windows->Mutex());
    SdlWindowDisplay::Entry* e = windows->Find(w);
    return !e || !e->renderer ? -1 : e->rendererForFrames ? 1 : 0;
  };
  HWND tool = wintest::MakeWindow("道具");
  HWND game = wintest::MakeWindow("ゲーム");
  {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler notLeaks;  // the X libraries' blocks, as above
#endif
    for (HWND w : {tool, game}) {
      DesktopWindowDesc desc;
      desc.hwnd = w;
      desc.title = w == tool ? "道具" : "ゲーム";
      desc.client = w == tool ? RECT{700, 0, 764, 48} : RECT{0, 0, 640, 480};
      GetWindowDisplay().Create(desc);
    }
  }
  EXPECT_EQ(kind(tool), 0);
  EXPECT_EQ(kind(game), 0);

  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  IDirect3DDevice9* device = MakeDevice(d3d, game, 0);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(kind(game), 1);
  EXPECT_EQ(kind(tool), 0);

  {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler notLeaks;
#endif
    GetWindowDisplay().SetShow(tool, DesktopShow::Normal);
    GetWindowDisplay().SetShow(game, DesktopShow::Normal);
    std::vector<std::uint32_t> picture(64 * 48, 0x00FF00u);
    GetWindowDisplay().Update(tool, picture.data(), 64, 48, 64 * 4, RECT{0, 0, 64, 48});
    DrawQuadrants(device, 640, 480, 0xFFFF0000);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  }
  GfxFrame shown;
  ASSERT_TRUE(sdl->ReadWindowPixels(game, &shown));
  ASSERT_GE(shown.width, 640);
  EXPECT_EQ(shown.At(100, 100), 0xFF0000u);
  EXPECT_EQ(shown.At(540, 380), 0xFFFFFFu);
  GfxFrame tools;
  ASSERT_TRUE(windows->ReadPixels(tool, &tools));
  EXPECT_EQ(tools.At(10, 10), 0x00FF00u);
  EXPECT_EQ(kind(tool), 0);
  EXPECT_EQ(kind(game), 1);
  // The library's window image is the desktop's own, not a texture of an
  // accelerated renderer made behind it.
  EXPECT_EQ(SDL_GetWindowData(windows->NativeWindow(tool), "_SDL_WindowTextureData"), nullptr);

  device->Release();
  d3d->Release();
  for (HWND w : {tool, game}) {
    GetWindowDisplay().Destroy(w);
    DestroyWindow(w);
  }
  ShutdownHost();
  unsetenv("SDL_RENDER_DRIVER");
}

}  // namespace

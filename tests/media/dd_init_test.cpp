// Set-up and shut-down of the drawing layer in both back ends.
#include "platform/host/headless/headless_backend.h"
#include "platform/win/window.h"
#include "tests/media/dd_fixture.h"

namespace {

using ddtest::DrawingLayerTest;

// The three fixed surfaces take ids 0, 1 and 2 in creation order, and the context's next id is
// then 3. Only two surfaces are in the list, with the virtual back buffer first.
TEST_F(DrawingLayerTest, Direct3DSetUpMakesTheFixedSurfacesAndDeviceStates) {
  ASSERT_TRUE(InitD3D(32, 1));
  ASSERT_NE(lpDTCon, nullptr);
  EXPECT_EQ(lpDTCon->fmtBackBuffer, D3DFMT_X8R8G8B8);
  EXPECT_EQ(lpDTCon->fmtTexture, D3DFMT_A8R8G8B8);
  EXPECT_EQ(lpDTCon->dwBltColor, 0xFFFFFFFFu);
  EXPECT_EQ(lpDTCon->dwColorOp, D3DTOP_MODULATE);
  EXPECT_EQ(lpDTCon->dwAlphaOp, D3DTOP_SELECTARG1);
  EXPECT_EQ(BackBuffer.lpDT->nId, 0);
  EXPECT_EQ(VirBackBuffer.lpDT->nId, 1);
  EXPECT_EQ(WorkSD.lpDT->nId, 2);
  EXPECT_EQ(lpDTCon->nSurfaceId, 3);
  EXPECT_STREQ(BackBuffer.szName, "BackBuffer");
  EXPECT_STREQ(VirBackBuffer.szName, "VirBackBuffer");
  EXPECT_STREQ(WorkSD.szName, "WorkSD");
  EXPECT_EQ(lpDTCon->lpTargetSD, &VirBackBuffer);
  EXPECT_EQ(g_D3DSurfaceList.size(), 2u);
  EXPECT_EQ(g_D3DSurfaceList.front(), &VirBackBuffer);
  EXPECT_EQ(g_pfSurface.nRShift, 16);
  EXPECT_EQ(g_pfSurface.nAlpha, 255);
  EXPECT_EQ(g_bDDReady, 1);
  DWORD v = 0;
  lpDevice->GetRenderState(D3DRS_CULLMODE, &v);
  EXPECT_EQ(v, D3DCULL_NONE);
  lpDevice->GetRenderState(D3DRS_SRCBLEND, &v);
  EXPECT_EQ(v, D3DBLEND_SRCALPHA);
  lpDevice->GetSamplerState(1, D3DSAMP_MAGFILTER, &v);
  EXPECT_EQ(v, D3DTEXF_POINT);
  EXPECT_TRUE(lpDevice->PresentParameters().Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
  EXPECT_TRUE(ReportLogHas("Device HAL-HARD"));
  EXPECT_TRUE(ReportLogHas("X8R8G8B8"));
  EXPECT_EQ(GetMemoryDisplay()->CursorCount(), 0);  // a window keeps its cursor
}

// One depth and window mode, the back-buffer format expected for it, and the largest green value:
// 63 for six bits, 31 for five.
struct FormatCase {
  int bpp;
  int windowMode;
  D3DFORMAT back;
  int backGreenMax;
};

// At 16 bits textures are A1R5G5B5 in both cases, so the surface red shift is 10 whatever the back
// buffer is. DDEnd closes each round so the next DDInit starts over.
TEST_F(DrawingLayerTest, SixteenBitBackBufferHasSixGreenBitsOnlyInFullScreen) {
  const FormatCase cases[] = {{16, 0, D3DFMT_R5G6B5, 63}, {16, 1, D3DFMT_A1R5G5B5, 31}};
  for (const FormatCase& c : cases) {
    ASSERT_TRUE(InitD3D(c.bpp, c.windowMode)) << c.windowMode;
    EXPECT_EQ(lpDTCon->fmtBackBuffer, c.back);
    EXPECT_EQ(lpDTCon->fmtTexture, D3DFMT_A1R5G5B5);
    EXPECT_EQ(g_pfBackBuffer.nGMax, c.backGreenMax);
    EXPECT_EQ(g_pfSurface.nRShift, 10);
    DDEnd();
  }
  EXPECT_EQ(GetMemoryDisplay()->CursorCount(), -1);  // the full-screen set-up hid it
}

// 24 bits is refused before any device is made, so the device stays null and the layer is not
// marked ready.
TEST_F(DrawingLayerTest, Direct3DRefusesOtherDepths) {
  EXPECT_FALSE(InitD3D(24, 1));
  EXPECT_EQ(lpDevice, nullptr);
  EXPECT_EQ(g_bDDReady, 0);
}

// A display reporting DDI version 8 makes Direct3D set-up fail, and the report ends with that
// number. DDEnd clears the state, after which DirectDraw set-up succeeds without any context.
TEST_F(DrawingLayerTest, OldDriverFailsDirect3DAndTheDirectDrawFallbackWorks) {
  GetMemoryDisplay()->SetDDIVersion(8);
  EXPECT_FALSE(InitD3D());
  EXPECT_EQ(lpD3D, nullptr);
  EXPECT_TRUE(ReportLogHas("ビデオカードのドライバがDirectX9をサポートしていません！ 8"));
  DDEnd();
  ASSERT_TRUE(InitDD(32, 0));
  EXPECT_EQ(lpDTCon, nullptr);
  EXPECT_NE(lpDD, nullptr);
  EXPECT_EQ(g_bDDReady, 1);
}

// With both device kinds failing, set-up fails but the context survives until DDEnd. Surfaces made
// afterwards on DirectDraw carry a DirectDraw surface and no lpDT.
TEST_F(DrawingLayerTest, DeviceThatCannotBeMadeLeavesTheLayerOnItsDirectDrawPaths) {
  GfxD3DSettings().hardwareDeviceFails = true;
  GfxD3DSettings().softwareDeviceFails = true;
  EXPECT_FALSE(InitD3D());
  EXPECT_TRUE(ErrorLogHas("CreateDevice Err"));
  EXPECT_NE(lpDTCon, nullptr);  // kept until DDEnd
  DDEnd();
  EXPECT_EQ(lpDTCon, nullptr);
  ASSERT_TRUE(InitDD(32, 0));
  DDSURFACEDATA sd{};
  ASSERT_TRUE(DDCreateSurface(&sd, 4, 4, 0, 0, 0, 0, 0));
  EXPECT_EQ(sd.lpDT, nullptr);
  EXPECT_NE(sd.lpDDS, nullptr);
  DDReleaseSurface(&sd);
}

// When only the hardware device fails, the second attempt uses software vertex processing, and the
// report names it HAL-SOFT.
TEST_F(DrawingLayerTest, SoftwareVertexProcessingIsTheSecondChoice) {
  GfxD3DSettings().hardwareDeviceFails = true;
  ASSERT_TRUE(InitD3D());
  EXPECT_TRUE(ReportLogHas("Device HAL-SOFT"));
  EXPECT_EQ(lpDevice->BehaviorFlags(), D3DCREATE_SOFTWARE_VERTEXPROCESSING);
}

// The desktop runs at 75 Hz and accepts only 75, so the switch to 60 for vsync is refused. The
// layer then turns vsync off and presents immediately, and the report shows the rate that was
// kept.
TEST_F(DrawingLayerTest, WindowWithVSyncOnADesktopThatRefuses60HzPresentsImmediately) {
  GetMemoryDisplay()->SetDesktopMode(GfxDisplayMode{640, 480, 32, 75});
  GetMemoryDisplay()->SetAcceptedRefreshRates({75});
  ASSERT_TRUE(InitD3D(32, 1, 1));
  EXPECT_EQ(g_bVSync, 0);
  EXPECT_EQ(lpDTCon->d3dpp.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_TRUE(ReportLogHas("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL"));
  EXPECT_TRUE(ReportLogHas("RefreshRate : 75"));
  EXPECT_TRUE(ReportLogHas("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！"));
}

// The same 75 Hz desktop with no accepted-rate list takes the 60 Hz switch, so vsync stays on with
// the default interval.
TEST_F(DrawingLayerTest, WindowWithVSyncGets60Hz) {
  GetMemoryDisplay()->SetDesktopMode(GfxDisplayMode{640, 480, 32, 75});
  ASSERT_TRUE(InitD3D(32, 1, 1));
  EXPECT_EQ(g_bVSync, 1);
  EXPECT_EQ(lpDTCon->d3dpp.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
  EXPECT_TRUE(ReportLogHas("RefreshRate : 60"));
}

TEST_F(DrawingLayerTest, FullScreenDirectDrawRetriesARefusedRefreshRateWithNone) {
  GetMemoryDisplay()->SetAcceptedRefreshRates({75});
  // Back end 0 at full screen with refresh 60 and vsync on. The display accepts only 75, so the
  // last rate asked of the DirectDraw object is 0, meaning the mode was set again with no rate.
  ASSERT_TRUE(DDInit(0, nullptr, 16, 8, 32, 1, 0, 1, 60, 1, table, desc, kTableSize));
  EXPECT_EQ(lpDD->LastRefreshRateAsked(), 0u);
  EXPECT_TRUE(GetMemoryDisplay()->IsFullScreen());
}

// Selectors 1, 0 and 2 give 1, 2 and 2 back buffers in the primary's chain. In every case the fade
// surface has nMemory 1.
TEST_F(DrawingLayerTest, FlipChainHasOneBackBufferOnlyForSelectorOne) {
  const int selectors[] = {1, 0, 2};
  const DWORD counts[] = {1, 2, 2};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(InitDD(32, 0, selectors[i]));
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    PrimarySD.lpDDS->lpSurface->GetSurfaceDesc(&d);
    EXPECT_EQ(d.dwBackBufferCount, counts[i]) << selectors[i];
    EXPECT_NE(BackBuffer.lpDDS->lpSurface, nullptr);
    EXPECT_EQ(FadeSD.nMemory, 1);
    DDEnd();
  }
}

// WS_POPUP has no frame, so the client area equals the window rectangle, and bottom is 20 + 16 =
// 36. The back buffer takes this 32 x 16 size, not the 16 x 8 passed to DDInit.
TEST_F(DrawingLayerTest, DirectDrawWindowSetUpUsesTheClientArea) {
  // A frameless window whose client area is 32 x 16 at (10, 20).
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "DDClientAreaTest";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "DDClientAreaTest", "", WS_POPUP, 10, 20, 32, 16, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(DDInit(0, window, 16, 8, 32, 0, 1, 1, 60, 0, table, desc, kTableSize));
  EXPECT_EQ(g_rcClient.left, 10);
  EXPECT_EQ(g_rcClient.bottom, 36);
  EXPECT_EQ(BackBuffer.nWidth, 32);
  EXPECT_EQ(BackBuffer.nHeight, 16);
  // The back buffer has nMemory 0, while the fade surface, checked next, has 1.
  EXPECT_EQ(BackBuffer.nMemory, 0);
  EXPECT_EQ(FadeSD.nMemory, 1);
  EXPECT_NE(lpDDClipper, nullptr);
  EXPECT_EQ(g_nDesktopBpp, 32);
  EXPECT_EQ(g_pfSurface.nRShift, 16);
  EXPECT_EQ(g_pfSurface.nGMax, 255);
  DDEnd();
  DestroyWindow(window);
}

// Each case makes one set-up step fail through a flag and expects its code name in the error log.
// The three clipper cases use window mode 1, since a clipper is only set up for a window.
TEST_F(DrawingLayerTest, DirectDrawSetUpFailuresGiveTheirCodesText) {
  struct Case {
    bool GfxDDConfig::*flag;
    int windowMode;
    const char* text;
  };
  const Case cases[] = {
      {&GfxDDConfig::createFails, 0, "CREATEEX_ERR"},
      {&GfxDDConfig::cooperativeLevelFails, 0, "SETCOOPLEVEL_ERR"},
      {&GfxDDConfig::primaryFails, 0, "CREATESURFACE_ERR"},
      {&GfxDDConfig::attachedSurfaceFails, 0, "GETATTACHEDSURFACE_ERR"},
      {&GfxDDConfig::createPaletteFails, 0, "CREATEPALETTE_ERR"},
      {&GfxDDConfig::createClipperFails, 1, "CLIPPER_ERR"},
      {&GfxDDConfig::setHWndFails, 1, "SETHWND_ERR"},
      {&GfxDDConfig::setClipperFails, 1, "SETCLIPPER_ERR"},
  };
  for (const Case& c : cases) {
    // Reset first so exactly one failure flag is set per round.
    ResetGfxDDSettings();
    // Applies the pointer-to-member to the live settings object to raise that one flag.
    GfxDDSettings().*(c.flag) = true;
    EXPECT_FALSE(InitDD(32, c.windowMode)) << c.text;
    EXPECT_TRUE(ErrorLogHas(c.text)) << c.text;
    DDEnd();
  }
  ResetGfxDDSettings();
  // A refused full-screen switch gives SETDISPLAYMODE_ERR. The palette failure is then tried at 8
  // bits, where set-up sets a palette.
  GetMemoryDisplay()->SetFullScreenRefused(true);
  EXPECT_FALSE(InitDD(32, 0));
  EXPECT_TRUE(ErrorLogHas("SETDISPLAYMODE_ERR"));
  GfxDDSettings().setPaletteFails = true;
  GetMemoryDisplay()->SetFullScreenRefused(false);
  DDEnd();
  EXPECT_FALSE(InitDD(8, 0));
  EXPECT_TRUE(ErrorLogHas("SETPALETTE_ERR"));
}

TEST_F(DrawingLayerTest, CheckInitResultPassesUnknownCodes) {
  // Codes 0, 8, 9, 13 and -1 pass, while 1 to 7 and 10 to 12 are treated as failures.
  for (int code : {0, 8, 9, 13, -1}) EXPECT_TRUE(DDCheckInitResult(code)) << code;
  for (int code : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12}) EXPECT_FALSE(DDCheckInitResult(code)) << code;
}

TEST_F(DrawingLayerTest, ShutDownReportsADirectDrawObjectStillHeld) {
  HeadlessBackend* host = GetHeadlessBackend();
  // Without the headless host there is no record of boxes to check, so the test is skipped.
  if (!host) GTEST_SKIP() << "needs the headless host";
  host->ClearRecords();
  ASSERT_TRUE(InitDD(32, 0));
  DDSURFACEDATA leaked{};
  ASSERT_TRUE(DDCreateSurface(&leaked, 4, 4, 0, 0, 0, 0, 0));
  // The surface made after InitDD is still held at DDEnd, which raises one box from the host. The
  // layer is still marked not ready, and the surface is freed only after the checks.
  DDEnd();
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "解放漏れがあります");
  EXPECT_EQ(host->Boxes()[0].caption, "DirectDraw");
  EXPECT_EQ(g_bDDReady, 0);
  DDReleaseSurface(&leaked);
}

// Each setter changes one field of the context, and each reset brings back the value set-up gave
// it.
TEST_F(DrawingLayerTest, BlitColourAndOperationsResetToTheirDefaults) {
  ASSERT_TRUE(InitD3D());
  DDSetBltColor(0x80112233);
  DDSetColorOp(D3DTOP_ADD);
  DDSetAlphaOp(D3DTOP_DISABLE);
  EXPECT_EQ(lpDTCon->dwBltColor, 0x80112233u);
  DDResetBltColor();
  DDResetColorOp();
  DDResetAlphaOp();
  EXPECT_EQ(lpDTCon->dwBltColor, 0xFFFFFFFFu);
  EXPECT_EQ(lpDTCon->dwColorOp, D3DTOP_MODULATE);
  EXPECT_EQ(lpDTCon->dwAlphaOp, D3DTOP_SELECTARG1);
}

}  // namespace

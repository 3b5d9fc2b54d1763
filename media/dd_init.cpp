// Set-up and shut-down of the drawing layer, its global state and the
// Direct3D device states.
#include <cstring>

#include "data/log.h"
#include "data/program.h"
#include "data/record.h"
#include "media/batch.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/timer.h"
#include "platform/gfx/display_settings.h"
#include "platform/win/geometry.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"

// Holds the drawing layer's global state and sets it up in one of three ways: a Direct3D 9 device
// with BackBuffer, VirBackBuffer and WorkSD as render targets, a full-screen exclusive DirectDraw
// flip chain, or a windowed DirectDraw primary with a clipper and an offscreen back buffer. DDInit
// stores its arguments in the globals before any set-up runs, because the set-up functions read
// them. DDCheckInitResult turns the DirectDraw set-up codes into log text. DDEnd releases the
// surface table and fixed surfaces before the device or DirectDraw object, frees both contexts,
// and leaves the layer ready for another DDInit.
std::int32_t g_bUseD3D = 0;
// Set only after a successful DDInit, and cleared by DDEnd.
std::int32_t g_bDDReady = 0;
// Once set, a later DirectDraw DDInit shuts the previous set-up down first.
BYTE g_bDDInitOnce = 0;
HWND g_hDDWnd = nullptr;
std::int32_t g_nScreenWidth = 0, g_nScreenHeight = 0;
std::int32_t g_nBpp = 0, g_nBytePerPixel = 0;
std::int32_t g_nWindowMode = 0;
// 1 gives the full-screen flip chain one back buffer; any other value gives two.
std::int32_t g_nBackBufferSel = 0;
std::int32_t g_bVSync = 0;
std::int32_t g_nRefreshRate = 0, g_bUseRefreshRate = 0;
DDSURFACEDATA* g_lpSurfaceTable = nullptr;
SURFACEDESC* g_lpSurfaceDesc = nullptr;
std::int32_t g_nSurfaceCount = 0;
DWORD g_dwTransmit = 0;
// The window's client area in screen coordinates, filled by the windowed set-up.
RECT g_rcClient = {0, 0, 0, 0};
std::int32_t g_nDesktopBpp = 0;
PIXELFORMATDATA g_pfSurface = {};
PIXELFORMATDATA g_pfBackBuffer = {};
PALETTEENTRY g_BasePalette[256] = {};
PALETTEENTRY g_CurPalette[256] = {};
BYTE g_MixTable[65536] = {};
std::list<DDSURFACEDATA*> g_D3DSurfaceList;
std::int32_t g_bLastVirBack = 0;

IDirect3D9* lpD3D = nullptr;
IDirect3DDevice9* lpDevice = nullptr;
DTCON* lpDTCon = nullptr;
IDirectDraw7* lpDD = nullptr;
IDirectDrawClipper* lpDDClipper = nullptr;
IDirectDrawPalette* lpDDPalette = nullptr;
DDCON* lpDDCon = nullptr;

DDSURFACEDATA BackBuffer = {};
DDSURFACEDATA VirBackBuffer = {};
DDSURFACEDATA WorkSD = {};
DDSURFACEDATA PrimarySD = {};
DDSURFACEDATA FadeSD = {};

namespace {

// A context that still exists when the program ends is freed.
struct ContextsAtExit {
  ~ContextsAtExit() {
    // Runs at static destruction, so contexts left by a program that never called DDEnd are still
    // freed.
    delete lpDTCon;
    lpDTCon = nullptr;
    delete lpDDCon;
    lpDDCon = nullptr;
  }
} g_contextsAtExit;

// Vertices are 28 bytes: a transformed position, a diffuse colour and one texture coordinate pair.
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The DirectDraw set-up codes.
constexpr int kInitOk = 0;
constexpr int kCreateExErr = 1;
constexpr int kSetCoopLevelErr = 2;
constexpr int kSetDisplayModeErr = 3;
constexpr int kCreateSurfaceErr = 4;
constexpr int kGetAttachedSurfaceErr = 5;
constexpr int kCreatePaletteErr = 6;
constexpr int kSetPaletteErr = 7;
constexpr int kClipperErr = 10;
constexpr int kSetHWndErr = 11;
constexpr int kSetClipperErr = 12;

void SetPixelFormat(PIXELFORMATDATA& pf, int rs, int gs, int bs, int as, int rm, int gm, int bm, int alpha) {
  // The arguments fill the shifts for red, green, blue and alpha, then the red, green and blue
  // maxima and the alpha maximum. For example, R5G6B5 is shifts 11, 5, 0 with maxima 31, 63, 31
  // and alpha 0.
  pf = PIXELFORMATDATA{rs, gs, bs, as, rm, gm, bm, alpha};
}

bool SetUpDirect3D() {
  const int ddi = DDQueryDDIVersion();
  // Drivers below DDI level 9 are refused before any Direct3D object is made.
  if (ddi < 9) {
    ReportLogBothF("ビデオカードのドライバがDirectX9をサポートしていません！ %d", ddi);
    return false;
  }
  lpD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!lpD3D) {
    ReportLogBoth("ビデオカードがDirectX9をサポートしていません！");
    return false;
  }
  // A context from an earlier set-up is replaced, with the blit colour starting as opaque white.
  delete lpDTCon;
  lpDTCon = new DTCON{};
  lpDTCon->dwBltColor = 0xFFFFFFFF;
  DTCON& con = *lpDTCon;

  D3DPRESENT_PARAMETERS& pp = con.d3dpp;
  std::memset(&pp, 0, sizeof(pp));
  if (g_nWindowMode == 1) {
    pp.Windowed = TRUE;
    // A windowed back buffer of size 0 takes the size of the window's client area.
    pp.BackBufferWidth = 0;
    pp.BackBufferHeight = 0;
    pp.FullScreen_RefreshRateInHz = 0;
    // For windowed VSync the display is tested and then switched to 60 Hz. VSync is turned off if
    // the adapter then reports any other rate.
    if (g_bVSync) {
      DEVMODEA settings{};
      settings.dmSize = 148;
      settings.dmFields = DM_DISPLAYFREQUENCY;
      settings.dmDisplayFrequency = 60;
      if (ChangeDisplaySettingsA(&settings, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) {
        ReportLogBoth("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL");
      } else if (const LONG rc = ChangeDisplaySettingsA(&settings, CDS_FULLSCREEN); rc != DISP_CHANGE_SUCCESSFUL) {
        ReportLogBothF("ChangeDisplaySettings Err = %x", static_cast<unsigned>(rc));
      }
      D3DDISPLAYMODE mode{};
      lpD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
      ReportLogBothF("RefreshRate : %d", static_cast<int>(mode.RefreshRate));
      if (mode.RefreshRate != 60) {
        g_bVSync = 0;
        ReportLogBoth("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！");
      }
    }
  } else {
    pp.Windowed = FALSE;
    pp.BackBufferWidth = static_cast<UINT>(g_nScreenWidth);
    pp.BackBufferHeight = static_cast<UINT>(g_nScreenHeight);
    pp.FullScreen_RefreshRateInHz = 60;
    // Full screen is the desktop's full screen, which keeps the desktop's
    // refresh rate: at any other rate than 60 Hz the vertical blank would
    // set the game's speed, so the layer paces the frames itself.
    if (g_bVSync) {
      D3DDISPLAYMODE mode{};
      lpD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
      if (mode.RefreshRate != 60) {
        g_bVSync = 0;
        ReportLogBoth("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！");
      }
    }
  }
  // VSync waits for the vertical blank; otherwise frames are presented at once.
  pp.PresentationInterval = g_bVSync == 1 ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;

  con.nAdapter = 0;
  con.DeviceType = D3DDEVTYPE_HAL;
  if (FAILED(lpD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &con.d3dCaps))) ErrorLog("GetDeviceCaps Err");
  // Discard is used when the card supports it for alpha full-screen flips, copy otherwise. The
  // texture limits are kept for creating surfaces.
  const D3DSWAPEFFECT swap =
      (con.d3dCaps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_COPY;
  con.bPow2 = (con.d3dCaps.TextureCaps & D3DPTEXTURECAPS_POW2) ? 1 : 0;
  con.bSquare = (con.d3dCaps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? 1 : 0;
  con.bDynamic = (con.d3dCaps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) ? 1 : 0;

  // At 16 bpp, full screen uses R5G6B5 and a window uses A1R5G5B5; textures are A1R5G5B5 either
  // way. At 32 bpp g_pfBackBuffer is not set.
  if (g_nBpp == 16) {
    if (g_nWindowMode != 1) {
      con.fmtBackBuffer = D3DFMT_R5G6B5;
      SetPixelFormat(g_pfBackBuffer, 11, 5, 0, 16, 31, 63, 31, 0);
    } else {
      con.fmtBackBuffer = D3DFMT_A1R5G5B5;
      SetPixelFormat(g_pfBackBuffer, 10, 5, 0, 15, 31, 31, 31, 1);
    }
    con.fmtTexture = D3DFMT_A1R5G5B5;
    SetPixelFormat(g_pfSurface, 10, 5, 0, 15, 31, 31, 31, 1);
  } else if (g_nBpp == 32) {
    con.fmtBackBuffer = D3DFMT_X8R8G8B8;
    con.fmtTexture = D3DFMT_A8R8G8B8;
    SetPixelFormat(g_pfSurface, 16, 8, 0, 24, 255, 255, 255, 255);
  } else {
    // Only 16 and 32 bpp are supported.
    return false;
  }

  pp.BackBufferFormat = con.fmtBackBuffer;
  pp.BackBufferCount = 1;
  pp.MultiSampleType = D3DMULTISAMPLE_NONE;
  pp.MultiSampleQuality = 0;
  pp.SwapEffect = swap;
  pp.hDeviceWindow = nullptr;
  pp.EnableAutoDepthStencil = FALSE;
  // A lockable back buffer lets the pixel paths write to it directly.
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;

  // CreateDevice may rewrite the parameters it is given, so each attempt starts from a fresh copy.
  D3DPRESENT_PARAMETERS tryPp = pp;
  // Hardware vertex processing is tried first, software vertex processing second.
  HRESULT hr = lpD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, g_hDDWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                   &tryPp, &lpDevice);
  if (SUCCEEDED(hr)) {
    ReportLogBoth("Device HAL-HARD");
  } else {
    tryPp = pp;
    hr = lpD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, g_hDDWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &tryPp,
                             &lpDevice);
    if (SUCCEEDED(hr)) ReportLogBoth("Device HAL-SOFT");
  }
  if (FAILED(hr)) {
    lpDevice = nullptr;
    ErrorLog("CreateDevice Err");
    return false;
  }
  switch (con.fmtBackBuffer) {
    case D3DFMT_X8R8G8B8:
      ReportLogBoth("X8R8G8B8");
      break;
    case D3DFMT_R5G6B5:
      ReportLogBoth("R5G6B5");
      break;
    default:
      ReportLogBoth("A1R5G5B5");
      break;
  }
  // The parameters the device was actually made with are kept.
  con.d3dpp = tryPp;
  con.fmtDevice = con.fmtBackBuffer;

  // Device states and the default blit colour and operations are set before any surface is drawn.
  DDSetDeviceStates();
  DDResetBltColor();
  DDResetColorOp();
  DDResetAlphaOp();

  // BackBuffer: the device's back buffer.
  if (!BackBuffer.lpDT) BackBuffer.lpDT = new DTDATA{};
  // The back buffer's texture size equals the screen size.
  BackBuffer.nWidth = BackBuffer.nTexWidth = g_nScreenWidth;
  BackBuffer.nHeight = BackBuffer.nTexHeight = g_nScreenHeight;
  BackBuffer.nMemory = 0;
  DDCopyText(BackBuffer.szName, "BackBuffer");
  DTDATA& bb = *BackBuffer.lpDT;
  bb.MemType = DTMEMORYTYPE_VIDEO_RT;
  bb.lpTexture = nullptr;
  bb.bColorKey = 0;
  bb.bRenderTarget = 1;
  bb.nId = 0;
  // 112 bytes hold the four 28-byte vertices of one quad.
  hr = lpDevice->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, kQuadFvf, D3DPOOL_MANAGED, &bb.lpVB, nullptr);
  if (FAILED(hr)) {
    ReportLogBothF("Back CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
    return false;
  }
  lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb.lpSurface);
  if (bb.lpSurface) bb.lpSurface->GetDesc(&bb.Desc);
  // Later surfaces get ids from 1; BackBuffer has id 0.
  con.nSurfaceId = 1;

  if (!VirBackBuffer.lpDT) VirBackBuffer.lpDT = new DTDATA{};
  // The new context has bVirBack 0, so nothing is copied. The current target becomes
  // VirBackBuffer, which is set on the device only once created.
  DDSetDirectBackBuffer(0);
  con.bCopyBack = 0;
  DDCreateSurface(&VirBackBuffer, g_nScreenWidth, g_nScreenHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
  DDCopyText(VirBackBuffer.szName, "VirBackBuffer");
  DDCreateSurface(&WorkSD, g_nScreenWidth, g_nScreenHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
  DDCopyText(WorkSD.szName, "WorkSD");

  // Only full screen hides the cursor.
  if (g_nWindowMode == 0) DDHideCursor();
  return true;
}

void SetUsedSizes(int width, int height) {
  // FadeSD gets memory flag 1 and the others 0.
  PrimarySD.nWidth = BackBuffer.nWidth = FadeSD.nWidth = width;
  PrimarySD.nHeight = BackBuffer.nHeight = FadeSD.nHeight = height;
  PrimarySD.nMemory = 0;
  BackBuffer.nMemory = 0;
  FadeSD.nMemory = 1;
}

int CreateDirectDraw() {
  void* dd = nullptr;
  if (FAILED(DirectDrawCreateEx(nullptr, &dd, IID_IDirectDraw7, nullptr))) {
    ReportLogBoth("DirectDrawCreateEx Err");
    return kCreateExErr;
  }
  lpDD = static_cast<IDirectDraw7*>(dd);
  return kInitOk;
}

int CreatePrimary(DDSURFACEDESC2& desc) {
  // The record's DirectDraw data must exist before the surface pointer is written into it.
  DDEnsureSurfaceData(&PrimarySD);
  if (FAILED(lpDD->CreateSurface(&desc, &PrimarySD.lpDDS->lpSurface, nullptr))) {
    PrimarySD.lpDDS->lpSurface = nullptr;
    ReportLogBoth("Primary CreateSurface Err");
    return kCreateSurfaceErr;
  }
  return kInitOk;
}

int SetUpFullScreen() {
  SetUsedSizes(g_nScreenWidth, g_nScreenHeight);
  int code = CreateDirectDraw();
  if (code != kInitOk) return code;
  if (FAILED(lpDD->SetCooperativeLevel(g_hDDWnd, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE))) {
    ReportLogBoth("SetCooperativeLevel Err");
    return kSetCoopLevelErr;
  }
  // A refresh rate of 0 is the default rate. A refused explicit rate is retried with 0.
  const DWORD rate = g_bUseRefreshRate ? static_cast<DWORD>(g_nRefreshRate) : 0;
  HRESULT hr = lpDD->SetDisplayMode(static_cast<DWORD>(g_nScreenWidth), static_cast<DWORD>(g_nScreenHeight),
                                    static_cast<DWORD>(g_nBpp), rate, 0);
  if (FAILED(hr) && rate != 0)
    hr = lpDD->SetDisplayMode(static_cast<DWORD>(g_nScreenWidth), static_cast<DWORD>(g_nScreenHeight),
                              static_cast<DWORD>(g_nBpp), 0, 0);
  if (FAILED(hr)) {
    ReportLogBoth("SetDisplayMode Err");
    return kSetDisplayModeErr;
  }
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  // The flip chain has one back buffer for g_nBackBufferSel 1, and two otherwise.
  desc.dwBackBufferCount = g_nBackBufferSel == 1 ? 1 : 2;
  code = CreatePrimary(desc);
  if (code != kInitOk) return code;
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  DDEnsureSurfaceData(&BackBuffer);
  if (FAILED(PrimarySD.lpDDS->lpSurface->GetAttachedSurface(&caps, &BackBuffer.lpDDS->lpSurface))) {
    BackBuffer.lpDDS->lpSurface = nullptr;
    ReportLogBoth("GetAttachedSurface Err");
    return kGetAttachedSurfaceErr;
  }
  if (!DDCreateSurface(&FadeSD, g_nScreenWidth, g_nScreenHeight, 0, 1, 0, 0, 0)) return kCreateSurfaceErr;
  PALETTEENTRY entries[256];
  // The 8-bit palette is made in every case, but attached to the primary only at 8 bpp. At higher
  // depths the colour masks are read instead.
  for (int i = 0; i < 256; ++i)
    entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, PC_RESERVED};
  entries[0].peBlue = 255;
  if (FAILED(lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &lpDDPalette, nullptr))) {
    lpDDPalette = nullptr;
    ReportLogBoth("CreatePalette Err");
    return kCreatePaletteErr;
  }
  if (g_nBpp > 8) {
    DDGetPixelBits();
  } else if (FAILED(PrimarySD.lpDDS->lpSurface->SetPalette(lpDDPalette))) {
    ReportLogBoth("SetPalette Err");
    return kSetPaletteErr;
  }
  DDHideCursor();
  return kInitOk;
}

int SetUpWindow() {
  // The client area of the window in screen coordinates.  Without a window
  // (the layer drawing for itself, as the tools and tests do) it is the
  // logical 640 x 480 screen at the origin.
  RECT rc{0, 0, 640, 480};
  if (g_hDDWnd && GetClientRect(g_hDDWnd, &rc)) {
    POINT topLeft{0, 0};
    ClientToScreen(g_hDDWnd, &topLeft);
    OffsetRect(&rc, topLeft.x, topLeft.y);
  }
  g_rcClient = rc;
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  SetUsedSizes(width, height);
  DEVMODEA settings{};
  settings.dmSize = sizeof(settings);
  // If the desktop settings cannot be read, 32 bpp is assumed.
  g_nDesktopBpp = EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &settings)
                      ? static_cast<int>(settings.dmBitsPerPel)
                      : 32;
  int code = CreateDirectDraw();
  if (code != kInitOk) return code;
  if (FAILED(lpDD->SetCooperativeLevel(g_hDDWnd, DDSCL_NORMAL))) {
    ReportLogBoth("SetCooperativeLevel Err");
    return kSetCoopLevelErr;
  }
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  code = CreatePrimary(desc);
  if (code != kInitOk) return code;
  if (!DDCreateSurface(&BackBuffer, width, height, 0, 0, 0, 0, 0)) return kCreateSurfaceErr;
  if (!DDCreateSurface(&FadeSD, width, height, 0, 1, 0, 0, 0)) return kCreateSurfaceErr;
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) {
    // Entries 0-9 and 246-255 are marked PC_EXPLICIT; the rest are PC_RESERVED.
    if (i < 10 || i >= 246)
      entries[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, PC_EXPLICIT};
    else
      entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, PC_RESERVED};
  }
  if (FAILED(lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &lpDDPalette, nullptr))) {
    lpDDPalette = nullptr;
    ReportLogBoth("CreatePalette Err");
    return kCreatePaletteErr;
  }
  // The desktop depth, not g_nBpp, decides whether the palette is attached, since the window
  // shares the desktop mode.
  if (g_nDesktopBpp > 8) {
    DDGetPixelBits();
  } else if (FAILED(PrimarySD.lpDDS->lpSurface->SetPalette(lpDDPalette))) {
    ReportLogBoth("SetPalette Err");
    return kSetPaletteErr;
  }
  // The clipper tied to the window keeps blits to the primary within the window's visible area.
  if (FAILED(lpDD->CreateClipper(0, &lpDDClipper, nullptr))) {
    lpDDClipper = nullptr;
    ReportLogBoth("CreateClipper Err");
    return kClipperErr;
  }
  if (FAILED(lpDDClipper->SetHWnd(0, g_hDDWnd))) {
    ReportLogBoth("SetHWnd Err");
    return kSetHWndErr;
  }
  if (FAILED(PrimarySD.lpDDS->lpSurface->SetClipper(lpDDClipper))) {
    ReportLogBoth("SetClipper Err");
    return kSetClipperErr;
  }
  DDShowCursor();
  return kInitOk;
}

void ReleaseTable() {
  if (!g_lpSurfaceTable) return;
  // Each record of the caller's table is released.
  for (int i = 0; i < g_nSurfaceCount; ++i) DDReleaseSurface(&g_lpSurfaceTable[i]);
}

}  // namespace

int DDQueryDDIVersion() { return GetDisplayDriverDDILevel(); }

void DDHideCursor() {
  // ShowCursor keeps a display counter; the loop runs until it is below 0, whatever it was before.
  while (ShowCursor(FALSE) >= 0) {
  }
}

void DDShowCursor() {
  while (ShowCursor(TRUE) < 0) {
  }
}

void DDQuitGame() {
  // Drawing stops at once. The window is asked to close if it exists; otherwise the program is
  // asked to close.
  g_bErrorStop = true;
  if (g_hDDWnd && IsWindow(g_hDDWnd))
    PostMessageA(g_hDDWnd, WM_CLOSE, 0, 0);
  else
    RequestProgramClose(CloseReason::Fatal);
}

bool DDCheckInitResult(int code) {
  const char* text = nullptr;
  // Success and any unknown code return true without logging.
  switch (code) {
    case kCreateExErr: text = "CREATEEX_ERR"; break;
    case kSetCoopLevelErr: text = "SETCOOPLEVEL_ERR"; break;
    case kSetDisplayModeErr: text = "SETDISPLAYMODE_ERR"; break;
    case kCreateSurfaceErr: text = "CREATESURFACE_ERR"; break;
    case kGetAttachedSurfaceErr: text = "GETATTACHEDSURFACE_ERR"; break;
    case kCreatePaletteErr: text = "CREATEPALETTE_ERR"; break;
    case kSetPaletteErr: text = "SETPALETTE_ERR"; break;
    case kClipperErr: text = "CLIPPER_ERR"; break;
    case kSetHWndErr: text = "SETHWND_ERR"; break;
    case kSetClipperErr: text = "SETCLIPPER_ERR"; break;
    default: return true;
  }
  ErrorLog(text);
  return false;
}

bool DDInit(int useD3D, HWND window, int width, int height, int bpp, int vsync, int windowMode, int backBufferSel,
            int refreshRate, int useRefreshRate, DDSURFACEDATA* surfaceTable, SURFACEDESC* surfaceDesc, int count) {
  g_bUseD3D = useD3D;
  g_hDDWnd = window;
  g_nScreenWidth = width;
  g_nScreenHeight = height;
  g_nBpp = bpp;
  g_bVSync = vsync;
  g_nWindowMode = windowMode;
  g_nBackBufferSel = backBufferSel;
  g_nRefreshRate = refreshRate;
  g_bUseRefreshRate = useRefreshRate;
  g_lpSurfaceTable = surfaceTable;
  g_lpSurfaceDesc = surfaceDesc;
  g_nSurfaceCount = count;
  g_nBytePerPixel = g_nBpp / 8;
  ReportLogBothF("VSync : %d", vsync);

  // The Direct3D path keeps no DirectDraw context, and it ignores g_bDDInitOnce.
  if (useD3D == 1) {
    if (!SetUpDirect3D()) return false;
    // The frame pacing of presentations without VSync runs while a Direct3D
    // context exists.
    SetPaceFrameHooks([] { return lpDTCon != nullptr; }, nullptr);
  } else {
    if (windowMode == 0) {
      if (g_bDDInitOnce) DDEnd();
      delete lpDDCon;
      lpDDCon = new DDCON{};
      // Full screen makes the window a topmost popup before DirectDraw takes it over.
      if (window) {
        SetWindowLongPtrA(window, GWL_EXSTYLE, WS_EX_TOPMOST);
        SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP));
      }
      if (!DDCheckInitResult(SetUpFullScreen())) return false;
    } else if (windowMode == 1) {
      // Switching to a window first restores any display mode changed by an earlier full-screen
      // set-up.
      if (lpDD) lpDD->RestoreDisplayMode();
      if (g_bDDInitOnce) DDEnd();
      delete lpDDCon;
      lpDDCon = new DDCON{};
      if (!DDCheckInitResult(SetUpWindow())) return false;
    } else {
      delete lpDDCon;
      lpDDCon = new DDCON{};
    }
  }
  g_bDDReady = 1;
  g_bDDInitOnce = 1;
  return true;
}

void DDEnd() {
  // Queued batch entries are dropped before any surface is released.
  DDDropBatches();
  if (lpDD) {
    ReleaseTable();
    if (lpDDClipper) {
      lpDDClipper->Release();
      lpDDClipper = nullptr;
    }
    if (lpDDPalette) {
      lpDDPalette->Release();
      lpDDPalette = nullptr;
    }
    DDReleaseSurface(&BackBuffer);
    DDReleaseSurface(&PrimarySD);
    DDReleaseSurface(&FadeSD);
    // A reference count above zero after the last release means DirectDraw objects were not
    // released, and a message box reports it.
    if (lpDD->Release() > 0) MessageBoxA(nullptr, "解放漏れがあります", "DirectDraw", MB_ICONERROR);
    lpDD = nullptr;
  }
  if (lpD3D) {
    // In Direct3D mode the surfaces are released before the device, and the device before the
    // Direct3D object.
    ReleaseTable();
    DDReleaseSurface(&WorkSD);
    DDReleaseSurface(&VirBackBuffer);
    DDReleaseSurface(&BackBuffer);
    if (lpDevice) {
      lpDevice->Release();
      lpDevice = nullptr;
    }
    lpD3D->Release();
    lpD3D = nullptr;
  }
  // A context made by a set-up that failed early is freed too, so that a
  // second set-up starts clean and later calls take the DirectDraw paths.
  delete lpDTCon;
  lpDTCon = nullptr;
  delete lpDDCon;
  lpDDCon = nullptr;
  g_D3DSurfaceList.clear();
  // Message boxes no longer go through the layer once it is shut down.
  g_bDDReady = 0;
}

void DDSetDeviceStates() {
  if (!lpDevice) return;
  // Pictures are drawn without culling or depth and blended by source alpha, with vertex colour as
  // diffuse. Samplers 0 and 1 wrap and use point filtering, so pixels are not smoothed.
  lpDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  lpDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  lpDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  lpDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
  for (DWORD s = 0; s < 2; ++s) {
    lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    lpDevice->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    lpDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  }
}

void DDSetBltColor(D3DCOLOR color) {
  // Without a Direct3D context these setters do nothing.
  if (lpDTCon) lpDTCon->dwBltColor = color;
}
void DDResetBltColor() { DDSetBltColor(0xFFFFFFFF); }
void DDSetColorOp(D3DTEXTUREOP op) {
  if (lpDTCon) lpDTCon->dwColorOp = op;
}
void DDResetColorOp() { DDSetColorOp(D3DTOP_MODULATE); }
void DDSetAlphaOp(D3DTEXTUREOP op) {
  if (lpDTCon) lpDTCon->dwAlphaOp = op;
}
void DDResetAlphaOp() { DDSetAlphaOp(D3DTOP_SELECTARG1); }

void DDGetPixelBits() {
  if (!PrimarySD.lpDDS || !PrimarySD.lpDDS->lpSurface) return;
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  if (FAILED(PrimarySD.lpDDS->lpSurface->GetPixelFormat(&pf))) return;
  auto one = [&](DWORD mask, std::int32_t& shift, std::int32_t& max) {
    int s = 0;
    while (s < static_cast<int>(pf.dwRGBBitCount) && s < 32 && !(mask & (1u << s))) ++s;
    shift = s;
    max = static_cast<std::int32_t>(s < 32 ? mask >> s : 0);
  };
  one(pf.dwRBitMask, g_pfSurface.nRShift, g_pfSurface.nRMax);
  one(pf.dwGBitMask, g_pfSurface.nGShift, g_pfSurface.nGMax);
  one(pf.dwBBitMask, g_pfSurface.nBShift, g_pfSurface.nBMax);
}

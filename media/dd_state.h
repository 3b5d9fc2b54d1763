// The drawing layer's global state, its two contexts (Direct3D and
// DirectDraw), the fixed surfaces, set-up and shut-down.
//
// Every function of the layer takes its Direct3D path while lpDTCon is set
// (after a Direct3D set-up) and its DirectDraw path otherwise.
#pragma once

#include <list>

#include "data/cstring.h"
#include "media/surface.h"

// Pixel format of 16- and 32-bit pixels: a component of pixel p is
// (p >> shift) & maximum.
struct PIXELFORMATDATA {
  std::int32_t nRShift, nGShift, nBShift, nAShift;
  std::int32_t nRMax, nGMax, nBMax;
  std::int32_t nAlpha;
};

// The Direct3D context.
struct DTCON {
  D3DFORMAT fmtBackBuffer;
  D3DFORMAT fmtTexture;
  D3DPRESENT_PARAMETERS d3dpp;
  UINT nAdapter;
  D3DDEVTYPE DeviceType;
  D3DFORMAT fmtDevice;
  D3DCAPS9 d3dCaps;
  std::int32_t bPow2, bSquare, bDynamic;
  std::int32_t bVirBack;
  DDSURFACEDATA* lpTargetSD;
  std::int32_t bCopyBack;
  RGBTRIPLE rgbTransmit;
  RGBTRIPLE rgbTransmit_16;
  D3DCOLOR dwTransparent;
  D3DCOLOR dwTransmitColor;
  WORD wTransmit_16;
  WORD wTransmitBack_16;
  std::int32_t bInScene;
  D3DCOLOR dwBltColor;
  D3DTEXTUREOP dwColorOp;
  D3DTEXTUREOP dwAlphaOp;
  std::int32_t nSurfaceId;
  cString strTextureErr;
};

// The DirectDraw context.
struct DDCON {
  RGBTRIPLE rgbTransmit;
  RGBTRIPLE rgbTransmit_16;
};

extern std::int32_t g_bUseD3D;
extern std::int32_t g_bDDReady;
extern BYTE g_bDDInitOnce;
extern HWND g_hDDWnd;
extern std::int32_t g_nScreenWidth, g_nScreenHeight;
extern std::int32_t g_nBpp, g_nBytePerPixel;
extern std::int32_t g_nWindowMode;
extern std::int32_t g_nBackBufferSel;
extern std::int32_t g_bVSync;
extern std::int32_t g_nRefreshRate, g_bUseRefreshRate;
extern DDSURFACEDATA* g_lpSurfaceTable;
extern SURFACEDESC* g_lpSurfaceDesc;
extern std::int32_t g_nSurfaceCount;
extern DWORD g_dwTransmit;
extern RECT g_rcClient;
extern std::int32_t g_nDesktopBpp;
extern PIXELFORMATDATA g_pfSurface;
extern PIXELFORMATDATA g_pfBackBuffer;
extern PALETTEENTRY g_BasePalette[256];
extern PALETTEENTRY g_CurPalette[256];
extern BYTE g_MixTable[65536];
extern std::list<DDSURFACEDATA*> g_D3DSurfaceList;
extern std::int32_t g_bLastVirBack;

extern IDirect3D9* lpD3D;
extern IDirect3DDevice9* lpDevice;
extern DTCON* lpDTCon;
extern IDirectDraw7* lpDD;
extern IDirectDrawClipper* lpDDClipper;
extern IDirectDrawPalette* lpDDPalette;
extern DDCON* lpDDCon;

extern DDSURFACEDATA BackBuffer;
extern DDSURFACEDATA VirBackBuffer;
extern DDSURFACEDATA WorkSD;
extern DDSURFACEDATA PrimarySD;
extern DDSURFACEDATA FadeSD;

bool DDInit(int useD3D, HWND window, int width, int height, int bpp, int vsync, int windowMode, int backBufferSel,
            int refreshRate, int useRefreshRate, DDSURFACEDATA* surfaceTable, SURFACEDESC* surfaceDesc, int count);
void DDEnd();
bool DDCheckInitResult(int code);
void DDSetDeviceStates();
void DDSetBltColor(D3DCOLOR color);
void DDResetBltColor();
void DDSetColorOp(D3DTEXTUREOP op);
void DDResetColorOp();
void DDSetAlphaOp(D3DTEXTUREOP op);
void DDResetAlphaOp();
void DDGetPixelBits();

// Shows or hides the mouse cursor until its display count is hidden (below
// 0) or shown (0 or more).
void DDHideCursor();
void DDShowCursor();

// The layer's own ends of a failure that the game cannot go on from: sets
// the quit flag and has the game window closed.  DDReportOutOfMemory first
// shows "メモリが不足しています！".
void DDQuitGame();
void DDReportOutOfMemory();

// The DDI level of the display driver, as the system report tells it.
int DDQueryDDIVersion();

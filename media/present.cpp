// Presentation and device-loss recovery of the drawing layer.
#include "media/present.h"

#include <cstring>

#include "data/log.h"
#include "media/blit.h"
#include "media/dd_state.h"
#include "media/timer.h"
#include "media/transmit.h"
#include "platform/thread/clock.h"

namespace {

// Hooks installed through DDSetFontDeviceHooks. They stay null until then, and every call site
// tests for null, so a missing hook is simply skipped.
void (*g_fontLost)() = nullptr;
void (*g_fontRestore)() = nullptr;
void (*g_showWindow)(HWND, int) = nullptr;

void ShowGameWindow(int command) {
  if (g_showWindow) g_showWindow(g_hDDWnd, command);
}

void RestoreFonts() {
  if (g_fontRestore) g_fontRestore();
}

template <typename T>
void ReleaseAndNull(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// A record counts as loaded from a file only when its name is non-empty and is not "E".
// CreateSurfaceD3D gives the name "E" to surfaces it makes empty.
bool HasFile(const DDSURFACEDATA* sd) { return sd->szFile[0] != 0 && std::strcmp(sd->szFile, "E") != 0; }

}  // namespace

void DDSetFontDeviceHooks(void (*onLostDevice)(), void (*restore)()) {
  g_fontLost = onLostDevice;
  g_fontRestore = restore;
}

void DDSetShowWindowHook(void (*show)(HWND, int)) { g_showWindow = show; }

// The virtual back buffer is copied into BackBuffer before the scene ends, so the presented frame
// holds what was drawn there. g_bLastVirBack keeps this frame's setting.
int DDFlip(UINT rate, BOOL show, Font* font) {
  if (!lpDTCon || !lpDevice) return 1;
  if (lpDTCon->bVirBack) DDCopySurface(&BackBuffer, &VirBackBuffer);
  g_bLastVirBack = lpDTCon->bVirBack;
  // Without VSync, PaceFrame is polled with 1 ms sleeps until it reports that the frame may go.
  if (!g_bVSync) {
    while (!PaceFrame(rate, show, font)) Sleep(1);
  }
  DDEndScene();
  const HRESULT hr = lpDevice->Present(nullptr, nullptr, nullptr, nullptr);
  // Only D3DERR_DEVICELOST gives 0; any other failing Present still returns 1. In full screen
  // (window mode 0) the window is minimised without being activated, and DDRestoreSurface shows it
  // again.
  if (hr == D3DERR_DEVICELOST) {
    if (g_nWindowMode == 0) ShowGameWindow(kSwShowMinNoActive);
    return 0;
  }
  return 1;
}

// The order matters: drop every default-pool object, then the fonts' device objects and the
// back-buffer surface, then Reset. After that the states, the back buffer, the surfaces, the
// render target and the fonts are made again, in that order.
int DDRestoreSurface() {
  ErrorLog("Restore In");
  if (!lpDTCon || !lpDevice) {
    ErrorLog("DDではDDRestoreSurfaceは未対応");
    return 1;
  }
  for (DDSURFACEDATA* sd : g_D3DSurfaceList) {
    // Records in system memory keep their texture across a reset. All others drop their texture
    // and surface level here, before the device is reset.
    if (!sd->lpDT || sd->lpDT->MemType == DTMEMORYTYPE_SYSTEM) continue;
    ReleaseAndNull(sd->lpDT->lpTexture);
    ReleaseAndNull(sd->lpDT->lpSurface);
  }
  if (g_fontLost) g_fontLost();
  if (BackBuffer.lpDT) ReleaseAndNull(BackBuffer.lpDT->lpSurface);
  // The device keeps its own references to the target and the stream until
  // they are replaced; a reset clears them.
  if (lpDevice->TestCooperativeLevel() != D3DERR_DEVICENOTRESET) {
    ErrorLog("復旧失敗…リセット可能な状態ではありません…");
    return 0;
  }
  // Cleared before Reset, so the layer does not treat a scene begun before the loss as still open.
  lpDTCon->bInScene = 0;
  if (FAILED(lpDevice->Reset(&lpDTCon->d3dpp))) return 0;
  // Reset returns the device's render and stage states to their defaults, so the layer's own
  // states are applied again.
  DDSetDeviceStates();
  if (BackBuffer.lpDT) {
    lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &BackBuffer.lpDT->lpSurface);
    if (BackBuffer.lpDT->lpSurface) BackBuffer.lpDT->lpSurface->GetDesc(&BackBuffer.lpDT->Desc);
  }
  for (DDSURFACEDATA* sd : g_D3DSurfaceList) {
    if (!sd->lpDT) continue;
    DTDATA& dt = *sd->lpDT;
    // File surfaces are rebuilt with restore = 1, which keeps their id, vertex buffer and list
    // entry. The name is passed from a local copy, not from the record being rebuilt.
    if (HasFile(sd)) {
      char file[sizeof(sd->szFile)];
      std::memcpy(file, sd->szFile, sizeof(file));
      const int r = DDCreateSurfaceFromFile(sd, file, dt.bColorKey, g_nBpp, sd->nMemory, dt.MemType,
                                            sd->lpAlias ? 1 : 0, 0, sd->nMirrorW, sd->nMirrorH, 1);
      if (r != 0) ErrorLog("Err");
    } else {
      if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt.bColorKey, sd->nMemory, dt.MemType, sd->lpAlias ? 1 : 0,
                           1))
        ErrorLog("Err");
      // Empty surfaces come back with new contents; bLost tells their owner to draw them again.
      sd->bLost = 1;
    }
  }
  // The render target the layer draws to by default is set again.
  if (lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
  RestoreFonts();
  if (g_nWindowMode == 0) ShowGameWindow(kSwShowNormal);
  ErrorLog("Restore Out");
  return 1;
}

bool DDRestore() {
  if (lpDTCon) {
    ErrorLog("D3DではDDRestoreは未対応");
    return true;
  }
  // Nothing is restored unless the primary surface reports itself lost; otherwise the call returns
  // true at once.
  IDirectDrawSurface7* primary = PrimarySD.lpDDS ? PrimarySD.lpDDS->lpSurface : nullptr;
  if (!primary || primary->IsLost() != DDERR_SURFACELOST) return true;
  primary->Restore();
  if (BackBuffer.lpDDS && BackBuffer.lpDDS->lpSurface && BackBuffer.lpDDS->lpSurface->IsLost() == DDERR_SURFACELOST)
    BackBuffer.lpDDS->lpSurface->Restore();
  for (int i = 0; g_lpSurfaceTable && i < g_nSurfaceCount; ++i) {
    DDSURFACEDATA& sd = g_lpSurfaceTable[i];
    if (!sd.lpDDS || !sd.lpDDS->lpSurface || sd.lpDDS->lpSurface->IsLost() != DDERR_SURFACELOST) continue;
    sd.lpDDS->lpSurface->Restore();
    // Records with nMemory != 0 (system-memory placement) are restored but neither reloaded nor
    // marked bLost.
    if (sd.nMemory != 0) continue;
    if (HasFile(&sd))
      DDReloadSurface(&sd, g_nBpp);
    else
      sd.bLost = 1;
  }
  // At 8 bits the palette is lost with the surfaces, so the current entries are set again.
  if (g_nBpp == 8 && lpDDPalette) lpDDPalette->SetEntries(0, 0, 256, g_CurPalette);
  RestoreFonts();
  return true;
}

// Test helpers: they force the loss that DDFlip, DDRestoreSurface and DDRestore handle.
void DDSimulateDeviceLoss() {
  if (lpDTCon && lpDevice)
    lpDevice->SimulateDeviceLoss();
  else if (lpDD)
    lpDD->LoseVideoSurfaces();
}

void DDSimulateDeviceResettable() {
  if (lpDTCon && lpDevice) lpDevice->SetDeviceRecoverable();
}

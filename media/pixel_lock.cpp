// Locks of surface pixels in both back ends.
#include "media/pixel_lock.h"

#include "data/log.h"
#include "data/msgbox.h"
#include "media/blit.h"
#include "media/dd_state.h"

// DirectDraw path: the result is false for null surface data, a null descriptor, a null surface or
// a failed lock. The address goes into *pixels only for the four listed depths. At any other depth
// the call still returns true with the surface locked and *pixels unchanged, which DDPixelLock
// detects by its bits staying null.
bool DDLock(DDSURFACEDATA* sd, DDSURFACEDESC2* desc, BYTE** pixels, UINT bpp) {
  if (lpDTCon) {
    ErrorLog("D3DではDDLockは未対応");
    return true;
  }
  if (!sd || !desc || !sd->lpDDS || !sd->lpDDS->lpSurface) return false;
  // DirectDraw reads dwSize to tell which descriptor layout it was given, so it must be set before
  // Lock.
  desc->dwSize = sizeof(DDSURFACEDESC2);
  if (FAILED(sd->lpDDS->lpSurface->Lock(nullptr, desc, DDLOCK_WAIT, nullptr))) return false;
  if ((bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) && pixels) *pixels = static_cast<BYTE*>(desc->lpSurface);
  return true;
}

int DDIsFullScreenBackBuffer(const DDSURFACEDATA* sd) {
  return (sd == &BackBuffer && g_nWindowMode == 0) ? 1 : 0;
}

// Every early return leaves bits null, so Locked() reports the failure. m_lpSD keeps the resolved
// surface, so Release ends the lock on the same surface the constructor locked.
DDPixelLock::DDPixelLock(DDSURFACEDATA* sd, Use use) : m_use(use) {
  if (lpDTCon) {
    DDResolveAlias(&sd);
    DDRedirectBackBuffer(&sd);
  }
  m_lpSD = sd;
  if (!sd) return;
  nBitsPerPixel = g_nBpp;
  // Bytes per pixel come from the global depth; at 16 bits this is 2, and PitchPixels then halves
  // the byte pitch.
  nBytesPerPixel = g_nBpp / 8;
  if (lpDTCon) {
    DTDATA* dt = sd->lpDT;
    if (!dt) return;
    D3DLOCKED_RECT lock{};
    // A render target other than the back buffer is not locked itself. Its contents are first
    // copied into the system-memory surface, and that copy is locked. Release copies it back with
    // UpdateSurface.
    if (dt->bRenderTarget && sd != &BackBuffer) {
      if (!dt->lpSurface || !dt->lpSystemSurface || !lpDevice ||
          FAILED(lpDevice->GetRenderTargetData(dt->lpSurface, dt->lpSystemSurface))) {
        ErrorLogF("FAILED( lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,lpSD->lpDT->lpSystemSurface) )");
        return;
      }
      if (FAILED(dt->lpSystemSurface->LockRect(&lock, nullptr, 0))) {
        ErrorLogF("FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
        return;
      }
    } else {
      if (!dt->lpSurface) return;
      if (FAILED(dt->lpSurface->LockRect(&lock, nullptr, 0))) {
        DebugErrorBoxF("FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
        return;
      }
    }
    bits = static_cast<BYTE*>(lock.pBits);
    nPitch = lock.Pitch;
  } else {
    DDSURFACEDESC2 desc{};
    BYTE* p = nullptr;
    if (!DDLock(sd, &desc, &p, static_cast<UINT>(g_nBpp))) return;
    bits = p;
    nPitch = desc.lPitch;
    // A null address after a successful DDLock means an unsupported depth whose surface is still
    // locked.
    if (!bits) {
      // A depth the lock does not hand out: end the lock at once.
      sd->lpDDS->lpSurface->Unlock(nullptr);
    }
  }
}

void DDPixelLock::Release() {
  DDSURFACEDATA* sd = m_lpSD;
  if (!sd) return;
  // bits and m_lpSD are cleared before any unlock, so a second call, including the destructor's,
  // returns at once.
  const bool wasLocked = bits != nullptr;
  m_lpSD = nullptr;
  bits = nullptr;
  if (!wasLocked) return;
  if (lpDTCon) {
    DTDATA* dt = sd->lpDT;
    if (!dt) return;
    // The back buffer is tested before bRenderTarget, as in the constructor, because its own
    // surface was the one locked.
    if (sd == &BackBuffer) {
      if (dt->lpSurface && FAILED(dt->lpSurface->UnlockRect()))
        ErrorLogF("Back :: D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    } else if (dt->bRenderTarget) {
      if (!dt->lpSystemSurface || FAILED(dt->lpSystemSurface->UnlockRect())) {
        ErrorLogF("D3D_OK != m_lpSD->lpDT->lpSystemSurface->UnlockRect();");
        return;
      }
      // A read-only lock skips the copy back, so the device surface keeps the pixels that were
      // read.
      if (m_use == kReadOnly) return;
      if (!lpDevice || FAILED(lpDevice->UpdateSurface(dt->lpSystemSurface, nullptr, dt->lpSurface, nullptr)))
        DebugErrorBoxF(
            "FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, m_lpSD->lpDT->lpSurface, NULL)");
    } else if (dt->lpSurface && FAILED(dt->lpSurface->UnlockRect())) {
      ErrorLogF("D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    }
  } else if (sd->lpDDS && sd->lpDDS->lpSurface) {
    sd->lpDDS->lpSurface->Unlock(nullptr);
  }
}

DDPixelLock::~DDPixelLock() { Release(); }

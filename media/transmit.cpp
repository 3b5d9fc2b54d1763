// The transparent colour of the drawing layer.
#include "media/transmit.h"

#include <cstring>

#include "data/log.h"
#include "data/msgbox.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"
#include "platform/gfx/bmp.h"

// Loads the file into a system-memory surface at the current depth and takes the first pixel of
// the locked memory as the transparent colour. Returns 0 when the load, the lock or the 16-bit
// bitmap reread fails, and 1 otherwise.
int DDSetTransmit(const char* file) {
  // A null name becomes an empty string, so the load and the error log still receive a valid
  // string.
  if (!file) file = "";
  DDSURFACEDATA tmp{};
  const int r = DDCreateSurfaceFromFile(&tmp, file, 0, g_nBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0);
  if (!DDCheckLoadResult(r)) {
    ErrorLogF("%s 作成失敗！", file);
    DDReleaseSurface(&tmp);
    return 0;
  }
  int result = 1;
  {
    DDPixelLock lock(&tmp);
    if (!lock.Locked()) {
      ErrorLog("Lock 失敗！");
      result = 0;
    } else if (lpDTCon) {
      // In 16 bits the file is read again as a bitmap. For an 8-bit palette file, palette entry 0
      // becomes rgbTransmit_16.
      if (g_nBpp == 16) {
        WORD p;
        std::memcpy(&p, lock.bits, 2);
        g_dwTransmit = p;
        DibImage img;
        if (!LoadBmpFile(file, img)) {
          result = 0;
        } else {
          if (img.bitsPerPixel == 8 && !img.colors.empty()) {
            const RGBQUAD& q = img.colors[0];
            lpDTCon->rgbTransmit_16 = RGBTRIPLE{q.rgbBlue, q.rgbGreen, q.rgbRed};
          }
          // The channels passed are the unscaled field values of the 16-bit pixel, at most nRMax,
          // nGMax and nBMax, not values scaled to 255.
          DDSetTransmit(static_cast<BYTE>((p >> g_pfSurface.nRShift) & g_pfSurface.nRMax),
                        static_cast<BYTE>((p >> g_pfSurface.nGShift) & g_pfSurface.nGMax),
                        static_cast<BYTE>((p >> g_pfSurface.nBShift) & g_pfSurface.nBMax));
          ErrorLogF("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
        }
      } else if (g_nBpp == 32) {
        DWORD p;
        std::memcpy(&p, lock.bits, 4);
        // The 32-bit pixel is read little-endian: bits 16 to 23 are red, 8 to 15 green, 0 to 7
        // blue.
        DDSetTransmit(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
      }
    } else {
      // Without lpDTCon only the raw pixel is kept. At depths not listed, g_dwTransmit is left as
      // it was and the result stays 1.
      switch (g_nBpp) {
        case 8:
          g_dwTransmit = lock.bits[0];
          break;
        case 16: {
          WORD p;
          std::memcpy(&p, lock.bits, 2);
          g_dwTransmit = p;
          break;
        }
        case 24:
          // The three bytes are joined little-endian, so the first byte becomes the low byte.
          g_dwTransmit = static_cast<DWORD>(lock.bits[0] | (lock.bits[1] << 8) | (lock.bits[2] << 16));
          break;
        case 32: {
          DWORD p;
          std::memcpy(&p, lock.bits, 4);
          g_dwTransmit = p;
          if (lpDDCon) lpDDCon->rgbTransmit = RGBTRIPLE{static_cast<BYTE>(p), static_cast<BYTE>(p >> 8),
                                                        static_cast<BYTE>(p >> 16)};
          break;
        }
        default:
          break;
      }
    }
  }
  DDReleaseSurface(&tmp);
  return result;
}

void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue) {
  if (lpDTCon) {
    lpDTCon->rgbTransmit = RGBTRIPLE{cbBlue, cbGreen, cbRed};
    ErrorLogF(
        "SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,lpDTCon->rgbTransmit.rgbtBlue = %d",
        cbRed, cbGreen, cbBlue);
    lpDTCon->dwTransparent = 0;
    // The colour is packed with an opaque alpha: red 255, green 0, blue 255 gives 0xFFFF00FF.
    lpDTCon->dwTransmitColor = 0xFF000000u | (static_cast<DWORD>(cbRed) << 16) | (static_cast<DWORD>(cbGreen) << 8) | cbBlue;
    lpDTCon->wTransmit_16 = 0;
    if (g_nBpp == 32) {
      lpDTCon->wTransmitBack_16 = 0;
      // dwTransparent was just set to 0, so in 32 bits g_dwTransmit becomes 0.
      g_dwTransmit = lpDTCon->dwTransparent;
    } else if (g_nBpp == 16) {
      const PIXELFORMATDATA& pf = g_pfSurface;
      // Channels are masked to the field widths rather than scaled, plus the low bit of nAlpha in
      // the alpha field.
      lpDTCon->wTransmitBack_16 =
          static_cast<WORD>(((cbBlue & pf.nBMax) << pf.nBShift) | ((cbGreen & pf.nGMax) << pf.nGShift) |
                            ((cbRed & pf.nRMax) << pf.nRShift) | ((pf.nAlpha & 1) << pf.nAShift));
    }
    return;
  }
  if (g_nBpp == 16) {
    const PIXELFORMATDATA& pf = g_pfSurface;
    // Each channel is scaled into its field. With nRMax 31, red 255 becomes 31 and red 128 becomes
    // 3968 / 255 = 15.
    const DWORD r = static_cast<DWORD>(cbRed * pf.nRMax / 255), g = static_cast<DWORD>(cbGreen * pf.nGMax / 255);
    const DWORD b = static_cast<DWORD>(cbBlue * pf.nBMax / 255);
    g_dwTransmit = ((b << pf.nBShift) | (g << pf.nGShift) | (r << pf.nRShift)) & 0xFFFF;
    ErrorLog("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
    // This converts a field back to 0 to 255 for the debug box, so 15 of 31 shows as 123. A zero
    // max yields 0 rather than dividing by zero.
    auto back = [](DWORD v, int shift, int max) { return max > 0 ? static_cast<int>(((v >> shift) & max) * 255 / max) : 0; };
    DebugErrorBoxF("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(g_dwTransmit), cbRed, cbGreen, cbBlue,
                   back(g_dwTransmit, pf.nRShift, pf.nRMax), back(g_dwTransmit, pf.nGShift, pf.nGMax),
                   back(g_dwTransmit, pf.nBShift, pf.nBMax));
  } else if (g_nBpp == 32) {
    // In 32 bits the colour is packed as 0x00RRGGBB with no alpha.
    g_dwTransmit = (static_cast<DWORD>(cbRed) << 16) | (static_cast<DWORD>(cbGreen) << 8) | cbBlue;
    if (lpDDCon) lpDDCon->rgbTransmit = RGBTRIPLE{cbBlue, cbGreen, cbRed};
  }
}

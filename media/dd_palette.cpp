// Palette numbers to pixel values, the mixing table, palettes read from
// bitmaps and palette index maps.
#include "media/dd_palette.h"

#include <cstdio>
#include <cstring>

#include "data/log.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"
#include "platform/fs/files.h"
#include "platform/gfx/bmp.h"

namespace {
// Each 8-bit component is ANDed with the surface format's component maximum rather than scaled,
// then shifted into its field. With a 5-bit maximum of 31, blue 255 packs as 31 and blue 200 as
// 200 & 31 = 8.
DWORD Pack16Masked(const PALETTEENTRY& e) {
  return ((static_cast<DWORD>(e.peBlue) & static_cast<DWORD>(g_pfSurface.nBMax)) << g_pfSurface.nBShift) |
         ((static_cast<DWORD>(e.peGreen) & static_cast<DWORD>(g_pfSurface.nGMax)) << g_pfSurface.nGShift) |
         ((static_cast<DWORD>(e.peRed) & static_cast<DWORD>(g_pfSurface.nRMax)) << g_pfSurface.nRShift);
}

// Widens a raw component field to 0-255 as field * 255 / max, rounding down. For example, field 16
// with maximum 31 gives 4080 / 31 = 131. A maximum of zero or less yields 0 instead of dividing.
int Scale255(DWORD field, int max) { return max > 0 ? static_cast<int>(field * 255 / static_cast<DWORD>(max)) : 0; }
}  // namespace

// Under Direct3D, returns an opaque ARGB value from the base palette. Under DirectDraw, returns
// the pixel value for the current depth: the number itself at 8 bpp, a packed 16-bit value at 16
// bpp, or 0x00RRGGBB at 24 or 32 bpp.
DWORD PalNumToRGB(DWORD dwPalNum) {
  if (lpDTCon) {
    if (dwPalNum > 255) {
      ErrorLogF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
      return 0;
    }
    // On the Direct3D path, only 16 and 32 bpp give a colour; other depths return 0.
    if (g_nBpp != 16 && g_nBpp != 32) return 0;
    // Palette number 0 stands for the context's transparent colour, not base entry 0.
    if (dwPalNum == 0) return lpDTCon->dwTransparent;
    const PALETTEENTRY& e = g_BasePalette[dwPalNum];
    // Alpha is forced to 0xFF, so red 255, green 128, blue 0 gives 0xFF FF80 00.
    return 0xFF000000u | (static_cast<DWORD>(e.peRed) << 16) | (static_cast<DWORD>(e.peGreen) << 8) | e.peBlue;
  }
  // At 8 bpp the pixel is the palette number, so it is returned before the range check below.
  if (g_nBpp == 8) return dwPalNum;
  // Numbers beyond the colour table have no colour.
  if (dwPalNum > 255) return 0;
  const PALETTEENTRY& e = g_BasePalette[dwPalNum];
  switch (g_nBpp) {
    case 16:
      // Only the low 16 bits are kept for a 16-bit pixel.
      return Pack16Masked(e) & 0xFFFF;
    case 24:
    case 32:
      return (static_cast<DWORD>(e.peRed) << 16) | (static_cast<DWORD>(e.peGreen) << 8) | e.peBlue;
    default:
      return 0;
  }
}

// Packs an entry exactly as PalNumToRGB does at 16 bpp. DDBuildPalIndex relies on this to match
// 16-bit pixels to entries. Under Direct3D it logs and returns 0.
WORD DDPalToRGB16(const PALETTEENTRY* entry) {
  if (lpDTCon) {
    ErrorLog("DDPalToRGB16はDirect3Dでは未対応");
    return 0;
  }
  if (!entry) return 0;
  return static_cast<WORD>(Pack16Masked(*entry));
}

// Under Direct3D it reports success without reading. Otherwise it reads up to 65536 bytes straight
// into `table`, so the caller's buffer must hold that many. It fails only on a null argument or
// when the file cannot be opened.
bool DDLoadMixTable(BYTE* table, const char* path) {
  if (lpDTCon) return true;
  if (!table || !path) return false;
  FILE* f = WinFOpen(path, "rb");
  if (!f) return false;
  const size_t n = std::fread(table, 1, 65536, f);
  (void)n;  // a shorter file fills what it holds
  std::fclose(f);
  return true;
}

void DDSetPalette_UnPal(PALETTEENTRY* palette, DDSURFACEDATA* picture) {
  if (!palette || !picture) return;
  // The pixels are read through the lock, whose pitch is counted in pixels, so `at` indexes whole
  // pixels rather than bytes.
  DDPixelLock lock(picture);
  if (!lock.Locked()) {
    ErrorLog("DDSetPalette_UnPal Lock Err");
    return;
  }
  const DDSURFACEDATA* sd = lock.m_lpSD;
  const int pitch = lock.PitchPixels();
  for (int row = 8; row < 24; ++row) {
    for (int col = 0; col < 16; ++col) {
      // Pictures smaller than the swatch give only the entries they hold.
      if (col >= sd->nWidth || row >= sd->nHeight) continue;
      // Pixel (col, row) fills entry (row - 8) * 16 + col; column 3 of row 10 gives entry 35.
      PALETTEENTRY& e = palette[(row - 8) * 16 + col];
      const size_t at = static_cast<size_t>(row) * pitch + col;
      // A 32-bit pixel is read as ARGB and its alpha goes into peFlags. Under Direct3D, fully
      // transparent pixels leave their entry as it was.
      if (g_nBpp == 32) {
        const DWORD p = reinterpret_cast<const DWORD*>(lock.bits)[at];
        const BYTE a = static_cast<BYTE>(p >> 24);
        if (lpDTCon && a == 0) continue;
        e = PALETTEENTRY{static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p), a};
      } else if (g_nBpp == 16) {
        const DWORD p = reinterpret_cast<const WORD*>(lock.bits)[at];
        const DWORD r = (p >> g_pfSurface.nRShift) & g_pfSurface.nRMax;
        const DWORD g = (p >> g_pfSurface.nGShift) & g_pfSurface.nGMax;
        const DWORD b = (p >> g_pfSurface.nBShift) & g_pfSurface.nBMax;
        if (lpDTCon) {
          if (!((p >> g_pfSurface.nAShift) & 1)) continue;
          e.peRed = static_cast<BYTE>(Scale255(r, g_pfSurface.nRMax));
          e.peGreen = static_cast<BYTE>(Scale255(g, g_pfSurface.nGMax));
          e.peBlue = static_cast<BYTE>(Scale255(b, g_pfSurface.nBMax));
        } else {
          e.peRed = static_cast<BYTE>(r);
          e.peGreen = static_cast<BYTE>(g);
          e.peBlue = static_cast<BYTE>(b);
        }
      }
    }
  }
}

// Returns true once the bitmap loads, even when the surface below cannot be created.
bool DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* file) {
  if (!palette) return false;
  DibImage img;
  if (!LoadBmpFile(file, img)) return false;
  if (img.bitsPerPixel == 8) {
    // Indices past the bitmap's colour table read as black with zero flags.
    auto color = [&](int i) {
      return static_cast<size_t>(i) < img.colors.size() ? img.colors[static_cast<size_t>(i)] : RGBQUAD{0, 0, 0, 0};
    };
    if (lpDTCon) {
      for (int i = 0; i < 256; ++i) {
        const RGBQUAD q = color(i);
        palette[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 255};
      }
    } else if (g_nBpp == 8) {
      for (int i = 0; i < 256; ++i) {
        const RGBQUAD q = color(i);
        // Entries 10 through 245 are marked PC_RESERVED, and the ten entries at each end
        // PC_EXPLICIT.
        const BYTE flags = (i >= 10 && i <= 245) ? PC_RESERVED : PC_EXPLICIT;
        palette[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, flags};
      }
    }
  }
  // This runs in 8-bit DirectDraw mode whether or not the bitmap was 8-bit. In that case the
  // caller's palette is handed over as it was passed in.
  if (g_nBpp == 8 && lpDDCon && lpDDPalette) lpDDPalette->SetEntries(0, 0, 256, palette);
  if (g_nBpp == 16 || g_nBpp == 24 || g_nBpp == 32) {
    DDSURFACEDATA tmp{};
    // The bitmap is loaded as a system-memory surface of the current depth, read through the 16 x
    // 16 swatch, and released whether or not the load succeeded.
    const int r = DDCreateSurfaceFromFile(&tmp, file, 0, g_nBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0);
    if (DDCheckLoadResult(r)) DDSetPalette_UnPal(palette, &tmp);
    DDReleaseSurface(&tmp);
  }
  return true;
}

// Builds one byte per pixel holding the index of the first base-palette entry whose colour matches
// that pixel. The map replaces and frees any earlier map of the surface. A failed lock is reported
// as out of memory.
bool DDBuildPalIndex(DDSURFACEDATA* sd) {
  if (!sd) return false;
  DDPixelLock lock(sd);
  if (!lock.Locked()) {
    lock.Release();
    DDReportOutOfMemory();
    return false;
  }
  // The map belongs to the Direct3D part when the context is set and the surface has one,
  // otherwise to the DirectDraw part. With neither part, the call fails.
  BYTE** slot = nullptr;
  if (lpDTCon && sd->lpDT)
    slot = &sd->lpDT->lpPalIndex;
  else if (sd->lpDDS)
    slot = &sd->lpDDS->lpPalIndex;
  if (!slot) return false;
  // The old map is freed first. When height or pitch is not positive, the slot stays null and the
  // call still succeeds.
  delete[] *slot;
  *slot = nullptr;
  const DDSURFACEDATA* px = lock.m_lpSD;
  const int pitch = lock.PitchPixels();
  const int height = px->nHeight, width = px->nWidth;
  if (height <= 0 || pitch <= 0) return true;
  // Bytes of pixels that match no entry stay 0.
  BYTE* map = new BYTE[static_cast<size_t>(height) * pitch]();
  *slot = map;
  // For a colour-keyed Direct3D surface, pixel value 0 maps to entry 0 without a search.
  const bool keyed = lpDTCon && sd->lpDT && sd->lpDT->bColorKey;
  for (int y = 0; y < height; ++y) {
    // The map is laid out height by pitch, so `at` = y * pitch + x addresses both the map and the
    // 16-bit pixels.
    for (int x = 0; x < width && x < pitch; ++x) {
      const size_t at = static_cast<size_t>(y) * pitch + x;
      if (g_nBpp == 16) {
        const DWORD p = reinterpret_cast<const WORD*>(lock.bits)[at];
        if (lpDTCon) {
          if (keyed && p == 0) {
            map[at] = 0;
            continue;
          }
          // Fields are widened with Scale255 before comparing. Only entries whose components equal
          // those widened values can match.
          const int r = Scale255((p >> g_pfSurface.nRShift) & g_pfSurface.nRMax, g_pfSurface.nRMax);
          const int g = Scale255((p >> g_pfSurface.nGShift) & g_pfSurface.nGMax, g_pfSurface.nGMax);
          const int b = Scale255((p >> g_pfSurface.nBShift) & g_pfSurface.nBMax, g_pfSurface.nBMax);
          for (int i = 0; i < 256; ++i)
            if (g_BasePalette[i].peRed == r && g_BasePalette[i].peGreen == g && g_BasePalette[i].peBlue == b) {
              map[at] = static_cast<BYTE>(i);
              break;
            }
        } else {
          // Matching compares packed 16-bit values, so the first entry that packs to the pixel
          // wins.
          for (int i = 0; i < 256; ++i)
            if (DDPalToRGB16(&g_BasePalette[i]) == p) {
              map[at] = static_cast<BYTE>(i);
              break;
            }
        }
      } else if (g_nBpp == 24 || g_nBpp == 32) {
        // The byte address uses the lock's byte pitch and g_nBpp / 8 bytes per pixel. Bytes sit in
        // blue, green, red order, and a 32-bit pixel's fourth byte is ignored.
        const BYTE* p = lock.bits + static_cast<size_t>(y) * lock.nPitch + static_cast<size_t>(x) * (g_nBpp / 8);
        for (int i = 0; i < 256; ++i)
          if (g_BasePalette[i].peRed == p[2] && g_BasePalette[i].peGreen == p[1] && g_BasePalette[i].peBlue == p[0]) {
            map[at] = static_cast<BYTE>(i);
            break;
          }
      }
    }
  }
  return true;
}

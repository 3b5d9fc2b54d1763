// Copies of bitmap files into DirectDraw surfaces, mirrored pictures and
// reloads of lost surfaces.
#include <cstring>

#include "data/log.h"
#include "media/blit.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "media/pixel_lock.h"
#include "media/transmit.h"
#include "platform/gfx/bmp.h"

namespace {

// Column x (or row y) of a picture read mirrored inside its unit.
int Mirrored(int x, int unit) { return unit > 0 ? (x / unit) * unit + (unit - 1 - x % unit) : x; }

// Counts set bits, giving a component's width from its mask shifted down: 0x1F gives 5, 0x3F gives
// 6.
int Bits(int max) {
  int n = 0;
  while (max > 0) {
    n += max & 1;
    max >>= 1;
  }
  return n;
}

// The offset is y * pitch + x * (bpp / 8), so bpp is expected to be a multiple of 8.
void PutPixel(BYTE* bits, LONG pitch, int bpp, int x, int y, DWORD v) {
  StorePixelBits(bits + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * (bpp / 8), bpp, v);
}

// Copies through a colour conversion to the surface's format, as a device
// context draw does: 16 bits keep the high bits of each component.  Mirror
// units mirror every whole cell; pixels outside whole cells stay as they are.
void ConvertedCopy(DDSURFACEDATA* sd, const DibImage& img, int u, int v) {
  IDirectDrawSurface7* s = sd->lpDDS ? sd->lpDDS->lpSurface : nullptr;
  if (!s) return;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  if (FAILED(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return;
  const int bpp = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
  const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
  // Position of the mask's lowest set bit: 0xF800 gives 11; an empty mask gives 0.
  auto shiftOf = [](DWORD m) {
    int sh = 0;
    while (m && !(m & 1)) {
      m >>= 1;
      ++sh;
    }
    return sh;
  };
  const int rs = shiftOf(pf.dwRBitMask), gs = shiftOf(pf.dwGBitMask), bs = shiftOf(pf.dwBBitMask);
  const int rb = Bits(static_cast<int>(pf.dwRBitMask >> rs)), gb = Bits(static_cast<int>(pf.dwGBitMask >> gs));
  const int bb = Bits(static_cast<int>(pf.dwBBitMask >> bs));
  // Trimmed to whole mirror cells: width 100 with unit 32 gives 96.
  const int w = u > 0 ? (img.width / u) * u : img.width;
  const int h = v > 0 ? (img.height / v) * v : img.height;
  const int sw = static_cast<int>(desc.dwWidth), sh = static_cast<int>(desc.dwHeight);
  BYTE* bits = static_cast<BYTE*>(desc.lpSurface);
  for (int y = 0; y < h && y < sh; ++y) {
    const int fy = Mirrored(y, v);
    for (int x = 0; x < w && x < sw; ++x) {
      const int fx = Mirrored(x, u);
      DWORD value;
      if (bpp == 8) {
        // 8-bit surfaces take palette indices; a truecolour picture writes 0 there.
        value = static_cast<DWORD>(img.bitsPerPixel <= 8 ? img.PixelIndex(fx, fy) : 0);
      } else {
        const DWORD rgb = img.PixelRGB(fx, fy);
        const DWORD r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        // Keeps each component's top bits: with a 5-bit red at shift 11, r = 0xFF gives 0x1F <<
        // 11. Surfaces of other depths take the RGB value as read.
        if (bpp == 16)
          value = ((r >> (8 - rb)) << rs) | ((g >> (8 - gb)) << gs) | ((b >> (8 - bb)) << bs);
        else
          value = rgb;
      }
      PutPixel(bits, desc.lPitch, bpp, x, y, value);
    }
  }
  s->Unlock(nullptr);
}

}  // namespace

bool CopyBitmap(DDSURFACEDATA* sd, const char* file, int bpp, int palIndex, int mirrorW, int mirrorH) {
  // With the Direct3D back end, or with no file name, nothing is copied and the result is true.
  if (lpDTCon || !file || !*file) return true;
  if (!sd) return false;
  DibImage img;
  if (!LoadBmpFile(file, img)) return false;
  const int W = img.width, H = img.height;
  const int u = mirrorW > 0 ? mirrorW : 0, v = mirrorH > 0 ? mirrorH : 0;
  if (bpp == 8) {
    DDSURFACEDESC2 desc{};
    BYTE* bits = nullptr;
    if (DDLock(sd, &desc, &bits, 8)) {
      // On a size mismatch nothing is copied, yet the surface's size, mirror units and file are
      // still updated below.
      if (static_cast<int>(desc.dwWidth) != W || static_cast<int>(desc.dwHeight) != H) {
        ErrorLogF("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", file, static_cast<int>(desc.dwWidth),
                  static_cast<int>(desc.dwHeight), W, H);
      } else if (bits) {
        const int bytesPerPixel = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
        bool done = false;
        for (int y = 0; y < H && !done; ++y) {
          const int ty = Mirrored(y, v);
          // A row whose mirrored position falls past the picture ends the whole copy; such a
          // column ends only its row.
          if (ty >= H) {
            done = true;
            break;
          }
          const BYTE* row = img.TopRow(y);
          for (int x = 0; x < W; ++x) {
            const int tx = Mirrored(x, u);
            if (tx >= W) break;
            // Palette pictures give their indices; others their bytes as they stand.
            const BYTE value = img.bitsPerPixel <= 8 ? static_cast<BYTE>(img.PixelIndex(x, y)) : row[x];
            if (bytesPerPixel >= 1) bits[static_cast<size_t>(ty) * desc.lPitch + static_cast<size_t>(tx) * bytesPerPixel] = value;
          }
        }
      }
      sd->lpDDS->lpSurface->Unlock(nullptr);
    }
  } else if (bpp == 16 && (img.bitsPerPixel == 24 || img.bitsPerPixel == 32)) {
    DDSURFACEDESC2 desc{};
    BYTE* bits = nullptr;
    if (DDLock(sd, &desc, &bits, 16)) {
      if (bits && desc.ddpfPixelFormat.dwRGBBitCount == 16) {
        // Source pixels of the transparent key colour become g_dwTransmit; without a DirectDraw
        // context the key is black.
        const RGBTRIPLE key = lpDDCon ? lpDDCon->rgbTransmit_16 : RGBTRIPLE{0, 0, 0};
        const PIXELFORMATDATA& pf = g_pfSurface;
        const int bytes = img.bitsPerPixel / 8;
        const int sw = static_cast<int>(desc.dwWidth), sh = static_cast<int>(desc.dwHeight);
        for (int y = 0; y < H; ++y) {
          const int ty = Mirrored(y, v);
          const BYTE* row = img.TopRow(y);
          for (int x = 0; x < W; ++x) {
            const int tx = Mirrored(x, u);
            if (tx >= sw || ty >= sh) continue;
            const BYTE b = row[x * bytes], g = row[x * bytes + 1], r = row[x * bytes + 2];
            DWORD out;
            if (r == key.rgbtRed && g == key.rgbtGreen && b == key.rgbtBlue) {
              out = g_dwTransmit;
            } else {
              // Scales each 8-bit component to its field's maximum: with a 5-bit field (max 31),
              // 200 gives 200 * 31 / 255 = 24.
              out = (static_cast<DWORD>(b * pf.nBMax / 255) << pf.nBShift) |
                    (static_cast<DWORD>(g * pf.nGMax / 255) << pf.nGShift) |
                    (static_cast<DWORD>(r * pf.nRMax / 255) << pf.nRShift);
              // No other colour may become the transparent value.
              if (out == g_dwTransmit) {
                // The colour is moved one step off the transparent value, downward when its blue
                // field is already at the maximum.
                const DWORD blue = (out >> pf.nBShift) & static_cast<DWORD>(pf.nBMax);
                out = blue == static_cast<DWORD>(pf.nBMax) ? out - 1 : out + 1;
              }
            }
            PutPixel(bits, desc.lPitch, 16, tx, ty, out);
          }
        }
      }
      sd->lpDDS->lpSurface->Unlock(nullptr);
    }
  } else {
    // Every other combination, such as truecolour surfaces or a palette picture going to 16 bits,
    // goes through the converted copy.
    ConvertedCopy(sd, img, u, v);
  }
  // Recording the file and mirror units lets DDReloadSurface repeat this copy after the surface is
  // lost.
  sd->nWidth = W;
  sd->nHeight = H;
  sd->nMirrorW = mirrorW;
  sd->nMirrorH = mirrorH;
  DDCopyText(sd->szFile, file);
  if (!sd->lpDDS) return true;
  // 8-bit surfaces and palIndex 0 drop the palette index table; otherwise it is rebuilt, and a
  // failure there gives false after the pixels are already copied.
  if (palIndex == 0 || bpp == 8) {
    delete[] sd->lpDDS->lpPalIndex;
    sd->lpDDS->lpPalIndex = nullptr;
  } else if (!DDBuildPalIndex(sd)) {
    return false;
  }
  return true;
}

// Direct3D only, and only for horizontal mirroring (mirrorW > 0 with mirrorH 0); every other case
// returns true at once.
bool CreateMirror(DDSURFACEDATA* sd, DDSURFACEDATA* src, int mirrorW, int mirrorH) {
  if (!lpDTCon) return true;
  if (!(mirrorW > 0 && mirrorH == 0)) return true;
  // Without both pictures there is nothing to mirror into or from.
  if (!sd || !src || !sd->lpDT || !src->lpDT || !sd->lpDT->lpTexture || !src->lpDT->lpTexture) return false;
  if (DDSetRenderTarget(0, sd)) {
    // The target is cleared to transparent first, so columns beyond the last whole cell stay
    // clear: width 100 with unit 32 mirrors three cells and leaves 4 columns empty.
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->dwTransparent, 1.0f, 0);
    if (lpDTCon->lpTargetSD) DDSetRenderTarget(0, lpDTCon->lpTargetSD);
  }
  const int u = mirrorW;
  for (int i = 0; i < src->nWidth / u; ++i)
    DDBltEx(sd, i * u, 0, u, src->nHeight, src, i * u + u, 0, -u, src->nHeight, 0);
  return true;
}

bool DDReloadSurface(DDSURFACEDATA* sd, int bpp) {
  if (lpDTCon) return true;
  if (!sd) return false;
  // The palette index table is rebuilt only when the surface had one.
  const int palIndex = (sd->lpDDS && sd->lpDDS->lpPalIndex) ? 1 : 0;
  char file[MAX_PATH];
  // The name is copied out first because CopyBitmap writes sd->szFile again while it runs.
  DDCopyText(file, sd->szFile);
  return CopyBitmap(sd, file, bpp, palIndex, sd->nMirrorW, sd->nMirrorH);
}

/*
 * Makes textures for the utility-library calls by working out a size and passing it to the
 * device's CreateTexture with one mip level. Sizes are defaulted first, then rounded up to powers
 * of two and made square when the device's texture capabilities require it. The file variant loads
 * a bitmap and writes it unscaled from the top-left corner into the new texture with full alpha.
 * It turns texels equal to a non-zero colour key into 0.
 */
#include "platform/gfx/d3dx.h"

#include <algorithm>

#include "platform/gfx/bmp.h"

namespace {
// Smallest power of two not below v, capped at 2^31 so the shift cannot overflow: 300 gives 512,
// 512 stays 512, and 0 gives 1.
UINT NextPow2(UINT v) {
  UINT p = 1;
  while (p < v && p < 0x80000000u) p <<= 1;
  return p;
}

void FitToDevice(IDirect3DDevice9* device, UINT* w, UINT* h) {
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
    *w = NextPow2(*w);
    *h = NextPow2(*h);
  }
  // Squaring comes after rounding and takes the larger side, so 300x100 on a device asking for
  // both becomes 512x512.
  if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) *w = *h = (*w > *h ? *w : *h);
}
}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture) {
  if (!device || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  // Zero and both default sentinels fall back to 256, because D3DX_DEFAULT is above
  // D3DX_DEFAULT_NONPOW2.
  if (width == 0 || width >= D3DX_DEFAULT_NONPOW2) width = 256;
  if (height == 0 || height >= D3DX_DEFAULT_NONPOW2) height = 256;
  FitToDevice(device, &width, &height);
  return device->CreateTexture(width, height, 1, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice9* device, const char* file, UINT width, UINT height, UINT,
                                    DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD, DWORD, D3DCOLOR colorKey,
                                    D3DXIMAGE_INFO* info, PALETTEENTRY*, IDirect3DTexture9** texture) {
  if (!device || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  DibImage img;
  if (!LoadBmpFile(file, img)) return D3DXERR_INVALIDDATA;
  if (info) {
    *info = D3DXIMAGE_INFO{static_cast<UINT>(img.width), static_cast<UINT>(img.height), 1, 1,
                           img.bitsPerPixel <= 8 ? D3DFMT_P8 : D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_BMP};
  }
  // The defaults take the picture's own size, which FitToDevice may then enlarge.
  if (width == 0 || width >= D3DX_DEFAULT_NONPOW2) width = static_cast<UINT>(img.width);
  if (height == 0 || height >= D3DX_DEFAULT_NONPOW2) height = static_cast<UINT>(img.height);
  FitToDevice(device, &width, &height);
  if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
  IDirect3DTexture9* tex = nullptr;
  HRESULT hr = device->CreateTexture(width, height, 1, usage, format, pool, &tex, nullptr);
  if (FAILED(hr)) return hr;
  GfxPixels& px = tex->Pixels();
  // Only the overlap of texture and picture is written. A texture larger than the picture gets
  // nothing here outside it, and a smaller one crops the picture's right and bottom.
  const UINT w = std::min<UINT>(width, static_cast<UINT>(img.width));
  const UINT h = std::min<UINT>(height, static_cast<UINT>(img.height));
  for (UINT y = 0; y < h; ++y)
    for (UINT x = 0; x < w; ++x) {
      // Alpha is forced to 0xFF before the comparison, so a key only matches when it is given as
      // opaque 0xFFRRGGBB.
      D3DCOLOR c = 0xFF000000u | img.PixelRGB(static_cast<int>(x), static_cast<int>(y));
      if (colorKey != 0 && c == colorKey) c = 0;
      px.Write(x, y, c);
    }
  *texture = tex;
  return D3D_OK;
}

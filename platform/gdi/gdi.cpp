// GDI fonts, device contexts over pixel memory and text output.
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/gdi/glyphs.h"

using gdi_internal::Glyph;
using gdi_internal::GlyphMutex;
using gdi_internal::SizedFace;

namespace {

struct GdiFont {
  std::shared_ptr<SizedFace> face;
};

struct GdiDC {
  GdiPixelTarget target;
  GdiFont* font = nullptr;  // null: the default font
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  IDirectDrawSurface7* surface = nullptr;  // the locked surface of a surface DC
  PALETTEENTRY palette[256] = {};
};

GdiFont* DefaultFont() {
  static GdiFont* font = [] {
    auto* f = new GdiFont;
    f->face = SizedFace::Get("System", 16, 0, false);
    return f;
  }();
  return font;
}

int Shift(DWORD mask) {
  if (mask == 0) return 0;
  int s = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// The pixel value of a colour in the target's format.
DWORD PixelOf(const GdiPixelTarget& t, COLORREF c) {
  const DWORD r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  switch (t.bitsPerPixel) {
    case 8: {
      if (!t.palette) return 0;
      int best = 0;
      long bestDist = LONG_MAX;
      for (int i = 0; i < 256; ++i) {
        const long dr = static_cast<long>(t.palette[i].peRed) - static_cast<long>(r);
        const long dg = static_cast<long>(t.palette[i].peGreen) - static_cast<long>(g);
        const long db = static_cast<long>(t.palette[i].peBlue) - static_cast<long>(b);
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
          bestDist = d;
          best = i;
          if (d == 0) break;
        }
      }
      return static_cast<DWORD>(best);
    }
    case 16: {
      auto part = [](DWORD v, DWORD mask) {
        const DWORD max = mask >> Shift(mask);
        return ((v * max + 127) / 255) << Shift(mask);
      };
      return part(r, t.redMask) | part(g, t.greenMask) | part(b, t.blueMask);
    }
    default:
      return (r << 16) | (g << 8) | b;
  }
}

void Plot(const GdiPixelTarget& t, int x, int y, DWORD value) {
  if (x < 0 || y < 0 || x >= t.width || y >= t.height || !t.bits) return;
  BYTE* p = t.bits + static_cast<ptrdiff_t>(y) * t.pitch + static_cast<ptrdiff_t>(x) * (t.bitsPerPixel / 8);
  StorePixelBits(p, t.bitsPerPixel, value);
}

}  // namespace

HFONT CreateFontA(int height, int width, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD quality, DWORD,
                  const char* face) {
  std::lock_guard<std::mutex> lock(GlyphMutex());
  auto* f = new GdiFont;
  // Text of this layer is always crisp: smoothed edges would blend into the
  // colour key of the surfaces it is drawn on.
  (void)quality;
  f->face = SizedFace::Get(face ? face : "", height, width, false);
  return reinterpret_cast<HFONT>(f);
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  delete static_cast<GdiFont*>(object);
  return TRUE;
}

HDC GdiCreatePixelDC(const GdiPixelTarget& target) {
  auto* dc = new GdiDC;
  dc->target = target;
  return reinterpret_cast<HDC>(dc);
}

BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE;
  delete reinterpret_cast<GdiDC*>(dc);
  return TRUE;
}

HRESULT GdiGetSurfaceDC(IDirectDrawSurface7* surface, const PALETTEENTRY* palette, HDC* out) {
  if (!surface || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  const HRESULT hr = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  if (FAILED(hr)) return hr;
  auto* dc = new GdiDC;
  dc->surface = surface;
  GdiPixelTarget& t = dc->target;
  t.bits = static_cast<BYTE*>(desc.lpSurface);
  t.width = static_cast<int>(desc.dwWidth);
  t.height = static_cast<int>(desc.dwHeight);
  t.pitch = desc.lPitch;
  t.bitsPerPixel = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
  if (t.bitsPerPixel == 16) {
    t.redMask = desc.ddpfPixelFormat.dwRBitMask;
    t.greenMask = desc.ddpfPixelFormat.dwGBitMask;
    t.blueMask = desc.ddpfPixelFormat.dwBBitMask;
  }
  if (t.bitsPerPixel == 8) {
    if (palette) std::memcpy(dc->palette, palette, sizeof(dc->palette));
    t.palette = dc->palette;
  }
  *out = reinterpret_cast<HDC>(dc);
  return DD_OK;
}

HRESULT GdiReleaseSurfaceDC(IDirectDrawSurface7* surface, HDC handle) {
  auto* dc = reinterpret_cast<GdiDC*>(handle);
  if (!surface || !dc || dc->surface != surface) return DDERR_INVALIDPARAMS;
  surface->Unlock(nullptr);
  delete dc;
  return DD_OK;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  auto* dc = reinterpret_cast<GdiDC*>(handle);
  if (!dc) return nullptr;
  GdiFont* old = dc->font;
  dc->font = static_cast<GdiFont*>(object);
  return old;
}

int SetBkMode(HDC handle, int mode) {
  auto* dc = reinterpret_cast<GdiDC*>(handle);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
  auto* dc = reinterpret_cast<GdiDC*>(handle);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->bkColor;
  dc->bkColor = color & 0x00FFFFFF;
  return old;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
  auto* dc = reinterpret_cast<GdiDC*>(handle);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->textColor;
  dc->textColor = color & 0x00FFFFFF;
  return old;
}

BOOL TextOutA(HDC handle, int x, int y, const char* text, int count) {
  auto* dc = reinterpret_cast<GdiDC*>(handle);
  if (!dc || (!text && count > 0) || count < 0) return FALSE;
  std::lock_guard<std::mutex> lock(GlyphMutex());
  GdiFont* font = dc->font ? dc->font : DefaultFont();
  SizedFace& face = *font->face;
  const DWORD ink = PixelOf(dc->target, dc->textColor);
  const DWORD paper = PixelOf(dc->target, dc->bkColor);
  int pen = x;
  const int baseline = y + face.Ascent();
  for (std::uint32_t cp : gdi_internal::DecodeSjis(std::string_view(text, static_cast<size_t>(count)))) {
    const Glyph& g = face.GlyphOf(cp == '\n' || cp == '\r' ? ' ' : cp);
    if (dc->bkMode == OPAQUE)
      for (int yy = 0; yy < face.CellHeight(); ++yy)
        for (int xx = 0; xx < g.advance; ++xx) Plot(dc->target, pen + xx, y + yy, paper);
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.coverage[static_cast<size_t>(gy) * g.width + gx] >= 128)
          Plot(dc->target, pen + g.left + gx, baseline - g.top + gy, ink);
    pen += g.advance;
  }
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, const char* text, int count, SIZE* size) {
  auto* dc = reinterpret_cast<GdiDC*>(handle);
  if (!dc || !size || (!text && count > 0) || count < 0) return FALSE;
  std::lock_guard<std::mutex> lock(GlyphMutex());
  GdiFont* font = dc->font ? dc->font : DefaultFont();
  LONG w = 0;
  for (std::uint32_t cp : gdi_internal::DecodeSjis(std::string_view(text ? text : "", static_cast<size_t>(count))))
    w += font->face->GlyphOf(cp == '\n' || cp == '\r' ? ' ' : cp).advance;
  size->cx = w;
  size->cy = font->face->CellHeight();
  return TRUE;
}

// Bitmaps and DIB sections, the raster operations of BitBlt and
// StretchBlt, and bitmap files.
#include <cstring>
#include <unordered_map>

#include "platform/gdi/gdi_internal.h"
#include "platform/gfx/bmp.h"

using namespace gdi_internal;

namespace {

// Largest side and pixel count of a bitmap made here (as the bitmap reader).
bool SizeAllowed(long long w, long long h) {
  return w > 0 && h > 0 && w <= kBmpMaxSide && h <= kBmpMaxSide && w * h <= kBmpMaxPixels;
}

// A new bitmap with zeroed pixel memory; null when it cannot be made.
BitmapObj* NewBitmap(int width, int height, int bitsPerPixel, bool topDown) {
  if (!SizeAllowed(width, height)) return nullptr;
  auto* b = new BitmapObj;
  b->width = width;
  b->height = height;
  b->bitsPerPixel = bitsPerPixel;
  b->stride = ((width * bitsPerPixel + 31) / 32) * 4;
  b->topDown = topDown;
  if (bitsPerPixel == 16) {
    b->redMask = 0x7C00;
    b->greenMask = 0x03E0;
    b->blueMask = 0x001F;
  }
  b->memory.reset(new (std::nothrow) BYTE[static_cast<size_t>(b->stride) * height]());
  if (!b->memory) {
    delete b;
    return nullptr;
  }
  return b;
}

HBITMAP Handed(BitmapObj* b) { return b ? reinterpret_cast<HBITMAP>(RegisterObject(b)) : nullptr; }

// Result of a ternary raster operation on pattern, source and destination
// bits: bit (p * 4 + s * 2 + d) of the code is the result for those bits.
inline DWORD Rop3(BYTE code, DWORD p, DWORD s, DWORD d) {
  switch (code) {
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s;
    case 0xF0: return p;
    case 0x55: return ~d;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    default: break;
  }
  DWORD r = 0;
  for (int i = 0; i < 8; ++i)
    if (code & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

bool SameFormat(const GdiPixelTarget& a, const GdiPixelTarget& b) {
  if (a.bitsPerPixel != b.bitsPerPixel) return false;
  if (a.bitsPerPixel == 16) return a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask;
  if (a.bitsPerPixel == 8) {
    if (a.palette == b.palette) return true;
    if (!a.palette || !b.palette) return false;
    for (int i = 0; i < 256; ++i)
      if (a.palette[i].peRed != b.palette[i].peRed || a.palette[i].peGreen != b.palette[i].peGreen ||
          a.palette[i].peBlue != b.palette[i].peBlue)
        return false;
  }
  return true;
}

// The source pixels a blit reads, copied out first (the source may be the
// destination), converted to the destination's pixel values.
struct SourceCopy {
  RECT area{};  // in source target pixels
  std::vector<DWORD> values;
  std::vector<COLORREF> colors;  // for halftone averaging
  bool Has(int x, int y) const { return x >= area.left && x < area.right && y >= area.top && y < area.bottom; }
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y - area.top) * (area.right - area.left) + (x - area.left);
  }
};

SourceCopy CopySource(const GdiPixelTarget& src, const GdiPixelTarget& dst, RECT area, bool wantColors) {
  SourceCopy c;
  c.area = RectIntersect(RectNormalised(area), RECT{0, 0, src.width, src.height});
  if (RectEmpty(c.area) || !src.bits) {
    c.area = RECT{0, 0, 0, 0};
    return c;
  }
  const size_t n = static_cast<size_t>(c.area.right - c.area.left) * (c.area.bottom - c.area.top);
  c.values.resize(n);
  if (wantColors) c.colors.resize(n);
  const bool same = SameFormat(src, dst);
  const DWORD mask = PixelMask(dst);
  std::unordered_map<DWORD, DWORD> converted;
  size_t i = 0;
  if (same && !wantColors && src.bitsPerPixel == 32) {
    const int w = c.area.right - c.area.left;
    for (int y = c.area.top; y < c.area.bottom; ++y, i += w) {
      std::memcpy(&c.values[i], PixelAddress(src, c.area.left, y), static_cast<size_t>(w) * 4);
      for (int x = 0; x < w; ++x) c.values[i + x] &= mask;
    }
    return c;
  }
  if (same && !wantColors && src.bitsPerPixel == 8) {
    const int w = c.area.right - c.area.left;
    for (int y = c.area.top; y < c.area.bottom; ++y, i += w) {
      const BYTE* row = PixelAddress(src, c.area.left, y);
      DWORD* out = &c.values[i];
      for (int x = 0; x < w; ++x) out[x] = row[x] & mask;
    }
    return c;
  }
  // Palette pixels convert through a table.  8-bit rows copied to a 32-bit
  // target use a whole table kept per thread for the last palette seen (the
  // editor copies thousands of cells of the same sheets a frame); other
  // indexed copies fill a table with the indices met so far.
  const bool indexed = !same && src.bitsPerPixel <= 8;
  if (indexed && src.bitsPerPixel == 8 && dst.bitsPerPixel == 32 && src.palette && !wantColors) {
    struct Table {
      bool valid = false;
      PALETTEENTRY palette[256];
      DWORD values[256];
    };
    thread_local Table table;
    if (!table.valid || std::memcmp(table.palette, src.palette, sizeof table.palette) != 0) {
      std::memcpy(table.palette, src.palette, sizeof table.palette);
      for (DWORD v = 0; v < 256; ++v) table.values[v] = PixelOf(dst, ColorOfPixel(src, v));
      table.valid = true;
    }
    const int w = c.area.right - c.area.left;
    for (int y = c.area.top; y < c.area.bottom; ++y, i += w) {
      const BYTE* row = PixelAddress(src, c.area.left, y);
      DWORD* out = &c.values[i];
      for (int x = 0; x < w; ++x) out[x] = table.values[row[x]];
    }
    return c;
  }
  DWORD table[256];
  bool known[256] = {};
  for (int y = c.area.top; y < c.area.bottom; ++y)
    for (int x = c.area.left; x < c.area.right; ++x, ++i) {
      const DWORD raw = LoadPixel(src, x, y);
      if (wantColors) c.colors[i] = ColorOfPixel(src, raw);
      if (same) {
        c.values[i] = raw & mask;
        continue;
      }
      if (indexed && raw < 256) {
        if (!known[raw]) {
          table[raw] = PixelOf(dst, ColorOfPixel(src, raw));
          known[raw] = true;
        }
        c.values[i] = table[raw];
        continue;
      }
      auto it = converted.find(raw);
      if (it == converted.end()) it = converted.emplace(raw, PixelOf(dst, ColorOfPixel(src, raw))).first;
      c.values[i] = it->second;
    }
  return c;
}

// Whether the pixel memory of two targets lies apart (a copy between them
// cannot read what it has already written).
bool Apart(const GdiPixelTarget& a, const GdiPixelTarget& b) {
  auto bounds = [](const GdiPixelTarget& t, const BYTE** lo, const BYTE** hi) {
    const BYTE* first = t.bits;
    const BYTE* last = t.bits + static_cast<ptrdiff_t>(t.height - 1) * t.pitch;
    *lo = std::min(first, last);
    *hi = std::max(first, last) + std::abs(t.pitch);
  };
  const BYTE *alo, *ahi, *blo, *bhi;
  bounds(a, &alo, &ahi);
  bounds(b, &blo, &bhi);
  return ahi <= blo || bhi <= alo;
}

// Applies the operation to `len` destination pixels `to`, destination pixel
// n from source pixel from[n * step] (a value of the destination's format).
template <class Src, class Dst>
void RowOp(BYTE code, DWORD pattern, DWORD mask, const Src* from, int step, Dst* to, int len) {
  if (step > 0) {
    switch (code) {  // plain copies and the mask pair of transparent copies
      case 0xCC: for (int n = 0; n < len; ++n) to[n] = static_cast<Dst>(from[n] & mask); return;
      case 0x88: for (int n = 0; n < len; ++n) to[n] = static_cast<Dst>(to[n] & from[n] & mask); return;
      case 0xEE: for (int n = 0; n < len; ++n) to[n] = static_cast<Dst>((to[n] | from[n]) & mask); return;
      default: break;
    }
  }
  for (int n = 0; n < len; ++n) to[n] = static_cast<Dst>(Rop3(code, pattern, from[n * step] & mask, to[n]) & mask);
}

// Pixel i (0 .. |extent| - 1) of an extent that starts at `origin`: towards
// higher coordinates for a positive extent, lower ones for a negative.
inline int Along(int origin, int extent, int i) { return extent > 0 ? origin + i : origin - i; }

// The pixels of extents (w, h) from (x0, y0), as a rectangle.
inline RECT ExtentRect(int x0, int w, int y0, int h) {
  return RECT{w > 0 ? x0 : x0 + w + 1, h > 0 ? y0 : y0 + h + 1, w > 0 ? x0 + w : x0 + 1, h > 0 ? y0 + h : y0 + 1};
}

// The span of source pixels [j0, j1) that dest pixel i covers.
inline void SourceSpan(int i, int destLen, int srcLen, int* j0, int* j1) {
  *j0 = static_cast<int>(static_cast<long long>(i) * srcLen / destLen);
  *j1 = std::max(*j0 + 1, static_cast<int>(static_cast<long long>(i + 1) * srcLen / destLen));
}

BOOL Blit(HDC destHandle, int x, int y, int w, int h, HDC sourceHandle, int sx, int sy, int sw, int sh, DWORD rop) {
  Dc* dst = DcOf(destHandle);
  if (!dst) return FALSE;
  for (int* v : {&x, &y, &w, &h, &sx, &sy, &sw, &sh}) *v = Coord(*v);
  const BYTE code = static_cast<BYTE>(rop >> 16);
  const bool usesSource = (((code >> 2) ^ code) & 0x33) != 0;
  const bool usesPattern = (((code >> 4) ^ code) & 0x0F) != 0;
  Dc* src = usesSource ? DcOf(sourceHandle) : nullptr;
  if (usesSource && !src) return FALSE;
  if (w == 0 || h == 0 || (usesSource && (sw == 0 || sh == 0))) return TRUE;
  const GdiPixelTarget& t = dst->target;
  if (!t.bits) return TRUE;
  DWORD pattern = 0;
  if (usesPattern) {
    if (!dst->brush || dst->brush->style == BS_NULL) return TRUE;
    pattern = PixelOf(t, dst->brush->color);
  }
  const DWORD mask = PixelMask(t);
  const int aw = std::abs(w), ah = std::abs(h);
  const int dx0 = x + dst->originX, dy0 = y + dst->originY;
  const RECT destRect = ExtentRect(dx0, w, dy0, h);

  if (!usesSource) {
    // An operation that reads neither source nor destination (BLACKNESS,
    // WHITENESS, PATCOPY, NOTPATCOPY …) stores one value: whole spans at once.
    const bool usesDest = (((code >> 1) ^ code) & 0x55) != 0;
    if (!usesDest) {
      const DWORD value = Rop3(code, pattern, 0, 0) & mask;
      ForRows(*dst, destRect, [&](int py, int x0, int x1) { FillSpan(t, py, x0, x1, value); });
      return TRUE;
    }
    ForRows(*dst, destRect, [&](int py, int x0, int x1) {
      for (int px = x0; px < x1; ++px) StorePixel(t, px, py, Rop3(code, pattern, 0, LoadPixel(t, px, py)) & mask);
    });
    return TRUE;
  }

  const int asw = std::abs(sw), ash = std::abs(sh);
  const int sx0 = sx + src->originX, sy0 = sy + src->originY;
  const RECT srcRect = ExtentRect(sx0, sw, sy0, sh);
  const bool scaled = asw != aw || ash != ah;
  const int mode = scaled ? dst->stretchMode : COLORONCOLOR;
  // One source pixel per destination pixel: whole rows, the source walked
  // forwards or (mirrored) backwards.  `apply(a, b, py, first, qy)` does the
  // destination pixels [a, b) of row py from source pixel (first, qy) on.
  const int step = (w > 0) == (sw > 0) ? 1 : -1;
  auto unscaledRows = [&](const RECT& area, auto&& apply) {
    ForRows(*dst, destRect, [&](int py, int x0, int x1) {
      const int qy = Along(sy0, sh, h > 0 ? py - dy0 : dy0 - py);
      if (qy < area.top || qy >= area.bottom) return;
      // Source column of destination column px: c + step * px.
      const int c = Along(sx0, sw, w > 0 ? x0 - dx0 : dx0 - x0) - step * x0;
      int a = x0, b = x1;
      if (step > 0) {
        a = std::max<int>(a, area.left - c);
        b = std::min<int>(b, area.right - c);
      } else {
        a = std::max<int>(a, c - area.right + 1);
        b = std::min<int>(b, c - area.left + 1);
      }
      if (a < b) apply(a, b, py, c + step * a, qy);
    });
  };

  // Between two bitmaps of one format (the editor's sheets, its view and its
  // windows) the rows are read where they lie: nothing is copied out first.
  const GdiPixelTarget& s = src->target;
  if (!scaled && s.bits && Apart(s, t) && SameFormat(s, t) && (t.bitsPerPixel == 32 || t.bitsPerPixel == 8)) {
    const RECT area = RectIntersect(RectNormalised(srcRect), RECT{0, 0, s.width, s.height});
    if (RectEmpty(area)) return TRUE;
    unscaledRows(area, [&](int a, int b, int py, int first, int qy) {
      if (t.bitsPerPixel == 32)
        RowOp(code, pattern, mask, reinterpret_cast<const DWORD*>(PixelAddress(s, first, qy)), step,
              reinterpret_cast<DWORD*>(PixelAddress(t, a, py)), b - a);
      else
        RowOp(code, pattern, mask, PixelAddress(s, first, qy), step, PixelAddress(t, a, py), b - a);
    });
    return TRUE;
  }

  const SourceCopy copy = CopySource(s, t, srcRect, mode == HALFTONE);
  if (copy.values.empty()) return TRUE;

  if (!scaled) {
    unscaledRows(copy.area, [&](int a, int b, int py, int first, int qy) {
      const DWORD* from = &copy.values[copy.Index(first, qy)];
      if (t.bitsPerPixel == 32) {
        RowOp(code, pattern, mask, from, step, reinterpret_cast<DWORD*>(PixelAddress(t, a, py)), b - a);
        return;
      }
      if (t.bitsPerPixel == 8) {
        RowOp(code, pattern, mask, from, step, PixelAddress(t, a, py), b - a);
        return;
      }
      for (int n = 0; n < b - a; ++n)
        StorePixel(t, a + n, py, Rop3(code, pattern, from[n * step], LoadPixel(t, a + n, py)) & mask);
    });
    return TRUE;
  }

  ForRect(*dst, destRect, [&](int px, int py) {
    const int i = w > 0 ? px - dx0 : dx0 - px;
    const int k = h > 0 ? py - dy0 : dy0 - py;
    int i0, i1, k0, k1;
    SourceSpan(i, aw, asw, &i0, &i1);
    SourceSpan(k, ah, ash, &k0, &k1);
    DWORD s = 0;
    if (mode == COLORONCOLOR) {
      const int qx = Along(sx0, sw, i0), qy = Along(sy0, sh, k0);
      if (!copy.Has(qx, qy)) return;
      s = copy.values[copy.Index(qx, qy)];
    } else {
      // The pixels that shrinking folds into this one: ANDed, ORed or
      // averaged by colour.
      int n = 0;
      unsigned r = 0, g = 0, b = 0;
      s = mode == BLACKONWHITE ? ~0u : 0u;
      for (int kk = k0; kk < k1; ++kk)
        for (int ii = i0; ii < i1; ++ii) {
          const int qx = Along(sx0, sw, ii), qy = Along(sy0, sh, kk);
          if (!copy.Has(qx, qy)) continue;
          const size_t at = copy.Index(qx, qy);
          ++n;
          if (mode == BLACKONWHITE) s &= copy.values[at];
          else if (mode == WHITEONBLACK) s |= copy.values[at];
          else {
            r += GetRValue(copy.colors[at]);
            g += GetGValue(copy.colors[at]);
            b += GetBValue(copy.colors[at]);
          }
        }
      if (n == 0) return;
      if (mode == HALFTONE)
        s = PixelOf(t, RGB(static_cast<BYTE>((r + n / 2) / n), static_cast<BYTE>((g + n / 2) / n),
                           static_cast<BYTE>((b + n / 2) / n)));
    }
    StorePixel(t, px, py, Rop3(code, pattern, s, LoadPixel(t, px, py)) & mask);
  });
  return TRUE;
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  width = std::max(width, 1);
  height = std::max(height, 1);
  Dc* dc = DcOf(handle);
  int bpp = 32;
  if (dc && !(dc->memoryDC && dc->bitmap && dc->bitmap->stock)) bpp = dc->target.bitsPerPixel;
  BitmapObj* b = NewBitmap(width, height, bpp, true);
  if (!b) return nullptr;
  if (dc && bpp == 16) {
    b->redMask = dc->target.redMask;
    b->greenMask = dc->target.greenMask;
    b->blueMask = dc->target.blueMask;
  }
  if (dc && bpp == 8 && dc->target.palette) {
    for (int i = 0; i < 256; ++i)
      b->colors[i] = RGBQUAD{dc->target.palette[i].peBlue, dc->target.palette[i].peGreen, dc->target.palette[i].peRed, 0};
    b->colorCount = 256;
    b->SyncPalette();
  }
  return Handed(b);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  const int bpp = h.biBitCount;
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  const bool bitfields = h.biCompression == BI_BITFIELDS;
  if (h.biCompression != BI_RGB && !(bitfields && (bpp == 16 || bpp == 32))) return nullptr;
  const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  if (!SizeAllowed(h.biWidth, height)) return nullptr;
  BitmapObj* b = NewBitmap(h.biWidth, static_cast<int>(height), bpp, h.biHeight < 0);
  if (!b) return nullptr;
  b->dibSection = true;
  if (bitfields) {
    // The three masks follow the header where the colour table would be.
    DWORD masks[3];
    std::memcpy(masks, reinterpret_cast<const BYTE*>(info) + h.biSize, sizeof(masks));
    const bool standard32 = masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF;
    if ((bpp == 32 && !standard32) || (bpp == 16 && (!masks[0] || !masks[1] || !masks[2] || (masks[0] | masks[1] | masks[2]) > 0xFFFF))) {
      delete b;
      return nullptr;
    }
    b->redMask = masks[0];
    b->greenMask = masks[1];
    b->blueMask = masks[2];
  }
  if (bpp == 8) {
    const DWORD count = h.biClrUsed == 0 || h.biClrUsed > 256 ? 256 : h.biClrUsed;
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
    std::memcpy(b->colors, table, count * sizeof(RGBQUAD));
    b->colorCount = static_cast<int>(count);
    b->SyncPalette();
  }
  if (bits) *bits = b->memory.get();
  return Handed(b);
}

UINT SetDIBColorTable(HDC handle, UINT start, UINT count, const RGBQUAD* colors) {
  Dc* dc = DcOf(handle);
  if (!dc || !colors || !dc->bitmap || dc->bitmap->stock || dc->bitmap->bitsPerPixel != 8) return 0;
  BitmapObj& b = *dc->bitmap;
  if (start >= 256) return 0;
  const UINT n = std::min<UINT>(count, 256 - start);
  std::memcpy(&b.colors[start], colors, n * sizeof(RGBQUAD));
  b.colorCount = std::max<int>(b.colorCount, static_cast<int>(start + n));
  b.SyncPalette();
  return n;
}

UINT GetDIBColorTable(HDC handle, UINT start, UINT count, RGBQUAD* colors) {
  Dc* dc = DcOf(handle);
  if (!dc || !colors || !dc->bitmap || dc->bitmap->stock || dc->bitmap->bitsPerPixel != 8) return 0;
  if (start >= 256) return 0;
  const UINT n = std::min<UINT>(count, 256 - start);
  std::memcpy(colors, &dc->bitmap->colors[start], n * sizeof(RGBQUAD));
  return n;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  return Blit(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop) {
  return Blit(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop);
}

HBITMAP GdiBitmapFromDib(const DibImage& image, bool dibSection) {
  if (image.Empty()) return nullptr;
  const int fileBpp = image.bitsPerPixel;
  // DIB sections keep 8, 16, 24 and 32 bits; 1 and 4 bits widen to 8.
  // Other bitmaps take the 32-bit format of the screen.
  const int bpp = !dibSection ? 32 : (fileBpp < 8 ? 8 : fileBpp);
  BitmapObj* b = NewBitmap(image.width, image.height, bpp, false);
  if (!b) return nullptr;
  b->dibSection = dibSection;
  if (bpp == 8) {
    const size_t n = std::min<size_t>(image.colors.size(), 256);
    std::memcpy(b->colors, image.colors.data(), n * sizeof(RGBQUAD));
    b->colorCount = static_cast<int>(n);
    b->SyncPalette();
  }
  if (bpp == 16) {
    b->redMask = image.redMask;
    b->greenMask = image.greenMask;
    b->blueMask = image.blueMask;
  }
  const GdiPixelTarget t = b->Target();
  for (int y = 0; y < image.height; ++y) {
    if (bpp == fileBpp && b->stride == image.stride) {
      std::memcpy(PixelAddress(t, 0, y), image.TopRow(y), static_cast<size_t>(b->stride));
      continue;
    }
    for (int x = 0; x < image.width; ++x) {
      if (bpp == 8) StorePixel(t, x, y, static_cast<DWORD>(image.PixelIndex(x, y)));
      else StorePixel(t, x, y, image.PixelRGB(x, y) & 0x00FFFFFF);
    }
  }
  return Handed(b);
}

HANDLE LoadImageA(HINSTANCE, const char* name, UINT type, int width, int height, UINT flags) {
  // Bitmaps from files only: resources are loaded by the resource layer.
  if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || !name) return nullptr;
  DibImage image;
  if (!LoadBmpFile(name, image)) return nullptr;
  HBITMAP bitmap = GdiBitmapFromDib(image, (flags & LR_CREATEDIBSECTION) != 0);
  if (!bitmap || ((width <= 0 || width == image.width) && (height <= 0 || height == image.height))) return bitmap;
  // A size asked for: the picture scaled to it.
  auto* from = ObjectAs<BitmapObj>(bitmap, ObjKind::Bitmap);
  BitmapObj* to = NewBitmap(width > 0 ? width : image.width, height > 0 ? height : image.height, from->bitsPerPixel, false);
  if (!to) {
    DeleteObject(bitmap);
    return nullptr;
  }
  to->dibSection = from->dibSection;
  std::memcpy(to->colors, from->colors, sizeof(to->colors));
  to->colorCount = from->colorCount;
  to->redMask = from->redMask;
  to->greenMask = from->greenMask;
  to->blueMask = from->blueMask;
  to->SyncPalette();
  HBITMAP scaled = Handed(to);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  SelectObject(a, bitmap);
  SelectObject(b, scaled);
  SetStretchBltMode(b, COLORONCOLOR);
  StretchBlt(b, 0, 0, to->width, to->height, a, 0, 0, image.width, image.height, SRCCOPY);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(bitmap);
  return scaled;
}

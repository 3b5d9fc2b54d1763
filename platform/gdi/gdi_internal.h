// The objects behind GDI handles and the device context's state, shared by
// the GDI sources (objects and DCs, drawing, bitmaps, text).
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/glyphs.h"

namespace gdi_internal {

// ---- rectangles ----
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT RectIntersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}
inline RECT RectOffset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
// Coordinates are kept within 28 bits (the range the original GDI works
// in), so that adding a device origin or an extent never overflows.
constexpr int kCoordLimit = 1 << 27;
inline int Coord(long long v) { return static_cast<int>(std::clamp<long long>(v, -kCoordLimit, kCoordLimit)); }
inline RECT CoordRect(const RECT& r) { return RECT{Coord(r.left), Coord(r.top), Coord(r.right), Coord(r.bottom)}; }
// A rectangle with left <= right and top <= bottom.
inline RECT RectNormalised(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}
// `area` less `cut`, as up to four disjoint rectangles appended to `out`.
void RectSubtract(const RECT& area, const RECT& cut, std::vector<RECT>& out);

// ---- objects behind handles ----
enum class ObjKind { Font, Pen, Brush, Bitmap, Region };

struct GdiObject {
  explicit GdiObject(ObjKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  ObjKind kind;
  bool stock = false;          // never deleted
  int selections = 0;          // DCs that hold it selected
  bool deletePending = false;  // deleted while selected: freed when the last DC lets go
};

struct FontObj : GdiObject {
  FontObj() : GdiObject(ObjKind::Font) {}
  std::shared_ptr<SizedFace> face;
  int weight = FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false;
  int charSet = SHIFTJIS_CHARSET;
  int pitchAndFamily = 0;
};

struct PenObj : GdiObject {
  PenObj() : GdiObject(ObjKind::Pen) {}
  int style = 0;  // PS_SOLID, PS_DASH, ...
  int width = 1;
  COLORREF color = 0;
};

struct BrushObj : GdiObject {
  BrushObj() : GdiObject(ObjKind::Brush) {}
  int style = 0;  // BS_SOLID or BS_NULL
  COLORREF color = 0;
};

// A bitmap: device-dependent (made by CreateCompatibleBitmap) or a DIB
// section, both kept as pixel memory of 8, 16, 24 or 32 bits per pixel.
struct BitmapObj : GdiObject {
  BitmapObj() : GdiObject(ObjKind::Bitmap) {}
  int width = 0, height = 0, bitsPerPixel = 32, stride = 0;
  bool topDown = true;  // rows in memory from the top of the picture
  bool dibSection = false;
  DWORD redMask = 0x00FF0000, greenMask = 0x0000FF00, blueMask = 0x000000FF;
  std::unique_ptr<BYTE[]> memory;  // stride * height bytes
  RGBQUAD colors[256] = {};        // colour table of 8-bit bitmaps
  int colorCount = 0;
  PALETTEENTRY palette[256] = {};  // the same table as the pixel target reads it
  // The pixels as a DC draws into them (rows top-down, pitch negative for
  // bottom-up DIBs).
  GdiPixelTarget Target();
  void SyncPalette();  // palette from colors
};

struct RegionObj : GdiObject {
  RegionObj() : GdiObject(ObjKind::Region) {}
  std::vector<RECT> rects;  // disjoint, non-empty
};

// ---- device contexts ----
struct Dc {
  GdiPixelTarget target;
  // Logical (0, 0) is target pixel (originX, originY).
  int originX = 0, originY = 0;
  // The part of the target this DC may touch (target pixels).
  bool hasDeviceClip = false;
  RECT deviceClip{};
  // The program's clipping region (logical coordinates); none: everything.
  bool hasClip = false;
  std::vector<RECT> clip;

  FontObj* font = nullptr;
  PenObj* pen = nullptr;
  BrushObj* brush = nullptr;
  BitmapObj* bitmap = nullptr;  // memory DCs: the selected bitmap
  bool memoryDC = false;

  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  POINT position{0, 0};  // the current position of MoveToEx/LineTo
  int styleStep = 0;     // where the pen's dash pattern stands
  int stretchMode = 1;   // BLACKONWHITE

  IDirectDrawSurface7* surface = nullptr;  // the locked surface of a surface DC
  PALETTEENTRY palette[256] = {};

  // The rectangles drawing may touch, in target pixels (disjoint).
  const std::vector<RECT>& Visible();
  void ClipChanged() { m_visibleValid = false; }

 private:
  bool m_visibleValid = false;
  std::vector<RECT> m_visible;
};

// Registers a new object so that its handle is accepted; returns it.
GdiObject* RegisterObject(GdiObject* object);
// The DC behind a handle; null for handles that are no live DC.
Dc* DcOf(HDC dc);
// The object behind a handle, when it is a live object of that kind.
GdiObject* ObjectOf(HGDIOBJ handle);
template <class T>
T* ObjectAs(HGDIOBJ handle, ObjKind kind) {
  GdiObject* o = ObjectOf(handle);
  return o && o->kind == kind && !o->deletePending ? static_cast<T*>(o) : nullptr;
}
// The default font of every DC (made on first use; call it with the glyph
// lock free).
FontObj* DefaultFont();
// A brush handle's object; the values 1 to 31 stand for the system colour
// brushes (index + 1).  Null for anything else.
BrushObj* BrushOf(HBRUSH brush);

// ---- pixels ----
// The pixel value of a colour in the target's format (8 bits: the first
// palette entry that holds it exactly, else the nearest; PALETTEINDEX
// colours are the index itself).
DWORD PixelOf(const GdiPixelTarget& t, COLORREF c);
// The colour of a pixel value.
COLORREF ColorOfPixel(const GdiPixelTarget& t, DWORD value);
// The bits of a pixel value that hold colour (the rest stays 0).
DWORD PixelMask(const GdiPixelTarget& t);
inline BYTE* PixelAddress(const GdiPixelTarget& t, int x, int y) {
  return t.bits + static_cast<ptrdiff_t>(y) * t.pitch + static_cast<ptrdiff_t>(x) * (t.bitsPerPixel / 8);
}
inline DWORD LoadPixel(const GdiPixelTarget& t, int x, int y) {
  const BYTE* p = PixelAddress(t, x, y);
  switch (t.bitsPerPixel) {
    case 32: return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
                    (static_cast<DWORD>(p[3]) << 24);
    case 24: return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16);
    case 16: return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8);
    case 8: return p[0];
    default: return 0;
  }
}
inline void StorePixel(const GdiPixelTarget& t, int x, int y, DWORD v) {
  StorePixelBits(PixelAddress(t, x, y), t.bitsPerPixel, v);
}

// The bounds of what the DC may touch, in target pixels.
inline RECT VisibleBounds(Dc& dc) {
  RECT box{0, 0, 0, 0};
  bool first = true;
  for (const RECT& v : dc.Visible()) {
    box = first ? v
                : RECT{std::min(box.left, v.left), std::min(box.top, v.top), std::max(box.right, v.right),
                       std::max(box.bottom, v.bottom)};
    first = false;
  }
  return box;
}
// Calls fn(x, y) for every target pixel of the span [x0, x1) of row y that
// the DC may touch.
template <class Fn>
void ForSpan(Dc& dc, int x0, int x1, int y, Fn&& fn) {
  if (!dc.target.bits) return;
  for (const RECT& r : dc.Visible()) {
    if (y < r.top || y >= r.bottom) continue;
    const int a = std::max<int>(x0, r.left), b = std::min<int>(x1, r.right);
    for (int x = a; x < b; ++x) fn(x, y);
  }
}
// Calls fn(x, y) for every target pixel of a target rectangle that the DC
// may touch.
template <class Fn>
void ForRect(Dc& dc, const RECT& rect, Fn&& fn) {
  if (!dc.target.bits) return;
  for (const RECT& v : dc.Visible()) {
    const RECT r = RectIntersect(rect, v);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) fn(x, y);
  }
}
// Calls fn(y, x0, x1) for every row span [x0, x1) of a target rectangle
// that the DC may touch.
template <class Fn>
void ForRows(Dc& dc, const RECT& rect, Fn&& fn) {
  if (!dc.target.bits) return;
  for (const RECT& v : dc.Visible()) {
    const RECT r = RectIntersect(rect, v);
    for (int y = r.top; y < r.bottom; ++y) fn(y, static_cast<int>(r.left), static_cast<int>(r.right));
  }
}
// Stores one value into the pixels [x0, x1) of row y.
inline void FillSpan(const GdiPixelTarget& t, int y, int x0, int x1, DWORD v) {
  if (x1 <= x0) return;
  if (t.bitsPerPixel == 32) {
    auto* p = reinterpret_cast<DWORD*>(PixelAddress(t, x0, y));
    std::fill(p, p + (x1 - x0), v);
  } else if (t.bitsPerPixel == 8) {
    std::memset(PixelAddress(t, x0, y), static_cast<int>(v & 0xFF), static_cast<size_t>(x1 - x0));
  } else if ((t.bitsPerPixel == 24 && (v & 0xFFFFFF) == (v & 0xFF) * 0x010101u) ||
             (t.bitsPerPixel == 16 && (v & 0xFFFF) == (v & 0xFF) * 0x0101u)) {
    // Every byte of the pixel the same (black, white, grey): one byte fill.
    std::memset(PixelAddress(t, x0, y), static_cast<int>(v & 0xFF),
                static_cast<size_t>(x1 - x0) * static_cast<size_t>(t.bitsPerPixel / 8));
  } else {
    for (int x = x0; x < x1; ++x) StorePixel(t, x, y, v);
  }
}
// Whether the DC may touch a target pixel.
inline bool PixelVisible(Dc& dc, int x, int y) {
  if (!dc.target.bits) return false;
  for (const RECT& r : dc.Visible())
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

}  // namespace gdi_internal

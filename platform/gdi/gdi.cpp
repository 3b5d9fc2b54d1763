// GDI objects (fonts, pens, brushes, regions), device contexts, their state
// and clipping, and the system colours.
#include "platform/gdi/gdi.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/gdi/gdi_internal.h"

using namespace gdi_internal;

namespace gdi_internal {
namespace {

// Every live object and DC, so that a handle is checked before it is used.
std::mutex& RegistryMutex() {
  // Every registry access goes through this one mutex; it is not recursive, so nothing that
  // registers may run while it is held.
  static std::mutex m;
  return m;
}
std::unordered_set<const void*>& Live() {
  // The set is never deleted, so handle checks stay usable at any point of program exit.
  static auto* set = new std::unordered_set<const void*>;
  return *set;
}

template <class T>
T* Register(T* p) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Live().insert(p);
  return p;
}

// Frees an object whose deletion waited for its last DC (registry locked).
void FreeIfDone(GdiObject* o) {
  // Stock objects are never freed; any other object goes only once DeleteObject has marked it and
  // no DC holds it.
  if (o && o->deletePending && o->selections == 0 && !o->stock) {
    Live().erase(o);
    delete o;
  }
}

// Moves a DC's slot from one object to another (registry locked).
template <class T>
void Swap(T*& slot, T* next) {
  // The new object is counted before the old one is released, so swapping an object into the slot
  // that already holds it never frees it.
  T* old = slot;
  slot = next;
  if (next) ++next->selections;
  if (old) {
    --old->selections;
    FreeIfDone(old);
  }
}

// The classic light scheme.
constexpr COLORREF kSysColors[] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlighted text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(192, 192, 192),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(0, 0, 0),        // (unused)
    RGB(0, 0, 255),      // hot-tracked item
    RGB(16, 132, 208),   // active caption gradient
    RGB(181, 181, 181),  // inactive caption gradient
    RGB(0, 0, 128),      // highlighted menu item
    RGB(192, 192, 192),  // menu bar
};
// Valid system colour indexes run from 0 to kSysColorCount − 1; GetSysColor and the brushes reject
// the rest.
constexpr int kSysColorCount = static_cast<int>(sizeof(kSysColors) / sizeof(kSysColors[0]));

BrushObj* StockBrush(COLORREF color, int style = BS_SOLID) {
  auto* b = new BrushObj;
  b->color = color;
  b->style = style;
  b->stock = true;
  return Register(b);
}
PenObj* StockPen(COLORREF color, int style = PS_SOLID) {
  auto* p = new PenObj;
  p->color = color;
  p->style = style;
  p->stock = true;
  return Register(p);
}
FontObj* StockFont(const char* face, int height) {
  auto* f = new FontObj;
  {
    std::lock_guard<std::mutex> lock(GlyphMutex());
    f->face = SizedFace::Get(face, height, 0, false);
  }
  f->stock = true;
  return Register(f);
}

// The one 1 x 1 bitmap that memory DCs hold before a bitmap of the program.
BitmapObj* StockBitmap() {
  // The lambda runs once on first use, under the language's guarantee for static locals, and the
  // bitmap's one pixel starts as zero bytes.
  static BitmapObj* bitmap = [] {
    auto* b = new BitmapObj;
    b->width = b->height = 1;
    b->stride = 4;
    b->memory.reset(new BYTE[4]());
    b->stock = true;
    return Register(b);
  }();
  return bitmap;
}

GdiObject* Stock(int which) {
  // Slots for stock constants not set below stay null, and numbers above DC_PEN or below zero also
  // give null.
  static GdiObject* objects[DC_PEN + 1] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    objects[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192));
    objects[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64));
    objects[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0));
    objects[NULL_BRUSH] = StockBrush(0, BS_NULL);
    objects[WHITE_PEN] = StockPen(RGB(255, 255, 255));
    objects[BLACK_PEN] = StockPen(RGB(0, 0, 0));
    objects[NULL_PEN] = StockPen(0, PS_NULL);
    // These two share the one DefaultFont object.
    objects[SYSTEM_FONT] = DefaultFont();
    objects[DEVICE_DEFAULT_FONT] = DefaultFont();
    objects[OEM_FIXED_FONT] = objects[ANSI_FIXED_FONT] = objects[SYSTEM_FIXED_FONT] = StockFont("ＭＳ ゴシック", 16);
    // The dialog font: 9 points at 96 dots per inch.
    objects[DEFAULT_GUI_FONT] = objects[ANSI_VAR_FONT] = StockFont("ＭＳ Ｐゴシック", -12);
    // The DC brush and pen are the white brush and black pen themselves.
    objects[DC_BRUSH] = objects[WHITE_BRUSH];
    objects[DC_PEN] = objects[BLACK_PEN];
  });
  return which >= 0 && which <= DC_PEN ? objects[which] : nullptr;
}

BrushObj* SysColorBrushObj(int index) {
  static BrushObj* brushes[kSysColorCount] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < kSysColorCount; ++i) brushes[i] = StockBrush(kSysColors[i]);
  });
  return index >= 0 && index < kSysColorCount ? brushes[index] : nullptr;
}

int Shift(DWORD mask) {
  // Gives the position of the lowest set bit, for example 11 for 0xF800; a zero mask returns 0 at
  // once, since the loop would never end on it.
  if (mask == 0) return 0;
  int s = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// A rectangle of ±kHuge stands for no clipping, so intersecting and excluding can start from a
// real list.
constexpr LONG kHuge = 1 << 28;  // "everything" for clipping without a region

// The kind of region a rectangle list makes.
int KindOf(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : (rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

}  // namespace

void RectSubtract(const RECT& area, const RECT& cut, std::vector<RECT>& out) {
  // The area is split into up to four pieces that do not overlap: a full-width band above the cut,
  // strips left and right of it on its rows, and a full-width band below. Example: area
  // {0,0,10,10} minus {2,2,5,5} gives {0,0,10,2}, {0,2,2,5}, {5,2,10,5} and {0,5,10,10}.
  const RECT in = RectIntersect(area, cut);
  if (RectEmpty(area)) return;
  if (RectEmpty(in)) {
    out.push_back(area);
    return;
  }
  if (in.top > area.top) out.push_back(RECT{area.left, area.top, area.right, in.top});
  if (in.left > area.left) out.push_back(RECT{area.left, in.top, in.left, in.bottom});
  if (in.right < area.right) out.push_back(RECT{in.right, in.top, area.right, in.bottom});
  if (in.bottom < area.bottom) out.push_back(RECT{area.left, in.bottom, area.right, area.bottom});
}

GdiPixelTarget BitmapObj::Target() {
  GdiPixelTarget t;
  t.width = width;
  t.height = height;
  t.bitsPerPixel = bitsPerPixel;
  t.redMask = redMask;
  t.greenMask = greenMask;
  t.blueMask = blueMask;
  // A bottom-up bitmap keeps its last row first in memory, so bits point at that row and the pitch
  // is negative; with height 4 and stride 16 bits is memory + 48 and pitch −16, and row y is still
  // bits + y × pitch.
  if (topDown) {
    t.bits = memory.get();
    t.pitch = stride;
  } else {
    t.bits = memory.get() + static_cast<ptrdiff_t>(height - 1) * stride;
    t.pitch = -stride;
  }
  // Only 8-bit bitmaps carry a palette to the target.
  t.palette = bitsPerPixel == 8 ? palette : nullptr;
  return t;
}

// The palette's entries take the colour table's RGB values with flags of 0.
void BitmapObj::SyncPalette() {
  for (int i = 0; i < 256; ++i)
    palette[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
}

const std::vector<RECT>& Dc::Visible() {
  // The list is cached until m_visibleValid is cleared; this file calls ClipChanged after every
  // change to clip, origin, device clip or bitmap.
  if (m_visibleValid) return m_visible;
  m_visible.clear();
  RECT base{0, 0, target.width, target.height};
  if (hasDeviceClip) base = RectIntersect(base, deviceClip);
  if (!RectEmpty(base)) {
    if (!hasClip) {
      m_visible.push_back(base);
    } else {
      for (const RECT& r : clip) {
        // Clip rectangles are offset by the origin into device pixels, while the target rectangle
        // and the device clip are already in device pixels and are not offset.
        const RECT v = RectIntersect(RectOffset(r, originX, originY), base);
        if (!RectEmpty(v)) m_visible.push_back(v);
      }
    }
  }
  m_visibleValid = true;
  return m_visible;
}

GdiObject* RegisterObject(GdiObject* object) { return Register(object); }

Dc* DcOf(HDC handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  // A handle is used only while it is in the live set; a deleted or unknown pointer yields null
  // instead of being cast.
  return Live().count(handle) ? reinterpret_cast<Dc*>(handle) : nullptr;
}

GdiObject* ObjectOf(HGDIOBJ handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  return Live().count(handle) ? static_cast<GdiObject*>(handle) : nullptr;
}

FontObj* DefaultFont() {
  static FontObj* font = StockFont("System", 16);
  return font;
}

BrushObj* BrushOf(HBRUSH brush) {
  // Window classes give a system colour as the brush (index + 1).
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  // Window classes pass COLOR_WINDOW + 1 (6), which maps to index 5, the window white of the
  // table.
  if (value >= 1 && value <= static_cast<std::uintptr_t>(kSysColorCount)) return SysColorBrushObj(static_cast<int>(value) - 1);
  return ObjectAs<BrushObj>(brush, ObjKind::Brush);
}

DWORD PixelOf(const GdiPixelTarget& t, COLORREF c) {
  // On 8-bit targets a colour whose top byte is 0x01 names a palette index directly; SetBkColor
  // and SetTextColor keep that byte for this.
  if (t.bitsPerPixel == 8 && (c >> 24) == 0x01) return c & 0xFF;
  const DWORD r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  switch (t.bitsPerPixel) {
    case 8: {
      if (!t.palette) return 0;
      // The nearest entry by squared RGB distance wins, with the lowest index winning ties, and an
      // exact match ends the search.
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
      // Each channel is scaled to the width of its mask: with red mask 0xF800 (shift 11, max 31),
      // red 128 becomes (128 × 31 + 127) / 255 = 16, stored as 16 << 11.
      auto part = [](DWORD v, DWORD mask) {
        const DWORD max = mask >> Shift(mask);
        return ((v * max + 127) / 255) << Shift(mask);
      };
      return part(r, t.redMask) | part(g, t.greenMask) | part(b, t.blueMask);
    }
    default:
      // 24- and 32-bit targets take 0x00RRGGBB.
      return (r << 16) | (g << 8) | b;
  }
}

COLORREF ColorOfPixel(const GdiPixelTarget& t, DWORD v) {
  switch (t.bitsPerPixel) {
    case 8: {
      if (!t.palette) return 0;
      const PALETTEENTRY& e = t.palette[v & 0xFF];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    case 16: {
      // This reverses PixelOf with rounding: field 16 of a 5-bit channel gives (16 × 255 + 15) /
      // 31 = 132.
      auto part = [v](DWORD mask) -> BYTE {
        const DWORD max = mask >> Shift(mask);
        if (max == 0) return 0;
        return static_cast<BYTE>((((v & mask) >> Shift(mask)) * 255 + max / 2) / max);
      };
      return RGB(part(t.redMask), part(t.greenMask), part(t.blueMask));
    }
    default:
      return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
  }
}

DWORD PixelMask(const GdiPixelTarget& t) {
  switch (t.bitsPerPixel) {
    case 8: return 0xFF;
    // The result marks the bits that a pixel value of this depth uses.
    case 16: return t.redMask | t.greenMask | t.blueMask;
    default: return 0x00FFFFFF;
  }
}

}  // namespace gdi_internal

// ---- device contexts ----

namespace {

// A DC with the default objects.  (Stock objects are made on first use and
// register themselves, so they are fetched before the registry is locked.)
Dc* NewDc() {
  // Swap gives each default object its count of selections, so deleting the DC later releases
  // exactly these three.
  auto* dc = new Dc;
  FontObj* font = DefaultFont();
  auto* pen = static_cast<PenObj*>(Stock(BLACK_PEN));
  auto* brush = static_cast<BrushObj*>(Stock(WHITE_BRUSH));
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Swap(dc->font, font);
  Swap(dc->pen, pen);
  Swap(dc->brush, brush);
  Live().insert(dc);
  return dc;
}

bool TargetUsable(const GdiPixelTarget& t) {
  const bool depth = t.bitsPerPixel == 8 || t.bitsPerPixel == 16 || t.bitsPerPixel == 24 || t.bitsPerPixel == 32;
  // Only 8, 16, 24 and 32 bits per pixel are accepted; a zero size is allowed.
  return depth && t.width >= 0 && t.height >= 0;
}

}  // namespace

HDC GdiCreatePixelDC(const GdiPixelTarget& target) {
  if (!TargetUsable(target)) return nullptr;
  Dc* dc = NewDc();
  dc->target = target;
  return reinterpret_cast<HDC>(dc);
}

// The DC given is ignored; a memory DC starts on the shared 1 × 1 stock bitmap until the program
// selects its own.
HDC CreateCompatibleDC(HDC) {
  Dc* dc = NewDc();
  dc->memoryDC = true;
  BitmapObj* bitmap = StockBitmap();
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Swap(dc->bitmap, bitmap);
  }
  dc->target = dc->bitmap->Target();
  return reinterpret_cast<HDC>(dc);
}

BOOL DeleteDC(HDC handle) {
  Dc* dc = DcOf(handle);
  if (!dc) return FALSE;
  // A DC made by GdiGetSurfaceDC holds its surface locked, and the lock ends here.
  if (dc->surface) dc->surface->Unlock(nullptr);
  std::lock_guard<std::mutex> lock(RegistryMutex());
  // The DC leaves the live set before its objects are swapped out, so objects whose deletion
  // waited on it are freed under the same lock.
  Live().erase(dc);
  Swap(dc->font, static_cast<FontObj*>(nullptr));
  Swap(dc->pen, static_cast<PenObj*>(nullptr));
  Swap(dc->brush, static_cast<BrushObj*>(nullptr));
  Swap(dc->bitmap, static_cast<BitmapObj*>(nullptr));
  delete dc;
  return TRUE;
}

HRESULT GdiGetSurfaceDC(IDirectDrawSurface7* surface, const PALETTEENTRY* palette, HDC* out) {
  if (!surface || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  // The surface stays locked for as long as the DC lives; the pixels are drawn through the pointer
  // taken here.
  const HRESULT hr = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  if (FAILED(hr)) return hr;
  Dc* dc = NewDc();
  dc->surface = surface;
  GdiPixelTarget& t = dc->target;
  t.bits = static_cast<BYTE*>(desc.lpSurface);
  t.width = static_cast<int>(desc.dwWidth);
  t.height = static_cast<int>(desc.dwHeight);
  t.pitch = desc.lPitch;
  t.bitsPerPixel = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
  // Channel masks are read only for 16-bit surfaces, since PixelOf and ColorOfPixel use them only
  // there.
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
  Dc* dc = DcOf(handle);
  // The DC must have come from this very surface; otherwise nothing is released.
  if (!surface || !dc || dc->surface != surface) return DDERR_INVALIDPARAMS;
  DeleteDC(handle);
  return DD_OK;
}

void GdiSetDeviceOrigin(HDC handle, int x, int y) {
  Dc* dc = DcOf(handle);
  if (!dc) return;
  dc->originX = Coord(x);
  dc->originY = Coord(y);
  dc->ClipChanged();
}

void GdiSetDeviceClip(HDC handle, const RECT* rect) {
  Dc* dc = DcOf(handle);
  if (!dc) return;
  // A null rectangle removes the device clip.
  dc->hasDeviceClip = rect != nullptr;
  if (rect) dc->deviceClip = RectNormalised(CoordRect(*rect));
  dc->ClipChanged();
}

// ---- objects ----

HFONT CreateFontA(int height, int width, int, int, int weight, DWORD italic, DWORD underline, DWORD strikeOut,
                  DWORD charSet, DWORD, DWORD, DWORD quality, DWORD pitchAndFamily, const char* face) {
  auto* f = new FontObj;
  {
    std::lock_guard<std::mutex> lock(GlyphMutex());
    // Text of this layer is always crisp: smoothed edges would blend into the
    // colour key of the surfaces it is drawn on.
    (void)quality;
    // A weight of FW_SEMIBOLD (600) or more asks the face for bold; a null face name is passed as
    // an empty one.
    f->face = SizedFace::Get(face ? face : "", height, width, false, weight >= FW_SEMIBOLD);
  }
  // FW_DONTCARE (0) is reported as FW_NORMAL.
  f->weight = weight == FW_DONTCARE ? FW_NORMAL : weight;
  f->italic = italic != 0;
  f->underline = underline != 0;
  f->strikeOut = strikeOut != 0;
  f->charSet = static_cast<int>(charSet & 0xFF);
  f->pitchAndFamily = static_cast<int>(pitchAndFamily & 0xFF);
  return reinterpret_cast<HFONT>(Register(f));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Styles outside the PS_SOLID to PS_INSIDEFRAME range give no pen, and a width of zero or less
  // becomes 1.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  auto* p = new PenObj;
  p->style = style;
  p->width = std::max(1, width);
  p->color = color;
  return reinterpret_cast<HPEN>(Register(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new BrushObj;
  b->color = color;
  return reinterpret_cast<HBRUSH>(Register(b));
}

HGDIOBJ GetStockObject(int which) { return Stock(which); }

DWORD GetSysColor(int index) { return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0; }

HBRUSH GetSysColorBrush(int index) { return reinterpret_cast<HBRUSH>(SysColorBrushObj(index)); }

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto* r = new RegionObj;
  const RECT rect = RectNormalised(CoordRect(RECT{left, top, right, bottom}));
  // An empty rectangle makes a region with no rectangles, which counts as NULLREGION.
  if (!RectEmpty(rect)) r->rects.push_back(rect);
  return reinterpret_cast<HRGN>(Register(r));
}

BOOL DeleteObject(HGDIOBJ handle) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  if (!handle || !Live().count(handle)) return FALSE;
  auto* o = static_cast<GdiObject*>(handle);
  // Deleting a stock object reports success and changes nothing; a second delete of an object
  // already waiting reports failure.
  if (o->stock) return TRUE;
  if (o->deletePending) return FALSE;
  o->deletePending = true;
  FreeIfDone(o);
  return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  Dc* dc = DcOf(handle);
  if (!dc) return nullptr;
  // A null object puts the default font back and returns the font that was there.
  if (!object) {
    FontObj* font = DefaultFont();
    std::lock_guard<std::mutex> lock(RegistryMutex());
    FontObj* old = dc->font;
    Swap(dc->font, font);
    return old;
  }
  GdiObject* o = ObjectOf(object);
  // An object waiting to be freed cannot be selected again.
  if (!o || o->deletePending) return nullptr;
  switch (o->kind) {
    case ObjKind::Region: {
      const int kind = SelectClipRgn(handle, static_cast<HRGN>(object));
      // Selecting a region returns its region kind cast to a handle, not an object.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(kind));
    }
    case ObjKind::Font: {
      std::lock_guard<std::mutex> lock(RegistryMutex());
      FontObj* old = dc->font;
      Swap(dc->font, static_cast<FontObj*>(o));
      return old;
    }
    case ObjKind::Pen: {
      std::lock_guard<std::mutex> lock(RegistryMutex());
      PenObj* old = dc->pen;
      Swap(dc->pen, static_cast<PenObj*>(o));
      return old;
    }
    case ObjKind::Brush: {
      std::lock_guard<std::mutex> lock(RegistryMutex());
      BrushObj* old = dc->brush;
      Swap(dc->brush, static_cast<BrushObj*>(o));
      return old;
    }
    case ObjKind::Bitmap: {
      auto* b = static_cast<BitmapObj*>(o);
      // Bitmaps go only into memory DCs; a non-stock bitmap held by another DC is refused, while
      // reselecting the current bitmap changes nothing.
      if (!dc->memoryDC) return nullptr;
      std::lock_guard<std::mutex> lock(RegistryMutex());
      if (b == dc->bitmap) return b;
      if (b->selections > 0 && !b->stock) return nullptr;  // one DC at a time
      BitmapObj* old = dc->bitmap;
      Swap(dc->bitmap, b);
      dc->target = b->Target();
      dc->ClipChanged();
      return old;
    }
  }
  return nullptr;
}

int GetObjectA(HGDIOBJ handle, int size, void* out) {
  auto* b = ObjectAs<BitmapObj>(handle, ObjKind::Bitmap);
  if (!b) return 0;
  // A null buffer asks for the size; only bitmaps are described, and bmBits is set only for DIB
  // sections.
  if (!out) return static_cast<int>(sizeof(BITMAP));
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = b->width;
  bm.bmHeight = b->height;
  bm.bmWidthBytes = b->stride;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
  bm.bmBits = b->dibSection ? b->memory.get() : nullptr;
  std::memcpy(out, &bm, sizeof(bm));
  return static_cast<int>(sizeof(BITMAP));
}

// ---- state ----

int SetBkMode(HDC handle, int mode) {
  Dc* dc = DcOf(handle);
  // An unknown mode returns 0 and keeps the old one.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
  Dc* dc = DcOf(handle);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->bkColor;
  // The mask keeps RGB and the 0x01 palette-index flag that PixelOf reads.
  dc->bkColor = color & 0x01FFFFFF;
  return old;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
  Dc* dc = DcOf(handle);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->textColor;
  dc->textColor = color & 0x01FFFFFF;
  return old;
}

int SetStretchBltMode(HDC handle, int mode) {
  Dc* dc = DcOf(handle);
  // Modes outside BLACKONWHITE to HALFTONE return 0 and change nothing.
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int old = dc->stretchMode;
  dc->stretchMode = mode;
  return old;
}

// ---- clipping ----

namespace {

// The program's clipping as a list, "everything" when it has none.
std::vector<RECT> CurrentClip(const Dc& dc) {
  if (dc.hasClip) return dc.clip;
  return {RECT{-kHuge, -kHuge, kHuge, kHuge}};
}

// The returned kind describes what stays visible after the target and device clip, not the list
// stored.
int SetClip(Dc& dc, std::vector<RECT> rects) {
  dc.hasClip = true;
  dc.clip = std::move(rects);
  dc.ClipChanged();
  return KindOf(dc.Visible());
}

}  // namespace

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  Dc* dc = DcOf(handle);
  if (!dc) return RGN_ERROR;
  const RECT cut = RectNormalised(CoordRect(RECT{left, top, right, bottom}));
  std::vector<RECT> next;
  // Each piece of the current clip is cut to the rectangle, and pieces that become empty are
  // dropped.
  for (const RECT& r : CurrentClip(*dc)) {
    const RECT v = RectIntersect(r, cut);
    if (!RectEmpty(v)) next.push_back(v);
  }
  return SetClip(*dc, std::move(next));
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  Dc* dc = DcOf(handle);
  if (!dc) return RGN_ERROR;
  const RECT cut = RectNormalised(CoordRect(RECT{left, top, right, bottom}));
  std::vector<RECT> next;
  // Subtracting the rectangle from each piece keeps disjoint pieces disjoint, since RectSubtract's
  // pieces lie inside their area.
  for (const RECT& r : CurrentClip(*dc)) RectSubtract(r, cut, next);
  return SetClip(*dc, std::move(next));
}

int SelectClipRgn(HDC handle, HRGN region) {
  Dc* dc = DcOf(handle);
  if (!dc) return RGN_ERROR;
  // A null region removes the program's clip, leaving only the target and device clip.
  if (!region) {
    dc->hasClip = false;
    dc->clip.clear();
    dc->ClipChanged();
    return KindOf(dc->Visible());
  }
  auto* r = ObjectAs<RegionObj>(region, ObjKind::Region);
  if (!r) return RGN_ERROR;
  // SetClip takes its list by value, so the DC keeps its own copy and later changes to the region
  // do not reach it.
  return SetClip(*dc, r->rects);
}

int GetClipBox(HDC handle, RECT* rect) {
  Dc* dc = DcOf(handle);
  if (!dc || !rect) return RGN_ERROR;
  const std::vector<RECT>& v = dc->Visible();
  RECT box = VisibleBounds(*dc);
  // The box is moved back by the origin into the program's coordinates; an empty visible list
  // leaves it as VisibleBounds gave it.
  if (!v.empty()) box = RectOffset(box, -dc->originX, -dc->originY);
  *rect = box;
  return KindOf(v);
}

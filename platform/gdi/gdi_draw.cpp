// Drawing with pens and brushes: pixels, lines, rectangles, and the frames
// of the user interface (edges and focus rectangles).
#include <cstdlib>

#include "platform/gdi/gdi_internal.h"

using namespace gdi_internal;

namespace {

// A rectangle of logical coordinates in target pixels.
RECT ToTarget(const Dc& dc, const RECT& r) { return RectOffset(RectNormalised(CoordRect(r)), dc.originX, dc.originY); }

void FillTarget(Dc& dc, const RECT& targetRect, COLORREF color) {
  const DWORD v = PixelOf(dc.target, color);
  const GdiPixelTarget& t = dc.target;
  ForRows(dc, targetRect, [&](int y, int x0, int x1) { FillSpan(t, y, x0, x1, v); });
}

void InvertTarget(Dc& dc, const RECT& targetRect) {
  const GdiPixelTarget& t = dc.target;
  const DWORD mask = PixelMask(t);
  ForRect(dc, targetRect, [&](int x, int y) { StorePixel(t, x, y, (LoadPixel(t, x, y) ^ mask) & mask); });
}

// The on/off pattern of a dashed pen, in pixels (solid pens: empty).
const std::vector<int>& DashPattern(int style) {
  static const std::vector<int> none, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return none;
  }
}

// Whether step `n` of a dash pattern is "on".
bool DashOn(const std::vector<int>& pattern, int n) {
  int period = 0;
  for (int p : pattern) period += p;
  n %= period;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (n < pattern[i]) return i % 2 == 0;
    n -= pattern[i];
  }
  return true;
}

// Draws one pixel of the current pen at a target position: a square of
// the pen's width centred on it for wide pens.
void PenPixel(Dc& dc, int x, int y, DWORD value) {
  const GdiPixelTarget& t = dc.target;
  const int w = dc.pen ? dc.pen->width : 1;
  if (w <= 1) {
    if (PixelVisible(dc, x, y)) StorePixel(t, x, y, value);
    return;
  }
  const int lo = -(w / 2);
  ForRect(dc, RECT{x + lo, y + lo, x + lo + w, y + lo + w}, [&](int px, int py) { StorePixel(t, px, py, value); });
}

// The pen's line from (x0, y0) to (x1, y1) in logical coordinates, the last
// point left out: Bresenham's pixels, the major axis walked one pixel at a
// time; minor offset of step i = (i * minor + (major - 1) / 2) / major, so
// that only the steps inside the visible part are walked.  Dash patterns
// run on across lines until MoveToEx.
void PenLine(Dc& dc, int lx0, int ly0, int lx1, int ly1) {
  PenObj* pen = dc.pen;
  if (!pen || pen->style == PS_NULL) return;
  const DWORD ink = PixelOf(dc.target, pen->color);
  const DWORD paper = PixelOf(dc.target, dc.bkColor);
  const std::vector<int>& pattern = pen->width <= 1 ? DashPattern(pen->style) : DashPattern(PS_SOLID);
  const int x0 = Coord(lx0) + dc.originX, x1 = Coord(lx1) + dc.originX;
  const int y0 = Coord(ly0) + dc.originY, y1 = Coord(ly1) + dc.originY;
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int steps = std::max(dx, dy);
  // Every dash pattern repeats within 24 pixels.
  const int firstStep = dc.styleStep;
  dc.styleStep = static_cast<int>((static_cast<long long>(firstStep) + steps) % 24);
  if (steps == 0) return;
  if (y0 == y1 && pattern.empty() && pen->width <= 1) {
    // A solid horizontal line (surfaces are cleared with these): one span.
    const RECT span = x0 < x1 ? RECT{x0, y0, x1, y0 + 1} : RECT{x1 + 1, y0, x0 + 1, y0 + 1};
    ForRows(dc, span, [&](int y, int a, int b) { FillSpan(dc.target, y, a, b, ink); });
    return;
  }
  const bool xMajor = dx > dy;
  const int a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  const int sa = (xMajor ? x1 >= x0 : y1 >= y0) ? 1 : -1, sb = (xMajor ? y1 >= y0 : x1 >= x0) ? 1 : -1;
  const long long minor = xMajor ? dy : dx;
  // The steps whose major coordinate can touch the visible part.
  const RECT box = VisibleBounds(dc);
  const int margin = pen->width;
  const long long lo = (xMajor ? box.left : box.top) - margin, hi = (xMajor ? box.right : box.bottom) + margin;
  long long from = sa > 0 ? lo - a0 : a0 - hi + 1, to = sa > 0 ? hi - a0 : a0 - lo + 1;
  from = std::max<long long>(from, 0);
  to = std::min<long long>(to, steps);
  for (long long i = from; i < to; ++i) {
    const int a = a0 + sa * static_cast<int>(i);
    const int b = b0 + sb * static_cast<int>((i * minor + (steps - 1) / 2) / steps);
    const int x = xMajor ? a : b, y = xMajor ? b : a;
    if (pattern.empty() || DashOn(pattern, firstStep + static_cast<int>(i))) PenPixel(dc, x, y, ink);
    else if (dc.bkMode == OPAQUE) PenPixel(dc, x, y, paper);
  }
}

// The colours of one side of an edge.
struct EdgeColors {
  int topLeft, bottomRight;  // system colour indices, -1: not drawn
};

}  // namespace

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  Dc* dc = DcOf(handle);
  if (!dc) return CLR_INVALID;
  const int px = Coord(x) + dc->originX, py = Coord(y) + dc->originY;
  if (!PixelVisible(*dc, px, py)) return CLR_INVALID;
  const DWORD v = PixelOf(dc->target, color);
  StorePixel(dc->target, px, py, v);
  return ColorOfPixel(dc->target, v);
}

COLORREF GetPixel(HDC handle, int x, int y) {
  Dc* dc = DcOf(handle);
  if (!dc) return CLR_INVALID;
  const int px = Coord(x) + dc->originX, py = Coord(y) + dc->originY;
  if (!PixelVisible(*dc, px, py)) return CLR_INVALID;
  return ColorOfPixel(dc->target, LoadPixel(dc->target, px, py) & PixelMask(dc->target));
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
  Dc* dc = DcOf(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  dc->styleStep = 0;
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  Dc* dc = DcOf(handle);
  if (!dc) return FALSE;
  PenLine(*dc, dc->position.x, dc->position.y, x, y);
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  Dc* dc = DcOf(handle);
  if (!dc || !points || count < 2) return FALSE;
  dc->styleStep = 0;
  for (int i = 1; i < count; ++i) PenLine(*dc, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  Dc* dc = DcOf(handle);
  if (!dc) return FALSE;
  const RECT r = RectNormalised(CoordRect(RECT{left, top, right, bottom}));
  const bool pen = dc->pen && dc->pen->style != PS_NULL;
  // The inside; with no pen the right and bottom edges are left out as well.
  RECT inside = pen ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1} : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
  if (dc->brush && dc->brush->style != BS_NULL && !RectEmpty(inside))
    FillTarget(*dc, ToTarget(*dc, inside), dc->brush->color);
  if (pen && !RectEmpty(r)) {
    const int saved = dc->styleStep;
    dc->styleStep = 0;
    const POINT corners[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    if (r.right - r.left == 1 || r.bottom - r.top == 1) {
      // A one-pixel-wide rectangle is its line.
      PenLine(*dc, r.left, r.top, r.right - 1 + (r.right - r.left == 1 ? 0 : 1), r.bottom - 1 + (r.bottom - r.top == 1 ? 0 : 1));
      if (r.right - r.left == 1 && r.bottom - r.top == 1) PenLine(*dc, r.left, r.top, r.left + 1, r.top);
    } else {
      for (int i = 0; i < 4; ++i) PenLine(*dc, corners[i].x, corners[i].y, corners[(i + 1) % 4].x, corners[(i + 1) % 4].y);
    }
    dc->styleStep = saved;
  }
  return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  Dc* dc = DcOf(handle);
  BrushObj* b = BrushOf(brush);
  if (!dc || !rect || !b) return 0;
  if (b->style != BS_NULL) FillTarget(*dc, ToTarget(*dc, *rect), b->color);
  return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  Dc* dc = DcOf(handle);
  BrushObj* b = BrushOf(brush);
  if (!dc || !rect || !b) return 0;
  const RECT r = CoordRect(*rect);
  if (RectEmpty(r)) return 1;
  if (b->style == BS_NULL) return 1;
  FillTarget(*dc, ToTarget(*dc, RECT{r.left, r.top, r.right, r.top + 1}), b->color);
  FillTarget(*dc, ToTarget(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}), b->color);
  FillTarget(*dc, ToTarget(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}), b->color);
  FillTarget(*dc, ToTarget(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}), b->color);
  return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
  Dc* dc = DcOf(handle);
  if (!dc || !rect) return FALSE;
  InvertTarget(*dc, ToTarget(*dc, *rect));
  return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  Dc* dc = DcOf(handle);
  if (!dc || !rect) return FALSE;
  const RECT r = CoordRect(*rect);
  if (RectEmpty(r)) return TRUE;
  const GdiPixelTarget& t = dc->target;
  // Only the part of the frame that can be visible is walked.
  const RECT box = RectOffset(VisibleBounds(*dc), -dc->originX, -dc->originY);
  const LONG xa = std::max(r.left, box.left), xb = std::min(r.right, box.right);
  const LONG ya = std::max(r.top + 1, box.top), yb = std::min(r.bottom - 1, box.bottom);
  const DWORD mask = PixelMask(t);
  // Every other pixel of the frame, by the parity of its logical position,
  // each pixel once.
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) != 0) return;
    const int px = x + dc->originX, py = y + dc->originY;
    if (PixelVisible(*dc, px, py)) StorePixel(t, px, py, (LoadPixel(t, px, py) ^ mask) & mask);
  };
  for (int x = xa; x < xb; ++x) dot(x, r.top);
  if (r.bottom - 1 > r.top)
    for (int x = xa; x < xb; ++x) dot(x, r.bottom - 1);
  for (int y = ya; y < yb; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

BOOL DrawEdge(HDC handle, RECT* rect, UINT edge, UINT flags) {
  Dc* dc = DcOf(handle);
  if (!dc || !rect) return FALSE;
  RECT r = CoordRect(*rect);
  // Outer and inner borders: which colours their top-left and bottom-right
  // sides take.  Soft edges swap the two light colours of raised borders
  // and the two dark colours of sunken ones.
  const bool soft = (flags & BF_SOFT) != 0;
  EdgeColors outer{-1, -1}, inner{-1, -1};
  if (edge & BDR_RAISEDOUTER) outer = {soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
  else if (edge & BDR_SUNKENOUTER) outer = {soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW, COLOR_3DHILIGHT};
  if (edge & BDR_RAISEDINNER) inner = {soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT, COLOR_3DSHADOW};
  else if (edge & BDR_SUNKENINNER) inner = {soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
  if (flags & (BF_FLAT | BF_MONO)) {
    // One-colour borders: the outer one in the frame colour, the inner one
    // in the face colour (flat) or the window colour (mono).
    const int face = (flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE;
    if (outer.topLeft >= 0) outer = {(flags & BF_MONO) ? COLOR_WINDOWFRAME : COLOR_3DSHADOW, 0};
    if (outer.topLeft >= 0) outer.bottomRight = outer.topLeft;
    if (inner.topLeft >= 0) inner = {face, face};
  }
  for (const EdgeColors& c : {outer, inner}) {
    if (c.topLeft < 0 || RectEmpty(r)) continue;
    const COLORREF light = GetSysColor(c.topLeft), dark = GetSysColor(c.bottomRight);
    // The bottom and right lines run the full length; the top and left
    // lines stop one pixel short of the far corners.
    if (flags & BF_BOTTOM) FillTarget(*dc, ToTarget(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}), dark);
    if (flags & BF_RIGHT) FillTarget(*dc, ToTarget(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}), dark);
    const LONG topEnd = (flags & BF_RIGHT) ? r.right - 1 : r.right;
    const LONG leftEnd = (flags & BF_BOTTOM) ? r.bottom - 1 : r.bottom;
    if (flags & BF_TOP) FillTarget(*dc, ToTarget(*dc, RECT{r.left, r.top, topEnd, r.top + 1}), light);
    if (flags & BF_LEFT) FillTarget(*dc, ToTarget(*dc, RECT{r.left, r.top, r.left + 1, leftEnd}), light);
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  }
  if ((flags & BF_MIDDLE) && !RectEmpty(r))
    FillTarget(*dc, ToTarget(*dc, r), GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

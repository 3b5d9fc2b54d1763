// Drawing with pens and brushes: pixels, lines, rectangles, and the frames
// of the user interface (edges and focus rectangles).
#include <cstdlib>

#include "platform/gdi/gdi_internal.h"

using namespace gdi_internal;

namespace {

// A rectangle of logical coordinates in target pixels.
RECT ToTarget(const Dc& dc, const RECT& r) { return RectOffset(RectNormalised(r), dc.originX, dc.originY); }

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
// point left out.  Bresenham's steps, the major axis walked one pixel at a
// time; dash patterns run on across lines until MoveToEx.
void PenLine(Dc& dc, int x0, int y0, int x1, int y1) {
  PenObj* pen = dc.pen;
  if (!pen || pen->style == PS_NULL) return;
  const DWORD ink = PixelOf(dc.target, pen->color);
  const DWORD paper = PixelOf(dc.target, dc.bkColor);
  const std::vector<int>& pattern = pen->width <= 1 ? DashPattern(pen->style) : DashPattern(PS_SOLID);
  x0 += dc.originX;
  x1 += dc.originX;
  y0 += dc.originY;
  y1 += dc.originY;
  if (y0 == y1 && pattern.empty() && pen->width <= 1) {
    // A solid horizontal line (surfaces are cleared with these): one span.
    const RECT span = x0 < x1 ? RECT{x0, y0, x1, y0 + 1} : RECT{x1 + 1, y0, x0 + 1, y0 + 1};
    ForRows(dc, span, [&](int y, int a, int b) { FillSpan(dc.target, y, a, b, ink); });
    dc.styleStep += std::abs(x1 - x0);
    return;
  }
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  const int steps = std::max(dx, dy);
  int err = (dx > dy ? dx : -dy) / 2;
  int x = x0, y = y0;
  for (int i = 0; i < steps; ++i) {
    if (pattern.empty() || DashOn(pattern, dc.styleStep)) PenPixel(dc, x, y, ink);
    else if (dc.bkMode == OPAQUE) PenPixel(dc, x, y, paper);
    ++dc.styleStep;
    const int e = err;
    if (e > -dx) {
      err -= dy;
      x += sx;
    }
    if (e < dy) {
      err += dx;
      y += sy;
    }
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
  const int px = x + dc->originX, py = y + dc->originY;
  if (!PixelVisible(*dc, px, py)) return CLR_INVALID;
  const DWORD v = PixelOf(dc->target, color);
  StorePixel(dc->target, px, py, v);
  return ColorOfPixel(dc->target, v);
}

COLORREF GetPixel(HDC handle, int x, int y) {
  Dc* dc = DcOf(handle);
  if (!dc) return CLR_INVALID;
  const int px = x + dc->originX, py = y + dc->originY;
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
  const RECT r = RectNormalised(RECT{left, top, right, bottom});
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
  const RECT r = *rect;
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
  const RECT r = *rect;
  if (RectEmpty(r)) return TRUE;
  const GdiPixelTarget& t = dc->target;
  const DWORD mask = PixelMask(t);
  // Every other pixel of the frame, by the parity of its logical position,
  // each pixel once.
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) != 0) return;
    const int px = x + dc->originX, py = y + dc->originY;
    if (PixelVisible(*dc, px, py)) StorePixel(t, px, py, (LoadPixel(t, px, py) ^ mask) & mask);
  };
  for (int x = r.left; x < r.right; ++x) dot(x, r.top);
  if (r.bottom - 1 > r.top)
    for (int x = r.left; x < r.right; ++x) dot(x, r.bottom - 1);
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

BOOL DrawEdge(HDC handle, RECT* rect, UINT edge, UINT flags) {
  Dc* dc = DcOf(handle);
  if (!dc || !rect) return FALSE;
  RECT r = *rect;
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

/*
 * Paints windows into one backing store per top-level window, then shows the changed pixels on the
 * window display. InvalidateRect, RedrawWindow, ResizeStore and AreaChanged grow each window's
 * single update rectangle and its needsPaint and needsErase flags. TakePaint offers a WM_PAINT for
 * the first waiting window without changing any state. BeginPaint takes and clears that area,
 * sends WM_NCPAINT and WM_ERASEBKGND, and opens a DC clipped to it. EndPaint or ReleaseDC closes
 * the DC, puts back pixels kept aside for clipped children or siblings, and shows the clip
 * rectangle. Window state is guarded by wintable::Mutex and the DC table by g_dcMutex.
 */
#include "platform/win/paint.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/thread/threads.h"
#include "platform/win/controls/standard_bars.h"
#include "platform/win/geometry.h"
#include "platform/win/menu.h"
#include "platform/win/messaging.h"
#include "platform/win/window_display.h"
#include "platform/win/window_table.h"

using wintable::Window;

namespace {

// Pixels kept aside while a window draws, put back when its DC goes, so
// that a window with WS_CLIPCHILDREN (or WS_CLIPSIBLINGS) leaves its
// children (or the siblings above it) untouched.
struct Saved {
  RECT r;  // backing-store coordinates
  // Row-major copy of the rectangle, (r.right - r.left) pixels per row, filled by SaveRect and
  // written back by Restore.
  std::vector<std::uint32_t> pixels;
};

// One record per open DC. hwnd and top stay null for the screen's DC. clip is also what ShowStore
// is told changed when the DC closes.
struct DcInfo {
  HWND hwnd = nullptr;
  HWND top = nullptr;
  // Shared, so a DC opened before ResizeStore swaps in a new store keeps a live store to draw into
  // and restore.
  std::shared_ptr<wintable::BackingStore> store;
  RECT clip{};  // backing-store coordinates
  std::vector<Saved> saved;
  std::uint32_t scratch = 0;  // the target of a DC that can draw nothing
};

std::mutex g_dcMutex;
std::unordered_map<HDC, std::unique_ptr<DcInfo>> g_dcs;  // records stay put: DCs point into them
// Windows of this thread that called BeginPaint since the last BeforeDispatch for them;
// AfterDispatch consumes the mark.
thread_local std::unordered_set<HWND> t_beganPaint;

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{};
  IntersectRect(&r, &a, &b);
  return r;
}

RECT Union(const RECT& a, const RECT& b) {
  RECT r{};
  UnionRect(&r, &a, &b);
  return r;
}

// Zero or negative width or height counts as empty, so {5, 5, 5, 9} is empty.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The top-level window's backing-store origin on the screen (the top left
// of its menu bar, or of its client area when it has none).
POINT StoreOriginLocked(const Window& top) {
  const RECT c = wintable::DesktopRectOnScreenLocked(top);
  return POINT{c.left, c.top};
}

// Example: screen (110, 220)-(150, 260) with origin (100, 200) becomes (10, 20)-(50, 60).
RECT ToStore(RECT screen, POINT origin) {
  OffsetRect(&screen, -origin.x, -origin.y);
  return screen;
}

// The part of a window (its client area, or with `whole` its window
// rectangle; for a top-level window what the desktop shows of it) that its
// ancestors leave visible, in backing-store coordinates.
RECT VisibleLocked(const Window& w, const Window& top, bool whole) {
  const POINT origin = StoreOriginLocked(top);
  RECT r = !whole ? wintable::ClientRectOnScreenLocked(w)
           : w.parent ? wintable::WindowRectOnScreenLocked(w)
                      : wintable::DesktopRectOnScreenLocked(w);
  // Clips to each ancestor's client area in turn; an ancestor missing from the table ends the walk
  // early.
  for (HWND p = w.parent; p;) {
    auto pw = wintable::FindLocked(p);
    if (!pw) break;
    r = Intersect(r, wintable::ClientRectOnScreenLocked(*pw));
    p = pw->parent;
  }
  r = ToStore(r, origin);
  // Without a store the bounds have zero size, so the result is always empty.
  const RECT bounds{0, 0, top.store ? top.store->width : 0, top.store ? top.store->height : 0};
  return Intersect(r, bounds);
}

bool PaintableLocked(const Window& w) {
  // Needs WS_VISIBLE and redraw on the window and every ancestor; a parent missing from the table
  // makes c null and the answer false.
  for (const Window* c = &w; c;) {
    if (!(c->style & WS_VISIBLE) || !c->redraw) return false;
    if (!c->parent) return true;
    auto p = wintable::FindLocked(c->parent);
    c = p.get();
  }
  return false;
}

void SaveRect(const wintable::BackingStore& s, const RECT& r, std::vector<Saved>* out) {
  // Nothing is kept for an empty rectangle. The rectangle is expected to lie inside the store, as
  // clips from VisibleLocked do.
  if (Empty(r)) return;
  Saved sv;
  sv.r = r;
  const int w = r.right - r.left;
  sv.pixels.resize(static_cast<size_t>(w) * (r.bottom - r.top));
  for (int y = r.top; y < r.bottom; ++y)
    std::memcpy(&sv.pixels[static_cast<size_t>(y - r.top) * w],
                &s.pixels[static_cast<size_t>(y) * s.width + r.left], sizeof(std::uint32_t) * w);
  out->push_back(std::move(sv));
}

// Writes the saved rectangles back in saving order, undoing whatever the DC drew over them.
void Restore(wintable::BackingStore& s, const std::vector<Saved>& saved) {
  for (const Saved& sv : saved) {
    const int w = sv.r.right - sv.r.left;
    if (sv.r.right > s.width || sv.r.bottom > s.height) continue;  // the store changed size
    for (int y = sv.r.top; y < sv.r.bottom; ++y)
      std::memcpy(&s.pixels[static_cast<size_t>(y) * s.width + sv.r.left],
                  &sv.pixels[static_cast<size_t>(y - sv.r.top) * w], sizeof(std::uint32_t) * w);
  }
}

// A GDI device context over the backing store whose logical (0, 0) is the
// store pixel `origin` and which draws only inside `clip`.
HDC MakeStoreDC(DcInfo* info, POINT origin, const RECT& clip) {
  GdiPixelTarget t;
  t.bitsPerPixel = 32;
  wintable::BackingStore* s = info->store.get();
  if (!s || s->pixels.empty()) {
    // Nothing to draw on (the screen's DC, an empty window): a scratch pixel
    // that nothing may touch.
    t.bits = reinterpret_cast<BYTE*>(&info->scratch);
    t.width = 1;
    t.height = 1;
    t.pitch = 4;
    HDC dc = GdiCreatePixelDC(t);
    const RECT none{0, 0, 0, 0};
    // An empty device clip keeps every drawing call off the scratch pixel.
    if (dc) GdiSetDeviceClip(dc, &none);
    return dc;
  }
  t.bits = reinterpret_cast<BYTE*>(s->pixels.data());
  t.width = s->width;
  t.height = s->height;
  t.pitch = s->width * 4;
  HDC dc = GdiCreatePixelDC(t);
  if (!dc) return nullptr;
  // Logical (0, 0) maps to store pixel origin, while the clip stays in store coordinates.
  GdiSetDeviceOrigin(dc, origin.x, origin.y);
  GdiSetDeviceClip(dc, &clip);
  return dc;
}

// Makes a DC for a window: client area (or whole window) clipped to what is
// visible and to `limit` (client coordinates, may be null).
HDC OpenDC(HWND hwnd, bool whole, const RECT* limit) {
  // The record is built first and only enters g_dcs once the DC exists. A failure frees it here.
  // For hwnd null no window is looked up and no store is set, so MakeStoreDC makes the scratch DC.
  auto holder = std::make_unique<DcInfo>();
  DcInfo& info = *holder;
  POINT origin{};
  if (hwnd) {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    auto top = wintable::RootLocked(*w);
    // No root or no store: fails without setting a last error.
    if (!top || !top->store) return nullptr;
    info.hwnd = hwnd;
    info.top = top->hwnd;
    info.store = top->store;
    const POINT so = StoreOriginLocked(*top);
    const RECT area = whole ? wintable::WindowRectOnScreenLocked(*w)
                            : wintable::ClientRectOnScreenLocked(*w);
    // Example: store origin (100, 200) on the screen, client area at (130, 250), so origin (30,
    // 50) and logical (0, 0) is store pixel (30, 50).
    origin = POINT{area.left - so.x, area.top - so.y};
    RECT clip = VisibleLocked(*w, *top, whole);
    if (limit) {
      // limit is in client coordinates. With origin (30, 50), a limit of (0, 0)-(10, 10) becomes
      // store (30, 50)-(40, 60).
      RECT l = *limit;
      OffsetRect(&l, origin.x, origin.y);
      clip = Intersect(clip, l);
    }
    // A hidden or redraw-off window still gets a working DC, but one that changes no pixel.
    if (!PaintableLocked(*w)) clip = RECT{0, 0, 0, 0};
    info.clip = clip;
    if (!Empty(clip)) {
      const POINT o = so;
      // Each visible child's window rectangle, cut to the clip, is kept aside so CloseDC can undo
      // drawing over it.
      if (w->style & WS_CLIPCHILDREN)
        for (HWND c : w->children) {
          auto cw = wintable::FindLocked(c);
          if (cw && (cw->style & WS_VISIBLE))
            SaveRect(*info.store, Intersect(ToStore(wintable::WindowRectOnScreenLocked(*cw), o), clip),
                     &info.saved);
        }
      if ((w->style & WS_CLIPSIBLINGS) && w->parent)
        if (auto p = wintable::FindLocked(w->parent))
          for (HWND s : p->children) {
            if (s == hwnd) break;  // siblings above come first
            auto sw = wintable::FindLocked(s);
            if (sw && (sw->style & WS_VISIBLE))
              SaveRect(*info.store,
                       Intersect(ToStore(wintable::WindowRectOnScreenLocked(*sw), o), clip),
                       &info.saved);
          }
    }
  }
  // holder still owns the record here, so info stays valid for MakeStoreDC.
  HDC dc = MakeStoreDC(holder.get(), origin, info.clip);
  if (!dc) return nullptr;
  std::lock_guard<std::mutex> lock(g_dcMutex);
  g_dcs[dc] = std::move(holder);
  return dc;
}

// Takes the record out under g_dcMutex, then deletes the DC and restores pixels outside that lock.
// An HDC this file did not open gives false and the outputs are untouched.
bool CloseDC(HDC dc, HWND* topOut, RECT* changed) {
  std::unique_ptr<DcInfo> info;
  {
    std::lock_guard<std::mutex> lock(g_dcMutex);
    auto it = g_dcs.find(dc);
    if (it == g_dcs.end()) return false;
    info = std::move(it->second);
    g_dcs.erase(it);
  }
  DeleteDC(dc);
  if (info->store) Restore(*info->store, info->saved);
  *topOut = info->top;
  *changed = info->clip;
  return true;
}

// Adds an area (client coordinates) to a window's update area, and to its
// children's unless they are left out.
void InvalidateLocked(Window& w, RECT r, bool erase, bool allChildren, bool noChildren) {
  // The update area is one bounding rectangle, so (0, 0)-(10, 10) then (20, 20)-(30, 30) leaves
  // (0, 0)-(30, 30) to paint.
  r = Intersect(r, wintable::ClientRectLocked(w));
  if (Empty(r)) return;
  w.update = w.needsPaint ? Union(w.update, r) : r;
  w.needsPaint = true;
  w.needsErase = w.needsErase || erase;
  // Children are skipped for noChildren, or for WS_CLIPCHILDREN unless allChildren.
  if (noChildren || (!allChildren && (w.style & WS_CLIPCHILDREN))) return;
  for (HWND c : w.children) {
    auto cw = wintable::FindLocked(c);
    if (!cw) continue;
    const RECT in = wintable::NonClientInsetsLocked(*cw);
    // cw->rect is in the parent's client coordinates, and the offset moves the overlap into the
    // child's client coordinates. Example: child (10, 10)-(60, 60) with insets (1, 1) and r (0,
    // 0)-(20, 20) gives (-1, -1)-(9, 9). That touches the frame, so the whole child client area is
    // invalidated.
    RECT cr = Intersect(r, cw->rect);
    if (Empty(cr)) continue;
    OffsetRect(&cr, -(cw->rect.left + in.left), -(cw->rect.top + in.top));
    // A child whose frame (border or scroll bars) is touched repaints its
    // frame too.
    const RECT client = wintable::ClientRectLocked(*cw);
    const bool frameTouched = cr.left < 0 || cr.top < 0 || cr.right > client.right || cr.bottom > client.bottom;
    // Children are always marked for erasing, whatever erase the caller asked for.
    InvalidateLocked(*cw, frameTouched ? client : cr, true, allChildren, false);
  }
}

// A null rect validates everything. Otherwise the rectangle only trims the update area where it
// covers a full-width or full-height band at an edge. Example: update (0, 0)-(100, 100) with (0,
// 0)-(100, 40) becomes (0, 40)-(100, 100). A rectangle inside the middle changes nothing.
void ValidateLocked(Window& w, const RECT* rect) {
  if (!w.needsPaint) return;
  if (!rect) {
    w.needsPaint = false;
    w.needsErase = false;
    w.update = RECT{};
    return;
  }
  RECT& u = w.update;
  const RECT& v = *rect;
  if (v.left <= u.left && v.right >= u.right) {  // a full-width band
    if (v.top <= u.top && v.bottom > u.top) u.top = std::min(v.bottom, u.bottom);
    if (v.bottom >= u.bottom && v.top < u.bottom) u.bottom = std::max(v.top, u.top);
  }
  if (v.top <= u.top && v.bottom >= u.bottom) {  // a full-height band
    if (v.left <= u.left && v.right > u.left) u.left = std::min(v.right, u.right);
    if (v.right >= u.right && v.left < u.right) u.right = std::max(v.left, u.left);
  }
  // A band that swallows the whole area also clears both flags.
  if (Empty(u)) {
    w.needsPaint = false;
    w.needsErase = false;
    u = RECT{};
  }
}

// The first window of the calling thread that waits for WM_PAINT, parents
// before children, topmost first.
HWND FindPaintLocked(const Window& w, HWND filter) {
  // An invisible or redraw-off window hides its whole subtree.
  if (!(w.style & WS_VISIBLE) || !w.redraw) return nullptr;
  // A parent is checked before its children. With a filter the whole tree is still searched, but
  // only that window matches.
  if (w.needsPaint && (!filter || filter == w.hwnd)) return w.hwnd;
  for (HWND c : w.children) {
    auto cw = wintable::FindLocked(c);
    if (!cw) continue;
    if (HWND h = FindPaintLocked(*cw, filter)) return h;
  }
  return nullptr;
}

HWND NextToPaint(HWND filter) {
  const DWORD self = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  // Only top-level windows owned by the calling thread are searched, in the order
  // TopLevelOrderLocked gives.
  for (HWND t : std::vector<HWND>(wintable::TopLevelOrderLocked())) {
    auto w = wintable::FindLocked(t);
    if (!w || w->threadId != self) continue;
    if (HWND h = FindPaintLocked(*w, filter)) return h;
  }
  return nullptr;
}

}  // namespace

namespace winpaint {

bool TakePaint(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax) {
  // Both filters 0 take every message; otherwise WM_PAINT must fall inside [filterMin, filterMax].
  if (!(filterMin == 0 && filterMax == 0) && (WM_PAINT < filterMin || WM_PAINT > filterMax))
    return false;
  // (HWND)-1 asks for thread messages only, which never include WM_PAINT.
  if (hwnd == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) return false;
  // Nothing is removed: the same window comes back until BeginPaint or AfterDispatch clears its
  // update area.
  HWND h = NextToPaint(hwnd);
  if (!h) return false;
  // out may be null to only test whether a paint is waiting.
  if (out) {
    *out = MSG{};
    out->hwnd = h;
    out->message = WM_PAINT;
  }
  return true;
}

bool ThreadNeedsPaint() { return NextToPaint(nullptr) != nullptr; }

// Clears an old mark so only a BeginPaint during this dispatch counts.
void BeforeDispatch(HWND hwnd) { t_beganPaint.erase(hwnd); }

void AfterDispatch(HWND hwnd) {
  // A WM_PAINT answered without BeginPaint would come back for ever.
  if (t_beganPaint.erase(hwnd)) return;
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  if (w) ValidateLocked(*w, nullptr);
}

void ResizeStore(HWND top) {
  bool bar = false;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(top);
    // Only top-level windows have a store, made here on first use.
    if (!w || w->parent) return;
    if (!w->store) w->store = std::make_shared<wintable::BackingStore>();
    const RECT shown = wintable::DesktopRectOnScreenLocked(*w);
    RECT c{0, 0, shown.right - shown.left, shown.bottom - shown.top};
    // Each side is capped at kMaxStoreSide, so larger windows keep only the store's top-left part.
    c.right = std::min<LONG>(c.right, wintable::kMaxStoreSide);
    c.bottom = std::min<LONG>(c.bottom, wintable::kMaxStoreSide);
    const int barHeight = wintable::MenuBarHeightLocked(*w);
    const wintable::BackingStore& s = *w->store;
    // Same size and menu bar height: the store is kept and nothing is repainted.
    if (s.width == c.right && s.height == c.bottom && s.barHeight == barHeight) return;
    // A new store (DCs still open keep drawing into the old one), holding
    // what the old one had where both overlap.
    auto grown = std::make_shared<wintable::BackingStore>();
    grown->width = c.right;
    grown->height = c.bottom;
    grown->barHeight = barHeight;
    // Where no old pixels are copied, the new store holds 0x00FFFFFF.
    grown->pixels.assign(static_cast<size_t>(c.right) * c.bottom, 0x00FFFFFF);
    const int keepWidth = std::min<int>(s.width, c.right);
    // Old rows are copied at the same offsets only when the bar height is unchanged; otherwise the
    // whole store starts fresh.
    for (int y = 0; keepWidth > 0 && s.barHeight == barHeight && y < std::min<int>(s.height, c.bottom); ++y)
      std::memcpy(grown->pixels.data() + static_cast<size_t>(y) * c.right,
                  s.pixels.data() + static_cast<size_t>(y) * s.width,
                  sizeof(std::uint32_t) * keepWidth);
    w->store = grown;
    // The whole client area and every child are repainted with erasing, even where pixels were
    // copied.
    InvalidateLocked(*w, wintable::ClientRectLocked(*w), true, true, false);
    bar = barHeight > 0;
  }
  // The menu bar lies outside the client area: no WM_PAINT draws it.
  if (bar) winmenu::DrawBar(top);
}

// Rectangles are in parent coordinates. The table lock is dropped around DrawBar, so the window is
// looked up again afterwards and may be gone.
void AreaChanged(HWND hwnd, const RECT& oldInParent, const RECT& newInParent) {
  bool shownWithBar = false;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (!w || w->parent) {
      if (!w) return;
    } else {
      // A top-level window keeps its pixels when it moves; shown, it paints
      // (its menu bar too).
      if (Empty(oldInParent) && !Empty(newInParent)) {
        InvalidateLocked(*w, wintable::ClientRectLocked(*w), true, true, false);
        shownWithBar = wintable::MenuBarHeightLocked(*w) > 0;
      }
    }
  }
  if (shownWithBar) winmenu::DrawBar(hwnd);
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  if (!w || !w->parent) return;
  auto p = wintable::FindLocked(w->parent);
  // The area a child leaves is repainted in its parent, children included.
  if (p && !Empty(oldInParent)) InvalidateLocked(*p, oldInParent, true, true, false);
  if (!Empty(newInParent)) {
    InvalidateLocked(*w, wintable::ClientRectLocked(*w), true, true, false);
    // Set even when the client area is empty, where InvalidateLocked returns early, so a moved
    // child still gets a WM_PAINT.
    w->needsPaint = true;
    w->needsErase = true;
  }
}

// Fills width by height pixels from the client area's top left; pixels outside the store read as
// 0. out must hold width * height values.
bool ReadClientPixels(HWND hwnd, std::uint32_t* out, int width, int height) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  if (!w) return false;
  auto top = wintable::RootLocked(*w);
  if (!top || !top->store) return false;
  const wintable::BackingStore& s = *top->store;
  const POINT so = StoreOriginLocked(*top);
  const RECT c = ToStore(wintable::ClientRectOnScreenLocked(*w), so);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int sx = c.left + x, sy = c.top + y;
      out[static_cast<size_t>(y) * width + x] =
          sx >= 0 && sy >= 0 && sx < s.width && sy < s.height ? s.pixels[static_cast<size_t>(sy) * s.width + sx]
                                                              : 0;
    }
  return true;
}

bool ReadStore(HWND top, std::vector<std::uint32_t>* out, int* width, int* height) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(top);
  // Only top-level windows that already have a store; the whole store is copied.
  if (!w || w->parent || !w->store) return false;
  *out = w->store->pixels;
  *width = w->store->width;
  *height = w->store->height;
  return true;
}

void ShowStore(HWND top, const RECT& changed) {
  std::shared_ptr<wintable::BackingStore> store;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(top);
    if (!w || !w->store) return;
    // The shared store is taken under the lock and handed to the display without it; a top missing
    // from the table shows nothing.
    store = w->store;
  }
  const RECT r = Intersect(changed, RECT{0, 0, store->width, store->height});
  if (Empty(r)) return;
  GetWindowDisplay().Update(top, store->pixels.data(), store->width, store->height, store->width * 4, r);
}

LRESULT DefaultErase(HWND hwnd, HDC dc) {
  // The class background, any brush (a system colour given as
  // (HBRUSH)(COLOR_xxx + 1) too); the DC's clip keeps it to the update area.
  const auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND));
  RECT client{};
  // Returns 1 only when filled; BeginPaint then reports fErase FALSE.
  if (!brush || !dc || !GetClientRect(hwnd, &client)) return 0;
  return FillRect(dc, &client, brush) ? 1 : 0;
}

void DefaultNcPaint(HWND hwnd) {
  // The frame of a child window: its border outside, then its edges (the
  // desktop draws the frames of top-level windows).
  DWORD style = 0, exStyle = 0;
  RECT area{};
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (!w || !w->parent) return;
    style = w->style;
    exStyle = w->exStyle;
    const RECT wr = wintable::WindowRectOnScreenLocked(*w);
    area = RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  }
  // Scroll bars are drawn whether or not there is a border or edge.
  if (style & (WS_HSCROLL | WS_VSCROLL)) winscroll::DrawStandardBars(hwnd);
  if (!(style & WS_BORDER) && !(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  // The one-pixel border goes outermost, and the edges go inside it. area is in window
  // coordinates, matching GetWindowDC's origin.
  if (style & WS_BORDER) {
    FrameRect(dc, &area, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&area, -1, -1);
  }
  if (exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (exStyle & WS_EX_STATICEDGE) DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  ReleaseDC(hwnd, dc);
}

}  // namespace winpaint

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  std::vector<HWND> targets;
  // hwnd null enumerates the calling thread's windows before locking and invalidates each whole
  // client area, ignoring rect.
  if (hwnd)
    targets.push_back(hwnd);
  else
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&targets));
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  for (HWND h : targets) {
    auto w = wintable::FindLocked(h);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      // An unknown window ends the call with FALSE; windows handled earlier stay invalidated.
      return FALSE;
    }
    InvalidateLocked(*w, rect && hwnd ? *rect : wintable::ClientRectLocked(*w), erase != FALSE, false,
                     false);
  }
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ValidateLocked(*w, rect);
  return TRUE;
}

namespace {
// Paints only windows of the calling thread, and at once. Children are copied and the lock
// released before SendMessageA, because the procedure's BeginPaint takes the same non-recursive
// mutex. The Before and After calls make sure a procedure that skips BeginPaint still ends
// validated.
void UpdateNow(HWND hwnd, bool children) {
  bool paint = false;
  std::vector<HWND> kids;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (!w || w->threadId != GetCurrentThreadId()) return;
    paint = w->needsPaint && PaintableLocked(*w);
    kids = w->children;
  }
  if (paint) {
    winpaint::BeforeDispatch(hwnd);
    SendMessageA(hwnd, WM_PAINT, 0, 0);
    winpaint::AfterDispatch(hwnd);
  }
  if (children)
    for (HWND c : kids) UpdateNow(c, true);
}
}  // namespace

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  UpdateNow(hwnd, true);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags) {
  (void)region;
  std::vector<HWND> targets;
  if (hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    targets.push_back(hwnd);
  } else {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&targets));
  }
  for (HWND h : targets) {
    {
      std::lock_guard<std::mutex> lock(wintable::Mutex());
      auto w = wintable::FindLocked(h);
      if (!w) continue;
      const RECT r = rect && hwnd ? *rect : wintable::ClientRectLocked(*w);
      // RDW_FRAME counts as a request to erase. Invalidation comes before validation, so passing
      // both leaves the area validated.
      if (flags & RDW_INVALIDATE)
        InvalidateLocked(*w, r, (flags & (RDW_ERASE | RDW_FRAME)) != 0, (flags & RDW_ALLCHILDREN) != 0,
                         (flags & RDW_NOCHILDREN) != 0);
      // Marks a paint without adding any rectangle to the update area.
      if (flags & RDW_INTERNALPAINT) w->needsPaint = true;
      if (flags & RDW_VALIDATE) ValidateLocked(*w, rect && hwnd ? rect : nullptr);
    }
    // Runs after the lock is released, for the same reason as in UpdateNow.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateNow(h, !(flags & RDW_NOCHILDREN));
  }
  return TRUE;
}

// The erase argument is ignored. rect may be null, and an empty area gives FALSE.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  std::lock_guard<std::mutex> lock(wintable::Mutex());
  auto w = wintable::FindLocked(hwnd);
  if (!w) return FALSE;
  const RECT u = w->needsPaint ? w->update : RECT{};
  if (rect) *rect = u;
  return Empty(u) ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (!paint) return nullptr;
  *paint = PAINTSTRUCT{};
  RECT update{};
  bool erase = false, frame = false;
  {
    std::lock_guard<std::mutex> lock(wintable::Mutex());
    auto w = wintable::FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // The update state is read and cleared in one locked step, before any message is sent, so
    // areas invalidated while painting wait for the next WM_PAINT.
    if (w->needsPaint) update = Intersect(w->update, wintable::ClientRectLocked(*w));
    erase = w->needsErase;
    w->needsPaint = false;
    w->needsErase = false;
    w->update = RECT{};
    frame = w->parent && ((w->style & (WS_BORDER | WS_HSCROLL | WS_VSCROLL)) ||
                          (w->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
  }
  t_beganPaint.insert(hwnd);
  // Only child windows with a border, scroll bars or an edge get WM_NCPAINT, and only when an
  // erase is pending.
  if (frame && erase) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  HDC dc = OpenDC(hwnd, false, &update);
  // When no DC can be made, the update area is already cleared and the window counts as having
  // begun painting.
  if (!dc) return nullptr;
  paint->hdc = dc;
  paint->rcPaint = update;
  paint->fErase = FALSE;
  // fErase is TRUE when WM_ERASEBKGND answers 0, meaning the background is still to be erased.
  if (erase) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return FALSE;
  // Closing the DC restores kept pixels and shows the painted area.
  ReleaseDC(nullptr, paint->hdc);
  return TRUE;
}

// GetDC(nullptr) is the screen's DC: it answers about the 32-bit screen
// (compatible DCs and bitmaps are made from it) but draws nowhere.
HDC GetDC(HWND hwnd) { return OpenDC(hwnd, false, nullptr); }

HDC GetWindowDC(HWND hwnd) { return OpenDC(hwnd, true, nullptr); }

int ReleaseDC(HWND, HDC dc) {
  HWND top = nullptr;
  RECT changed{};
  // An unknown DC gives 0 and shows nothing.
  if (!CloseDC(dc, &top, &changed)) return 0;
  winpaint::ShowStore(top, changed);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  std::lock_guard<std::mutex> lock(g_dcMutex);
  auto it = g_dcs.find(dc);
  // Null for the screen's DC and for an HDC this file did not open.
  return it == g_dcs.end() ? nullptr : it->second->hwnd;
}

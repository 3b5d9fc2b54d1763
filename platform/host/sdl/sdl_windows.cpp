#include "platform/host/sdl/sdl_windows.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/host/sdl/sdl_x11.h"
#include "platform/host/sdl/sdl_x11_frame.h"
#include "platform/win/window.h"

namespace {

constexpr DWORD kDisabled = 0x08000000;  // WS_DISABLED
constexpr DWORD kToolWindow = 0x00000080;  // WS_EX_TOOLWINDOW
// How long after a window shows a move is taken for the window manager's
// first placement (ms).
constexpr Uint32 kPlacingTime = 2000;
// How long after a window maps a window manager's focus on it is taken for
// the window manager's doing, not the user's (ms).
constexpr Uint32 kMappingTime = 2000;

int Width(const RECT& r) { return std::max<int>(r.right - r.left, 1); }
int Height(const RECT& r) { return std::max<int>(r.bottom - r.top, 1); }

// The system cursors by their IDC_ numbers.
SDL_SystemCursor CursorOf(int idc) {
  switch (idc) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

}  // namespace

SdlWindowDisplay::SdlWindowDisplay(DWORD uiThread) : m_ui(uiThread) {}

SdlWindowDisplay::~SdlWindowDisplay() {
  OnUiThread(
      [this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [hwnd, entry] : m_entries) DestroyEntry(*entry);
        m_entries.clear();
        for (auto& [idc, cursor] : m_cursors) SDL_FreeCursor(cursor);
        m_cursors.clear();
      },
      true);
}

void SdlWindowDisplay::DropRenderer(Entry& e) {
  if (e.store) SDL_DestroyTexture(e.store);
  if (e.frame) SDL_DestroyTexture(e.frame);
  if (e.renderer) SDL_DestroyRenderer(e.renderer);
  e.store = e.frame = nullptr;
  e.renderer = nullptr;
  e.storeWidth = e.storeHeight = e.frameWidth = e.frameHeight = 0;
  e.rendererVsync = false;
}

void SdlWindowDisplay::DestroyEntry(Entry& e) {
  DropRenderer(e);
  if (e.window) SDL_DestroyWindow(e.window);
  e = Entry{};
}

SdlWindowDisplay::Entry* SdlWindowDisplay::Find(HWND hwnd) {
  auto it = m_entries.find(hwnd);
  return it != m_entries.end() ? it->second.get() : nullptr;
}

SdlWindowDisplay::Entry* SdlWindowDisplay::FindById(Uint32 windowId) {
  for (auto& [hwnd, entry] : m_entries)
    if (entry->window && SDL_GetWindowID(entry->window) == windowId) return entry.get();
  return nullptr;
}

void SdlWindowDisplay::Create(const DesktopWindowDesc& desc) {
  const std::string title = SjisToUtf8(desc.title ? desc.title : "");
  const DesktopWindowDesc d = desc;
  OnUiThread(
      [&] {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (d.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (d.popup) flags |= SDL_WINDOW_BORDERLESS;
        // An owned pop-up (a pop-up list, a menu, a tooltip) is no window of
        // its own for the desktop: not in the task bar, placed where the
        // program puts it and not taking the keyboard from its owner.
        if (d.popup && d.owner) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
        if (d.exStyle & 0x00000008) flags |= SDL_WINDOW_ALWAYS_ON_TOP;  // WS_EX_TOPMOST
        SDL_Window* window =
            SDL_CreateWindow(title.c_str(), d.client.left, d.client.top, Width(d.client), Height(d.client), flags);
        if (!window) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Entry* old = Find(d.hwnd)) DestroyEntry(*old);
        auto entry = std::make_unique<Entry>();
        entry->hwnd = d.hwnd;
        entry->owner = d.owner;
        entry->window = window;
        entry->client = d.client;
        entry->neverActive = d.popup && (d.exStyle & kToolWindow) != 0;
        entry->framed = !d.popup;
        // The renderer is made now, while the window is hidden and where it
        // was created: a renderer that needs another kind of desktop window
        // makes the window anew, which would lose a place, a size or a
        // focus given to it later.  A window that will show frames gets
        // its renderer of frames when its graphics device is made
        // (ExpectFrames), before the program shows it.
        RendererFor(*entry, false);
        // The window manager's frame offers what the styles allow (read when it maps the window).
        if (entry->framed) SdlSetFrameHints(window, d.style);
        // An owned window stays above its owner.
        if (Entry* owner = d.owner ? Find(d.owner) : nullptr) SDL_SetWindowModalFor(window, owner->window);
        m_entries[d.hwnd] = std::move(entry);
      },
      true);
}

void SdlWindowDisplay::Destroy(HWND hwnd) {
  OnUiThread(
      [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(hwnd);
        if (it == m_entries.end()) return;
        DestroyEntry(*it->second);
        m_entries.erase(it);
      },
      true);
}

void SdlWindowDisplay::SetTitle(HWND hwnd, const char* title) {
  const std::string utf8 = SjisToUtf8(title ? title : "");
  OnUiThread(
      [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Entry* e = Find(hwnd)) SDL_SetWindowTitle(e->window, utf8.c_str());
      },
      true);
}

void SdlWindowDisplay::SetClientRect(HWND hwnd, const RECT& client) {
  OnUiThread(
      [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry* e = Find(hwnd);
        if (!e) return;
        const RECT before = e->client;
        e->client = client;
        // Moved again before the window manager framed it: the frame goes
        // to the new place, whatever the manager does with the first.
        if (e->placing && (e->placed.left != client.left || e->placed.top != client.top)) {
          e->earlierPlaces.push_back(POINT{e->placed.left, e->placed.top});
          e->placed = client;
        }
        // The desktop's own moves come back here too: only changes go out.
        if (before.left != client.left || before.top != client.top)
          SDL_SetWindowPosition(e->window, client.left, client.top);
        if (Width(before) != Width(client) || Height(before) != Height(client))
          SDL_SetWindowSize(e->window, Width(client), Height(client));
      },
      true);
}

void SdlWindowDisplay::SetShow(HWND hwnd, DesktopShow show) {
  OnUiThread(
      [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry* e = Find(hwnd);
        if (!e || e->show == show) return;
        const DesktopShow before = e->show;
        e->show = show;
        if (before == DesktopShow::Hidden) {
          e->shownAt = SDL_GetTicks() | 1;
          // The window goes where the window layer has it, where the desktop
          // put it meanwhile (a window manager's unframing reports moves of
          // the hidden window, which the window layer did not take).
          int x = 0, y = 0;
          SDL_GetWindowPosition(e->window, &x, &y);
          if (x != e->client.left || y != e->client.top) SDL_SetWindowPosition(e->window, e->client.left, e->client.top);
        }
        switch (show) {
          case DesktopShow::Hidden:
            SDL_HideWindow(e->window);
            // A window the desktop minimised is unmapped already: the
            // window manager lets go of it only when told.
            if (before == DesktopShow::Minimized) SdlWithdrawWindow(e->window);
            return;
          case DesktopShow::Normal:
            ShowKeepingFocus(*e);
            if (before == DesktopShow::Minimized || before == DesktopShow::Maximized) SDL_RestoreWindow(e->window);
            // A window manager puts a new frame where the window was asked
            // to be, and the window inside it: that is corrected once the
            // frame is known (SettlePlacements).
            if (before == DesktopShow::Hidden && e->framed) {
              e->placed = e->client;
              e->placing = true;
              e->placedUntil = 0;
              e->earlierPlaces.clear();
            }
            break;
          case DesktopShow::Minimized:
            ShowKeepingFocus(*e);
            SDL_MinimizeWindow(e->window);
            return;
          case DesktopShow::Maximized:
            ShowKeepingFocus(*e);
            SDL_MaximizeWindow(e->window);
            break;
        }
        // A dialog over a disabled owner is modal for it.
        if (Entry* owner = e->owner ? Find(e->owner) : nullptr) {
          SDL_SetWindowModalFor(e->window, owner->window);
          if (GetWindowLongPtrA(e->owner, GWL_STYLE) & kDisabled) SDL_RaiseWindow(e->window);
        }
        Redraw(*e);
      },
      true);
}

void SdlWindowDisplay::ShowKeepingFocus(Entry& e) {
  // Without a window manager the library gives every window it shows the
  // keyboard focus; a pop-up list, menu or tooltip must not take it from
  // the window that has it (the list would close as its dialog lost the
  // keyboard, and the keyboard would go to no window when it hides).
  SDL_Window* holder = SDL_GetKeyboardFocus();
  SDL_ShowWindow(e.window);
  if (!e.framed && holder && holder != e.window && FindById(SDL_GetWindowID(holder)))
    SDL_SetWindowInputFocus(holder);
}

bool SdlWindowDisplay::TakesFocus(Uint32 windowId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = FindById(windowId);
  return e && e->framed;
}

void SdlWindowDisplay::Activate(HWND hwnd) {
  OnUiThread(
      [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry* e = Find(hwnd);
        if (!e || e->show == DesktopShow::Hidden || e->show == DesktopShow::Minimized) return;
        m_activated = hwnd;
        // The program's active window holds the desktop's keyboard focus,
        // with or without a window manager: without one nothing else gives
        // it, and the focus of a window that goes is given to no window.
        // The library learns of a lost focus only a moment later, so the
        // focus is asked for even when it seems to be there; the window is
        // raised only when it does not seem to have it (a click into the
        // active window does not lift it above the windows it owns).
        if (SDL_GetKeyboardFocus() != e->window) SDL_RaiseWindow(e->window);
        SDL_SetWindowInputFocus(e->window);
      },
      true);
}

void SdlWindowDisplay::KeepAbove(HWND owner, const std::vector<HWND>& owned) {
  (void)owner;
  OnUiThread(
      [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Raised in the stacking only: the desktop's focus and a window
        // manager's activation stay with the owner that came to the front.
        for (HWND h : owned) {
          Entry* e = Find(h);
          if (e && e->show != DesktopShow::Hidden && e->show != DesktopShow::Minimized) SdlRaiseWindowOnly(e->window);
        }
      },
      true);
}

bool SdlWindowDisplay::Settle(Entry& e, Uint32 now, int x, int y, bool pushOnly) {
  // The time runs from the first look: a program whose thread was busy as
  // its window showed (a game loading its stage) still has its window put
  // back.
  if (!e.placedUntil) e.placedUntil = (now + kPlacingTime) | 1;
  if (SDL_TICKS_PASSED(now, e.placedUntil)) {
    e.placing = false;
    e.earlierPlaces.clear();
    return false;
  }
  // The frame's size is known once the window manager has framed the
  // window (none without one).
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(e.window, &top, &left, nullptr, nullptr) != 0 || (!top && !left)) return false;
  // A move by just the frame's left and top edges is the window manager
  // putting the frame where the window was asked to be.
  const bool pushed = x == e.placed.left + left && y == e.placed.top + top;
  if (pushOnly && !pushed) return false;
  if (x == e.placed.left && y == e.placed.top) return false;  // not moved (yet)
  // Framed where the program first had it, or there already: the manager's
  // move to where the program put the window since is still to come.
  const bool earlier = std::any_of(e.earlierPlaces.begin(), e.earlierPlaces.end(), [&](POINT p) {
    return (x == p.x && y == p.y) || (x == p.x + left && y == p.y + top);
  });
  if (earlier) return false;
  e.placing = false;
  e.earlierPlaces.clear();
  // Pushed by the frame, the window itself goes where it was asked to be
  // (a centred game or dialog stays centred and on the screen).  Other
  // moves are the user's.
  if (!pushed) return false;
  SDL_SetWindowPosition(e.window, e.placed.left, e.placed.top);
  e.client = RECT{e.placed.left, e.placed.top, e.placed.left + Width(e.client), e.placed.top + Height(e.client)};
  return true;
}

bool SdlWindowDisplay::FramingMove(Uint32 windowId, int x, int y, HWND* top, RECT* client) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = FindById(windowId);
  if (!e || !e->placing || !Settle(*e, SDL_GetTicks(), x, y, true)) return false;
  *top = e->hwnd;
  *client = e->client;
  return true;
}

void SdlWindowDisplay::SettlePlacements(const std::function<void(HWND, const RECT&)>& moved) {
  std::vector<std::pair<HWND, RECT>> corrected;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Uint32 now = SDL_GetTicks();
    for (auto& [hwnd, entry] : m_entries) {
      Entry& e = *entry;
      if (!e.placing) continue;
      int x = 0, y = 0;
      SDL_GetWindowPosition(e.window, &x, &y);
      if (Settle(e, now, x, y, false)) corrected.emplace_back(hwnd, e.client);
    }
  }
  for (const auto& [hwnd, r] : corrected) moved(hwnd, r);
}

void SdlWindowDisplay::Update(HWND hwnd, const std::uint32_t* pixels, int width, int height, int pitch,
                              const RECT& changed) {
  bool queue = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry* e = Find(hwnd);
    if (!e || !e->copy.Take(pixels, width, height, pitch, changed)) return;
    queue = !e->dirty && GetCurrentThreadId() != m_ui;
    e->dirty = true;
  }
  // The UI thread's pump shows what changed; another thread's update asks
  // the UI thread to come round.
  if (queue) msgqueue::CallAsync(m_ui, [this] { Flush(); });
}

void SdlWindowDisplay::UploadStore(Entry& e) {
  const StoreCopy& c = e.copy;
  if (c.width <= 0 || c.height <= 0) return;
  if (!RendererFor(e, e.rendererVsync)) return;
  if (!e.store || e.storeWidth != c.width || e.storeHeight != c.height) {
    if (e.store) SDL_DestroyTexture(e.store);
    e.store = SDL_CreateTexture(e.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, c.width, c.height);
    if (!e.store) return;
    e.storeWidth = c.width;
    e.storeHeight = c.height;
  }
  SDL_UpdateTexture(e.store, nullptr, c.pixels.data(), c.width * 4);
}

void SdlWindowDisplay::Flush() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& [hwnd, entry] : m_entries) {
    Entry& e = *entry;
    if (!e.dirty) continue;
    e.dirty = false;
    if (e.showsFrames) continue;
    UploadStore(e);
    if (e.show != DesktopShow::Hidden) Redraw(e);
  }
}

SDL_Renderer* SdlWindowDisplay::RendererFor(Entry& e, bool vsync) {
  const bool forFrames = e.expectsFrames || e.showsFrames;
  if (e.renderer && e.rendererForFrames != forFrames) DropRenderer(e);
  if (e.renderer) {
    if (e.rendererVsync != vsync && SDL_RenderSetVSync(e.renderer, vsync ? 1 : 0) == 0) e.rendererVsync = vsync;
    return e.renderer;
  }
  const Uint32 before = SDL_GetWindowFlags(e.window);
  if (forFrames) {
    e.renderer = SDL_CreateRenderer(e.window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!e.renderer) e.renderer = SDL_CreateRenderer(e.window, -1, SDL_RENDERER_SOFTWARE);
  } else {
    // The backing store is shown pixel for pixel: the software renderer
    // copies it into the window's image (the backend keeps the library
    // from making that image a texture of an accelerated renderer).
    e.renderer = SDL_CreateRenderer(e.window, -1, SDL_RENDERER_SOFTWARE);
    if (!e.renderer) e.renderer = SDL_CreateRenderer(e.window, -1, SDL_RENDERER_ACCELERATED);
  }
  e.rendererForFrames = forFrames;
  e.rendererVsync = e.renderer && forFrames && vsync;
  // The window's picture goes into the new renderer.
  if (e.renderer && !e.showsFrames && !e.copy.pixels.empty()) UploadStore(e);
  // The library may have made the desktop window anew for the renderer, at
  // the place and without the owner it was created with: it goes back where
  // the window layer has it, with the frame's hints of its styles.
  if (e.framed && ((before ^ SDL_GetWindowFlags(e.window)) & SDL_WINDOW_OPENGL))
    SdlSetFrameHints(e.window, static_cast<DWORD>(GetWindowLongPtrA(e.hwnd, GWL_STYLE)));
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(e.window, &x, &y);
  SDL_GetWindowSize(e.window, &w, &h);
  if (x != e.client.left || y != e.client.top) SDL_SetWindowPosition(e.window, e.client.left, e.client.top);
  if (w != Width(e.client) || h != Height(e.client)) SDL_SetWindowSize(e.window, Width(e.client), Height(e.client));
  if (Entry* owner = e.owner ? Find(e.owner) : nullptr) SDL_SetWindowModalFor(e.window, owner->window);
  return e.renderer;
}

void SdlWindowDisplay::Redraw(Entry& e) {
  if (!e.renderer) {
    if (e.showsFrames || e.copy.pixels.empty()) return;
    UploadStore(e);
    if (!e.renderer) return;
  }
  SDL_SetRenderDrawColor(e.renderer, 0, 0, 0, 255);
  SDL_RenderClear(e.renderer);
  if (e.showsFrames) {
    // The frame fills the window, scaled with its proportions kept.
    if (e.frame) SDL_RenderCopy(e.renderer, e.frame, nullptr, nullptr);
  } else if (e.store) {
    // The backing store is the client area pixel for pixel.
    const SDL_Rect dst{0, 0, e.storeWidth, e.storeHeight};
    SDL_RenderCopy(e.renderer, e.store, nullptr, &dst);
  }
  SDL_RenderPresent(e.renderer);
}

HWND SdlWindowDisplay::TopOf(Uint32 windowId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = FindById(windowId);
  return e ? e->hwnd : nullptr;
}

bool SdlWindowDisplay::NeverActive(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = Find(hwnd);
  return e && e->neverActive;
}

HWND SdlWindowDisplay::KeyboardHolder() {
  SDL_Window* focus = SDL_GetKeyboardFocus();
  if (!focus) return nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = FindById(SDL_GetWindowID(focus));
  return e ? e->hwnd : nullptr;
}

bool SdlWindowDisplay::KeyboardReached(Uint32 windowId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = FindById(windowId);
  if (!e) return false;
  if (e->neverActive) {
    // A desktop without a window manager gives the keyboard to every window
    // it maps: a pop-up list or menu hands it straight back to its owner, so
    // that keys go on reaching the owner and are not lost when it goes.
    if (Entry* owner = e->owner ? Find(e->owner) : nullptr)
      if (owner->show != DesktopShow::Hidden) SDL_SetWindowInputFocus(owner->window);
    return true;
  }
  // A window manager focuses a window it maps (a tool window shown again
  // beside the main window), as does the library without one: the program
  // did not activate it, and the keyboard goes back to the window it did.
  const bool justMapped = e->shownAt && !SDL_TICKS_PASSED(SDL_GetTicks(), e->shownAt + kMappingTime);
  if (!justMapped || e->hwnd == m_activated) return false;
  Entry* active = m_activated ? Find(m_activated) : nullptr;
  if (!active || active->show == DesktopShow::Hidden || active->show == DesktopShow::Minimized) return false;
  SDL_SetWindowInputFocus(active->window);
  return true;
}

bool SdlWindowDisplay::Hidden(Uint32 windowId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = FindById(windowId);
  return e && e->show == DesktopShow::Hidden;
}

bool SdlWindowDisplay::ShowReported(Uint32 windowId, Uint8 event) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = FindById(windowId);
  if (!e) return false;
  const DesktopShow told = event == SDL_WINDOWEVENT_MINIMIZED   ? DesktopShow::Minimized
                           : event == SDL_WINDOWEVENT_MAXIMIZED ? DesktopShow::Maximized
                                                                : DesktopShow::Normal;
  const Uint32 flags = SDL_GetWindowFlags(e->window);
  const DesktopShow now = (flags & SDL_WINDOW_MINIMIZED)   ? DesktopShow::Minimized
                          : (flags & SDL_WINDOW_MAXIMIZED) ? DesktopShow::Maximized
                                                           : DesktopShow::Normal;
  if (told != now) return false;
  // Also for a window the program hid: the desktop shows it so now (it
  // minimised it with its owner, or restored it with them), and the window
  // layer hides it again.
  e->show = told;
  return true;
}

RECT SdlWindowDisplay::ClientOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = Find(hwnd);
  return e ? e->client : RECT{};
}

void SdlWindowDisplay::Reported(const SDL_WindowEvent& event) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = FindById(event.windowID);
  if (!e) return;
  // The library's record, which the window layer hears back from the
  // event: a move takes the place and size the library has now; a size
  // keeps the place the window had (the library's may be that of a move
  // still queued, a window manager's push that is put right).
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(e->window, &x, &y);
  SDL_GetWindowSize(e->window, &w, &h);
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    x = e->client.left;
    y = e->client.top;
  }
  e->client = RECT{x, y, x + w, y + h};
}

SDL_Window* SdlWindowDisplay::NativeWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry* e = Find(hwnd);
  return e ? e->window : nullptr;
}

bool SdlWindowDisplay::PointerInside() {
  SDL_Window* focus = SDL_GetMouseFocus();
  if (!focus) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  return FindById(SDL_GetWindowID(focus)) != nullptr;
}

void SdlWindowDisplay::SetCursorShape(int idc) {
  OnUiThread(
      [this, idc] {
        // The arrow is the desktop's own default cursor.
        if (CursorOf(idc) == SDL_SYSTEM_CURSOR_ARROW) {
          SDL_SetCursor(SDL_GetDefaultCursor());
          return;
        }
        SDL_Cursor*& cursor = m_cursors[idc];
        if (!cursor) cursor = SDL_CreateSystemCursor(CursorOf(idc));
        if (cursor) SDL_SetCursor(cursor);
      },
      false);
}

bool SdlWindowDisplay::DrawsFrames() {
  bool managed = true;
  OnUiThread(
      [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_entries.empty()) managed = SdlWindowManagerRuns(m_entries.begin()->second->window);
      },
      true);
  return managed;
}

// The window manager that frames the windows also brings a minimised one
// back (its task list or icons); without one nothing could.
bool SdlWindowDisplay::CanRestoreMinimized() { return DrawsFrames(); }

RECT SdlWindowDisplay::ScreenRect() {
  RECT r{0, 0, 640, 480};
  OnUiThread(
      [&] {
        SDL_Rect b{};
        if (SDL_GetDisplayBounds(0, &b) == 0) r = RECT{b.x, b.y, b.x + b.w, b.y + b.h};
      },
      true);
  return r;
}

RECT SdlWindowDisplay::WorkArea() {
  RECT r = ScreenRect();
  OnUiThread(
      [&] {
        SDL_Rect b{};
        if (SDL_GetDisplayUsableBounds(0, &b) == 0) r = RECT{b.x, b.y, b.x + b.w, b.y + b.h};
      },
      true);
  return r;
}

bool SdlWindowDisplay::ReadPixels(HWND hwnd, GfxFrame* result) {
  bool ok = false;
  OnUiThread(
      [&] {
        Flush();
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry* e = Find(hwnd);
        if (!e || !e->renderer || !(e->showsFrames ? e->frame : e->store)) return;
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(e->renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
        GfxFrame f;
        f.window = hwnd;
        f.width = w;
        f.height = h;
        f.pixels.resize(static_cast<size_t>(w) * h);
        // What a present shows is gone from the renderer's buffer: the
        // picture is drawn again and read before it is shown.
        SDL_SetRenderDrawColor(e->renderer, 0, 0, 0, 255);
        SDL_RenderClear(e->renderer);
        SDL_RenderCopy(e->renderer, e->showsFrames ? e->frame : e->store, nullptr, nullptr);
        const int rc = SDL_RenderReadPixels(e->renderer, nullptr, SDL_PIXELFORMAT_RGB888, f.pixels.data(), w * 4);
        SDL_RenderPresent(e->renderer);
        if (rc != 0) return;
        for (auto& p : f.pixels) p &= 0xFFFFFFu;
        *result = std::move(f);
        ok = true;
      },
      true);
  return ok;
}

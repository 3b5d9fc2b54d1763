// The SDL2 backend's desktop windows: every top-level window of the window
// layer is one SDL window.  The window layer's backing store updates are
// copied here and uploaded to a texture of the window on the UI thread, then
// shown; a window that receives the drawing layer's frames (the game's main
// window, see sdl_present.h) shows those instead.  An owned window is kept
// above its owner (the desktop's transient-for relation).
//
// SDL is called on the UI thread only; calls from other threads are carried
// over to it.  Updates from any thread are copied at once and shown by the
// UI thread's event pump.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/display.h"
#include "platform/host/store_copy.h"
#include "platform/win/window_display.h"

class SdlWindowDisplay : public WindowDisplay {
 public:
  // What the backend keeps of one top-level window (UI thread, under the
  // display's lock).
  struct Entry {
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    SDL_Window* window = nullptr;
    // The window's renderer: for the backing store one of the library's
    // software (its picture goes to the desktop as a plain image), for the
    // drawing layer's frames the accelerated one (scaled, paced by the
    // vertical blank).  An accelerated renderer of a virtual display costs
    // tens of megabytes, a window that never shows frames needs none.
    SDL_Renderer* renderer = nullptr;
    bool rendererForFrames = false;  // the kind `renderer` was made as
    bool rendererVsync = false;
    RECT client{};  // screen coordinates, as last told or reported
    bool framed = false;  // the desktop draws a frame around it
    // Where the program placed the window when it showed, while waiting for
    // the window manager's first move: `placing` until then, for at most
    // `kPlacingTime` from the first time the pump looked (SDL ticks; 0: not
    // looked yet).
    RECT placed{};
    bool placing = false;
    Uint32 placedUntil = 0;
    // Where the program had placed it before it moved the window again while
    // `placing`: the window manager may still frame it there first.
    std::vector<POINT> earlierPlaces;
    DesktopShow show = DesktopShow::Hidden;
    // When the window was last mapped (SDL ticks; 0: not lately).
    Uint32 shownAt = 0;
    // A pop-up tool window (a drop-down list, a menu): it never takes the
    // activation nor keeps the desktop's keyboard.
    bool neverActive = false;
    // The backing store as the updates left it.
    StoreCopy copy;
    bool dirty = false;
    SDL_Texture* store = nullptr;
    int storeWidth = 0;
    int storeHeight = 0;
    // Frames of the drawing layer: coming once a graphics device was made
    // for the window, shown once it gets one.
    bool expectsFrames = false;
    bool showsFrames = false;
    SDL_Texture* frame = nullptr;
    int frameWidth = 0;
    int frameHeight = 0;
  };

  explicit SdlWindowDisplay(DWORD uiThread);
  ~SdlWindowDisplay() override;

  void Create(const DesktopWindowDesc& desc) override;
  void Destroy(HWND hwnd) override;
  void SetTitle(HWND hwnd, const char* title) override;
  void SetClientRect(HWND hwnd, const RECT& client) override;
  void SetShow(HWND hwnd, DesktopShow show) override;
  void Activate(HWND hwnd) override;
  void KeepAbove(HWND owner, const std::vector<HWND>& owned) override;
  void Update(HWND hwnd, const std::uint32_t* pixels, int width, int height, int pitch,
              const RECT& changed) override;
  void SetCursorShape(int idc) override;
  bool CanRestoreMinimized() override;
  bool DrawsFrames() override;
  RECT ScreenRect() override;
  RECT WorkArea() override;

  // ---- the backend's side (UI thread) ----
  std::mutex& Mutex() { return m_mutex; }
  // With the lock held.
  Entry* Find(HWND hwnd);
  Entry* FindById(Uint32 windowId);
  // The window's renderer, made on first use (with the vertical blank when
  // `vsync`; an existing renderer is switched), of the kind the window needs:
  // for frames once it expects or shows them, else for the backing store.
  // A renderer of the other kind is replaced (with its textures).  nullptr
  // when none can be made.
  SDL_Renderer* RendererFor(Entry& entry, bool vsync);
  // Whether a window takes the keyboard focus on the desktop (a pop-up
  // list, menu or tooltip does not: its focus changes are not the
  // program's).
  bool TakesFocus(Uint32 windowId);
  // Puts back a window that a window manager's new frame pushed away from
  // where the program placed it, and tells `moved` where it is then
  // (without the lock; after the desktop's events are taken).
  void SettlePlacements(const std::function<void(HWND, const RECT&)>& moved);
  // A move the desktop reports (SDL_WINDOWEVENT_MOVED, to `x`, `y`) that is
  // a window manager's new frame pushing a window away from where the
  // program placed it: the window is put back at once, and `top`, `client`
  // tell where it is, so that the window layer never hears of the push.
  // False for any other move.
  bool FramingMove(Uint32 windowId, int x, int y, HWND* top, RECT* client);
  // Shows the window's picture again: the last frame, or the backing store.
  void Redraw(Entry& entry);
  // Uploads and shows every changed backing store.
  void Flush();
  HWND TopOf(Uint32 windowId);
  // Whether a window is one that never takes the activation.
  bool NeverActive(HWND hwnd);
  // The program's window holding the desktop's keyboard, or nullptr.
  HWND KeyboardHolder();
  // The desktop gave the keyboard to a window (SDL_WINDOWEVENT_FOCUS_GAINED).
  // True when the window hands it straight back (the event means nothing
  // to the window layer): a pop-up to its owner, and a window mapped a
  // moment ago that the program did not activate (a window manager focuses
  // the tool windows the program shows again) to the window the program
  // activated last.
  bool KeyboardReached(Uint32 windowId);
  // Whether a window is hidden: the desktop's moves of a window it does not
  // show (a window manager taking its frame away) are not the window's.
  bool Hidden(Uint32 windowId);
  // The desktop minimised, maximised or restored a window (the window
  // event): the window is taken to be shown so until the program shows it
  // otherwise.  False when the event is out of date (the desktop changed
  // the window again since; a later event tells it) or of no window here.
  bool ShowReported(Uint32 windowId, Uint8 event);
  // The window's client area as the program placed it or the desktop's
  // events reported it, up to the event being taken.
  RECT ClientOf(HWND hwnd);
  // The desktop reports a move or a size (SDL_WINDOWEVENT_MOVED,
  // _SIZE_CHANGED): the window's client area is taken from the library
  // before the event is translated, so that the window layer's answer
  // changes nothing.  A size keeps the window's place: the library's is
  // ahead of the events still queued (a window manager's push that is put
  // right before the window layer hears of it).
  void Reported(const SDL_WindowEvent& event);
  SDL_Window* NativeWindow(HWND hwnd);
  // Whether the pointer is over one of the windows.
  bool PointerInside();
  // Reads back what a window shows (tests); false when it shows nothing.
  bool ReadPixels(HWND hwnd, GfxFrame* out);

  DWORD UiThread() const { return m_ui; }
  // Runs `f` on the UI thread (at once when called there); with `wait` the
  // caller waits for it.
  template <typename F>
  void OnUiThread(F&& f, bool wait);

 private:
  void DestroyEntry(Entry& entry);
  // Puts a window that is `placing` back where the program placed it when
  // the window manager's frame pushed it to `x`, `y` (true; its client
  // rectangle is then the placed one).  Unless `pushOnly` (a move reported
  // on the way, which may not be the last), a move that is another's ends
  // the waiting for the push; so does the end of the time.
  bool Settle(Entry& entry, Uint32 now, int x, int y, bool pushOnly);
  // The renderer and the textures made with it go.
  void DropRenderer(Entry& entry);
  // Shows the window; a frameless one leaves the keyboard focus where it is.
  void ShowKeepingFocus(Entry& entry);
  void UploadStore(Entry& entry);

  DWORD m_ui;
  std::mutex m_mutex;
  HWND m_activated = nullptr;  // the window the program activated last
  std::map<HWND, std::unique_ptr<Entry>> m_entries;
  std::map<int, SDL_Cursor*> m_cursors;  // UI thread only
};

#include "platform/thread/threads.h"

template <typename F>
void SdlWindowDisplay::OnUiThread(F&& f, bool wait) {
  if (GetCurrentThreadId() == m_ui) {
    f();
  } else if (wait) {
    msgqueue::Call(m_ui, [&]() -> LRESULT {
      f();
      return 0;
    });
  } else {
    msgqueue::CallAsync(m_ui, std::forward<F>(f));
  }
}

// An X server for a test: the one named by DISPLAY, or a private Xvfb that
// ends with the object.
//
// The desktop tests run twice: on a bare X server (no window manager, as a
// kiosk or a plain Xvfb) and under a window manager.  MIRELUNE_TEST_WM names
// the window manager of the second run ("openbox"): the object then always
// starts a private Xvfb and the window manager on it, and waits until the
// window manager manages the windows mapped (a window of its own is taken).
// Every test that makes an XDisplay runs in the mode its registration chose,
// and is ended, named, when it is still running after a limit (HangWatch).
#pragma once

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>  // with std::chrono (<chrono> itself has a text the CP932 texts cannot hold)
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif


namespace xtest {

// The window manager the tests run under (empty: none).
inline std::string WindowManager() {
  const char* wm = std::getenv("MIRELUNE_TEST_WM");
  return wm ? std::string(wm) : std::string();
}

// The few functions of libX11 and libXtst the tests use, opened at run time
// (the libraries come with the desktop host's SDL; their development files
// are not needed).
struct XLib {
  using Display = void;
  using Window = unsigned long;
  using Atom = unsigned long;
  Display* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(Display*) = nullptr;
  Window (*RootWindowOf)(Display*) = nullptr;
  Atom (*InternAtom)(Display*, const char*, int) = nullptr;
  int (*GetWindowProperty)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**) = nullptr;
  int (*Free)(void*) = nullptr;
  int (*GetInputFocus)(Display*, Window*, int*) = nullptr;
  int (*SetInputFocus)(Display*, Window, int, unsigned long) = nullptr;
  unsigned long (*StringToKeysym)(const char*) = nullptr;
  unsigned char (*KeysymToKeycode)(Display*, unsigned long) = nullptr;
  int (*Flush)(Display*) = nullptr;
  int (*Sync)(Display*, int) = nullptr;
  int (*MoveWindow)(Display*, Window, int, int) = nullptr;
  int (*TranslateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
  int (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
  int (*FetchName)(Display*, Window, char**) = nullptr;
  int (*FakeKeyEvent)(Display*, unsigned, int, unsigned long) = nullptr;
  int (*FakeButtonEvent)(Display*, unsigned, int, unsigned long) = nullptr;
  int (*FakeMotionEvent)(Display*, int, int, int, unsigned long) = nullptr;
  int (*SendEvent)(Display*, Window, int, long, void*) = nullptr;
  void* (*GetImage)(Display*, Window, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
  unsigned long (*GetPixel)(void*, int, int) = nullptr;
  int (*DestroyImage)(void*) = nullptr;
  using ErrorHandler = int (*)(Display*, void*);
  ErrorHandler (*SetErrorHandler)(ErrorHandler) = nullptr;
  Window (*CreateSimpleWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                               unsigned long) = nullptr;
  int (*MapWindow)(Display*, Window) = nullptr;
  int (*DestroyWindow)(Display*, Window) = nullptr;
  int (*SelectInput)(Display*, Window, long) = nullptr;
  int (*Pending)(Display*) = nullptr;
  int (*NextEvent)(Display*, void*) = nullptr;
  int (*QueryPointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*) = nullptr;
  bool ok = false;

  static const XLib& Get() {
    static const XLib lib = [] {
      XLib l;
      void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
      void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
      if (!x11 || !xtst) return l;
      auto get = [](void* from, const char* name, auto& to) {
        to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(dlsym(from, name));
        return to != nullptr;
      };
      l.ok = get(x11, "XOpenDisplay", l.OpenDisplay) && get(x11, "XCloseDisplay", l.CloseDisplay) &&
             get(x11, "XDefaultRootWindow", l.RootWindowOf) && get(x11, "XInternAtom", l.InternAtom) &&
             get(x11, "XGetWindowProperty", l.GetWindowProperty) && get(x11, "XFree", l.Free) &&
             get(x11, "XGetInputFocus", l.GetInputFocus) && get(x11, "XSetInputFocus", l.SetInputFocus) &&
             get(x11, "XStringToKeysym", l.StringToKeysym) && get(x11, "XKeysymToKeycode", l.KeysymToKeycode) &&
             get(x11, "XFlush", l.Flush) && get(x11, "XSync", l.Sync) && get(x11, "XMoveWindow", l.MoveWindow) &&
             get(x11, "XTranslateCoordinates", l.TranslateCoordinates) && get(x11, "XQueryTree", l.QueryTree) &&
             get(x11, "XFetchName", l.FetchName) &&
             get(xtst, "XTestFakeKeyEvent", l.FakeKeyEvent) && get(xtst, "XTestFakeButtonEvent", l.FakeButtonEvent) &&
             get(xtst, "XTestFakeMotionEvent", l.FakeMotionEvent) && get(x11, "XSendEvent", l.SendEvent) &&
             get(x11, "XGetImage", l.GetImage) && get(x11, "XGetPixel", l.GetPixel) &&
             get(x11, "XDestroyImage", l.DestroyImage) && get(x11, "XSetErrorHandler", l.SetErrorHandler) &&
             get(x11, "XCreateSimpleWindow", l.CreateSimpleWindow) && get(x11, "XMapWindow", l.MapWindow) &&
             get(x11, "XDestroyWindow", l.DestroyWindow) && get(x11, "XSelectInput", l.SelectInput) &&
             get(x11, "XPending", l.Pending) && get(x11, "XNextEvent", l.NextEvent) &&
             get(x11, "XQueryPointer", l.QueryPointer);
      return l;
    }();
    return lib;
  }
};

// A connection of the test's own to the display: the user's hands (keys and
// clicks through the XTEST extension, which go where the desktop's focus and
// pointer send them) and eyes (where the focus is, where a window lies).
class XUser {
 public:
  using Window = XLib::Window;
  XUser() : x_(XLib::Get()) {
    if (x_.ok) display_ = x_.OpenDisplay(nullptr);
  }
  ~XUser() {
    if (display_) x_.CloseDisplay(display_);
  }
  XUser(const XUser&) = delete;
  XUser& operator=(const XUser&) = delete;
  bool ok() const { return display_ != nullptr; }

  // Presses and releases keys named as X keysyms ("Return", "a",
  // "Control_L"): all presses in order, then the releases in reverse, sent
  // at once.
  void Keys(std::initializer_list<const char*> names) {
    std::vector<unsigned> codes;
    for (const char* n : names) codes.push_back(x_.KeysymToKeycode(display_, x_.StringToKeysym(n)));
    for (unsigned c : codes) x_.FakeKeyEvent(display_, c, 1, 0);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) x_.FakeKeyEvent(display_, *it, 0, 0);
    x_.Sync(display_, 0);
  }
  // Presses or releases one key (an X keysym name).
  void Key(const char* name, bool down) {
    x_.FakeKeyEvent(display_, x_.KeysymToKeycode(display_, x_.StringToKeysym(name)), down ? 1 : 0, 0);
    x_.Sync(display_, 0);
  }
  // What a window manager's boxes and task list do to a window: minimise it
  // (the iconify request), activate it (which brings a minimised window
  // back) and maximise or restore it.
  void Iconify(Window w) { Request(w, "WM_CHANGE_STATE", {3}); }  // IconicState
  void Activate(Window w) { Request(w, "_NET_ACTIVE_WINDOW", {2, 0}); }  // from a task list
  void Maximize(Window w, bool on) {
    Request(w, "_NET_WM_STATE",
            {on ? 1 : 0, static_cast<long>(x_.InternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", 0)),
             static_cast<long>(x_.InternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", 0)), 1});
  }
  // The state a window manager gives a window it manages: 1 normal, 3
  // minimised (0: none).
  long WmState(Window w) {
    const XLib::Atom state = x_.InternAtom(display_, "WM_STATE", 0);
    XLib::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = 0;
    if (x_.GetWindowProperty(display_, w, state, 0, 2, 0, 0, &type, &format, &count, &after, &data) == 0 && data &&
        count >= 1)
      value = reinterpret_cast<long*>(data)[0];
    if (data) x_.Free(data);
    return value;
  }
  // Moves the pointer to a point of the screen.
  void MoveTo(int x, int y) {
    x_.FakeMotionEvent(display_, -1, x, y, 0);
    x_.Sync(display_, 0);
  }
  // Moves the pointer by `dx`, `dy` from where it is, in steps of at most
  // 10 pixels a twentieth of a second apart, as a hand drags.
  void Drag(int dx, int dy) {
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned state = 0;
    x_.QueryPointer(display_, x_.RootWindowOf(display_), &root, &child, &x, &y, &wx, &wy, &state);
    const int steps = std::max(1, (std::max(std::abs(dx), std::abs(dy)) + 9) / 10);
    for (int i = 1; i <= steps; ++i) {
      usleep(50000);
      MoveTo(x + dx * i / steps, y + dy * i / steps);
    }
  }
  // A left click where the pointer is.
  void Click() { ClickButton(1); }
  // A click of a button where the pointer is: 1 left, 2 middle, 3 right.
  void ClickButton(unsigned button) {
    x_.FakeButtonEvent(display_, button, 1, 0);
    x_.FakeButtonEvent(display_, button, 0, 0);
    x_.Sync(display_, 0);
  }
  // The wheel turned where the pointer is, `notches` away from the user
  // (up) when positive, towards the user (down) when negative.
  void Wheel(int notches) {
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) ClickButton(notches > 0 ? 4u : 5u);
  }
  // Presses or lets go of a pointer button where the pointer is (1 left,
  // 3 right).
  void Button(unsigned button, bool down) {
    x_.FakeButtonEvent(display_, button, down ? 1 : 0, 0);
    x_.Sync(display_, 0);
  }
  // The window that has the keyboard focus (0: none).
  Window Focus() {
    Window w = 0;
    int revert = 0;
    x_.GetInputFocus(display_, &w, &revert);
    return w > 1 ? w : 0;  // PointerRoot (1) is no window
  }
  // The title of the window that has the keyboard focus ("" when none has
  // it or it has none).
  std::string FocusTitle() {
    const Window w = Focus();
    char* name = nullptr;
    if (!w || !x_.FetchName(display_, w, &name) || !name) return std::string();
    std::string title = name;
    x_.Free(name);
    return title;
  }
  // Takes the focus away from every window, as when the window holding it
  // goes and no window manager gives it to another.
  void FocusNone() {
    x_.SetInputFocus(display_, 0, 0, 0);
    x_.Sync(display_, 0);
  }
  // Gives the focus to a window, as a window manager does when the user
  // picks the window (a click on its frame, a key of the desktop's own).
  void FocusOn(Window w) {
    x_.SetInputFocus(display_, w, 0, 0);
    x_.Sync(display_, 0);
  }
  // Where a window's top left corner lies on the screen.
  bool Position(Window w, int* x, int* y) {
    Window child = 0;
    return x_.TranslateCoordinates(display_, w, x_.RootWindowOf(display_), 0, 0, x, y, &child) != 0;
  }
  // Moves a window from outside the program, as a user dragging its frame
  // does: under a window manager the frame around it.
  void Move(Window w, int x, int y) {
    x_.MoveWindow(display_, TopLevelOf(w), x, y);
    x_.Sync(display_, 0);
  }
  // Whether a point of the screen shows the window (its frame under a
  // window manager) on top: what a user sees there before clicking.  A
  // window manager takes a closed window's frame away a moment after the
  // program's window went, and a click meanwhile lands on that frame.
  bool Shows(Window w, int x, int y) {
    const Window root = x_.RootWindowOf(display_);
    int rx = 0, ry = 0;
    Window top = 0;  // the topmost shown window of the screen at the point
    if (!x_.TranslateCoordinates(display_, root, root, x, y, &rx, &ry, &top)) return false;
    return top != 0 && top == TopLevelOf(w);
  }
  // Asks a window to close as a window manager's close button does (the
  // WM_DELETE_WINDOW protocol).
  void Close(Window w) {
    SendClientMessage(w, w, 0, "WM_PROTOCOLS", {static_cast<long>(Atom("WM_DELETE_WINDOW")), 0});
  }
  // The pixels (0xRRGGBB, row by row) of a window's area from its top left
  // corner; empty when they cannot be read (the window is gone or hidden).
  std::vector<std::uint32_t> Pixels(Window w, int width, int height) {
    std::vector<std::uint32_t> pixels;
    constexpr int kZPixmap = 2;
    // A window that cannot be read (not mapped, input only, gone) is an
    // error of the request, answered here with no picture instead of the
    // library's default, which ends the process.
    void* image = nullptr;
    WithoutErrors([&] {
      image = x_.GetImage(display_, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), ~0UL,
                          kZPixmap);
    });
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>(x_.GetPixel(image, x, y) & 0xFFFFFF));
    x_.DestroyImage(image);
    return pixels;
  }
  // The atom of a name.
  XLib::Atom Atom(const char* name) { return x_.InternAtom(display_, name, 0); }
  // A window's property of 32-bit items (atoms, numbers, windows), as Xlib
  // hands them (one long each); empty when the window has none.
  std::vector<unsigned long> Property32(Window w, const char* name) {
    XLib::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int rc = -1;
    WithoutErrors(
        [&] { rc = x_.GetWindowProperty(display_, w, Atom(name), 0, 64, 0, 0, &type, &format, &count, &after, &data); });
    std::vector<unsigned long> items;
    if (rc == 0 && data != nullptr && format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      items.assign(longs, longs + count);
    }
    if (data) x_.Free(data);
    return items;
  }
  // Starts following what the X server tells a window of the desktop's
  // grabs: the keyboard taken from it and given back (focus changes of the
  // grab and ungrab modes), the pointer taken from it and given back
  // (crossings of those modes), as a window manager does for a chord of its
  // own (Alt+Tab, Alt+drag).  What was told before is forgotten.
  void FollowGrabs(Window w) {
    constexpr long kEnterLeaveAndFocus = (1L << 4) | (1L << 5) | (1L << 21);
    x_.SelectInput(display_, w, kEnterLeaveAndFocus);
    x_.Sync(display_, 0);
    followed_ = w;
    DrainEvents();
    keyboardTaken_ = pointerTaken_ = grabbed_ = false;
  }
  // Whether the desktop, having taken the keyboard or the pointer from the
  // window followed since FollowGrabs, has given back all it took, waiting
  // at most `ms` for it: then keys and clicks reach the window again.
  bool GrabsEnded(int ms = 0) {
    for (int waited = 0;; waited += 10) {
      DrainEvents();
      if (grabbed_ && !keyboardTaken_ && !pointerTaken_) return true;
      if (waited >= ms) return false;
      usleep(10000);
    }
  }
  // Whether a window manager has announced itself on the screen.
  bool WindowManagerRunning() {
    return Property32(x_.RootWindowOf(display_), "_NET_SUPPORTING_WM_CHECK").size() == 1;
  }
  // Whether the window manager manages a window mapped now: a small window
  // of this connection is mapped and must be taken (framed, given its
  // WM_STATE or listed among the clients) within `ms`; it is destroyed
  // again, and waited for until the window manager has let it go.  A window
  // manager that has announced itself may not yet take the windows mapped
  // then, and such a window stays unmanaged for good: a caller that gets
  // false tries again with a new window.
  bool WindowManagerTakesAWindow(int ms) {
    const Window root = x_.RootWindowOf(display_);
    const Window probe = x_.CreateSimpleWindow(display_, root, 0, 0, 16, 16, 0, 0, 0);
    if (probe == 0) return false;
    x_.MapWindow(display_, probe);
    x_.Sync(display_, 0);
    bool managed = false;
    for (int waited = 0; !(managed = Managed(probe)) && waited < ms; waited += 10) usleep(10000);
    x_.DestroyWindow(display_, probe);
    x_.Sync(display_, 0);
    for (int i = 0; i < 500 && ListedAsClient(probe); ++i) usleep(10000);
    return managed;
  }

 private:
  // Runs `request`; an error it meets (a window not mapped, input only or
  // gone) leaves its result empty instead of ending the process, as the
  // library's default answer to errors does.
  template <class Request>
  void WithoutErrors(Request&& request) {
    const XLib::ErrorHandler previous = x_.SetErrorHandler([](XLib::Display*, void*) { return 0; });
    request();
    x_.Sync(display_, 0);
    x_.SetErrorHandler(previous);
  }
  // The window of the screen a window lies in: its window manager's frame,
  // or the window itself on a bare server.
  Window TopLevelOf(Window w) {
    Window top = w;
    for (;;) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned n = 0;
      if (!x_.QueryTree(display_, top, &root, &parent, &children, &n)) break;
      if (children) x_.Free(children);
      if (parent == root || parent == 0) break;
      top = parent;
    }
    return top;
  }
  // Whether a window manager has taken a window: put it in a frame of its
  // own, given it its WM_STATE or listed it among its clients.
  bool Managed(Window w) {
    if (!Property32(w, "WM_STATE").empty() || ListedAsClient(w)) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    int rc = 0;
    WithoutErrors([&] { rc = x_.QueryTree(display_, w, &root, &parent, &children, &n); });
    if (children) x_.Free(children);
    return rc != 0 && parent != 0 && parent != root;
  }
  // Whether a window is on the window manager's list of clients.
  bool ListedAsClient(Window w) {
    for (unsigned long c : Property32(x_.RootWindowOf(display_), "_NET_CLIENT_LIST"))
      if (c == w) return true;
    return false;
  }
  // A client message to the root window about `w`, as a pager or task list
  // sends the window manager.
  void Request(Window w, const char* what, std::initializer_list<long> data) {
    constexpr long kSubstructure = (1L << 19) | (1L << 20);  // notify and redirect
    SendClientMessage(x_.RootWindowOf(display_), w, kSubstructure, what, data);
  }
  // A client message about `w` sent to `to` with the event mask given.
  void SendClientMessage(Window to, Window w, long mask, const char* what, std::initializer_list<long> data) {
    struct ClientEvent {
      int type;
      unsigned long serial;
      int sendEvent;
      XLib::Display* display;
      Window window;
      XLib::Atom messageType;
      int format;
      long l[5];
    };
    union {
      ClientEvent message;
      long pad[24];
    } event{};
    event.message.type = 33;  // ClientMessage
    event.message.sendEvent = 1;
    event.message.display = display_;
    event.message.window = w;
    event.message.messageType = x_.InternAtom(display_, what, 0);
    event.message.format = 32;
    int i = 0;
    for (long v : data) event.message.l[i++] = v;
    x_.SendEvent(display_, to, 0, mask, &event);
    x_.Sync(display_, 0);
  }

  // Takes the events this connection has been sent, noting the grabs told
  // to the window followed.
  void DrainEvents() {
    // The records of Xlib's events, as far as they are read here.
    struct AnyEvent {
      int type;
      unsigned long serial;
      int sendEvent;
      XLib::Display* display;
      Window window;
    };
    struct FocusEvent : AnyEvent {
      int mode, detail;
    };
    struct CrossingEvent : AnyEvent {
      Window root, subwindow;
      unsigned long time;
      int x, y, xRoot, yRoot;
      int mode, detail;
    };
    union {
      AnyEvent any;
      FocusEvent focus;
      CrossingEvent crossing;
      long pad[24];
    } event{};
    constexpr int kEnterNotify = 7, kLeaveNotify = 8, kFocusIn = 9, kFocusOut = 10;
    constexpr int kNotifyGrab = 1, kNotifyUngrab = 2;
    while (x_.Pending(display_) > 0) {
      x_.NextEvent(display_, &event);
      if (followed_ == 0 || event.any.window != followed_) continue;
      const int type = event.any.type;
      const int mode = type == kFocusIn || type == kFocusOut ? event.focus.mode
                       : type == kEnterNotify || type == kLeaveNotify ? event.crossing.mode
                                                                      : 0;
      if (mode == kNotifyGrab && (type == kFocusOut || type == kLeaveNotify)) {
        (type == kFocusOut ? keyboardTaken_ : pointerTaken_) = true;
        grabbed_ = true;
      } else if (mode == kNotifyUngrab && (type == kFocusIn || type == kEnterNotify)) {
        (type == kFocusIn ? keyboardTaken_ : pointerTaken_) = false;
      }
    }
  }

  const XLib& x_;
  XLib::Display* display_ = nullptr;
  Window followed_ = 0;
  bool keyboardTaken_ = false, pointerTaken_ = false, grabbed_ = false;
};

// The time a desktop test may take, counted from its display's start: well
// above what the slowest take on a machine busy with every other test (a
// minute or so), below CTest's limit for a desktop test's entry (TIMEOUT
// 240 s, cmake/Mirelune.cmake), so that the test's own word on the hang
// reaches the log; inside a whole program's run it fails as early.
constexpr int kDesktopTestSeconds = 200;

// Ends a desktop test that hangs (a wait of SDL's or of the X server's
// that has no limit): after `seconds` it names the test, prints where the
// test's thread stands and ends the process, so that the hang fails within
// minutes and named, also inside a whole program's run.
class HangWatch {
 public:
  explicit HangWatch(int seconds) : owner_(pthread_self()) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("a desktop test");
    thread_ = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) Fire(seconds);
    });
  }
  ~HangWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;

 private:
  [[noreturn]] void Fire(int seconds) {
    std::fprintf(stderr, "\n%s: still running after %d s, it hangs; where its thread stands:\n", name_.c_str(),
                 seconds);
    std::fflush(stderr);
    struct sigaction act {};
    act.sa_handler = [](int) {
      PrintStack();
      std::abort();
    };
    sigaction(SIGUSR2, &act, nullptr);
    pthread_kill(owner_, SIGUSR2);
    sleep(10);  // the stack is printed and the process ended by the test's thread, unless it is stuck on a lock
    std::abort();
  }
  static void PrintStack() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
#endif
  }

  pthread_t owner_;
  std::string name_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

class XDisplay {
 public:
  // `screen`: the size of a private Xvfb's screen ("WIDTHxHEIGHTxDEPTH").
  // `own`: start a private Xvfb even when DISPLAY names one (a test that
  // needs a screen of that size).
  explicit XDisplay(const char* screen = "800x600x24", bool own = false) {
    const std::string wm = WindowManager();
    const char* display = std::getenv("DISPLAY");
    if (display && *display && wm.empty() && !own) {
      ok_ = true;
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const int rc = Spawn({"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"}, fds[0], &pid_);
    close(fds[1]);
    if (rc != 0) {
      pid_ = 0;
      close(fds[0]);
      return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    if (display && *display) saved_ = display;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    started_ = true;
    // A run asked for under a window manager fails without one: it would
    // test nothing it was asked to.
    if (!wm.empty() && !StartWindowManager(wm)) {
      ADD_FAILURE() << "the window manager " << wm << " could not be started on :" << number
                    << " (scripts/deps.sh installs openbox)";
      return;
    }
    ok_ = true;
  }
  ~XDisplay() {
    End(wmPid_, "the window manager");
    End(pid_, "the X server");
    if (!started_) return;
    if (saved_.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", saved_.c_str(), 1);
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  bool ok() const { return ok_; }
  // True when this object started its own Xvfb.
  bool started() const { return started_; }
  // True when a window manager runs on the display.
  bool managed() const { return wmPid_ > 0; }

 private:
  // Starts a program that ends with this process, even when the process
  // ends without its destructors (a test that crashes leaves no X server
  // behind).  0, or an errno value.
  static int Spawn(std::vector<std::string> args, int closeFd, pid_t* pid) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) return errno;
    if (child == 0) {
      // Only calls that are safe between fork and exec.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      if (closeFd >= 0) close(closeFd);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execvp(argv[0], argv.data());
      _exit(127);
    }
    *pid = child;
    return 0;
  }

  // Ends a program this object started: asked to (SIGTERM), and made to
  // (SIGKILL) when it has not ended a few seconds later, so that the end of
  // a test never waits for a helper without a limit (one that does not
  // end is named, with where it waits).
  static void End(pid_t pid, const char* what) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {  // 5 s
      if (waitpid(pid, nullptr, WNOHANG) != 0) return;  // ended (or no child of ours)
      usleep(10000);
    }
    char wchan[64] = "";
    if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/wchan").c_str(), "r")) {
      if (!std::fgets(wchan, sizeof wchan, f)) wchan[0] = '\0';
      std::fclose(f);
    }
    std::fprintf(stderr, "%s (pid %d) had not ended 5 s after SIGTERM (waiting in \"%s\"): killed\n", what,
                 static_cast<int>(pid), wchan);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  // Starts the window manager on the display and waits (at most 60 s: a
  // machine busy with other tests starts it slowly) until it manages the
  // windows mapped.  Its announcement on the root window comes before that:
  // a window mapped between the two is never managed, and SDL waits for
  // such a window's map without a limit.  So a window of the test's own is
  // mapped until one is taken, each given longer than the one before.
  bool StartWindowManager(const std::string& wm) {
    std::vector<std::string> args{wm};
    if (wm == "openbox") args.push_back("--sm-disable");
    if (Spawn(args, -1, &wmPid_) != 0) {
      wmPid_ = 0;
      return false;
    }
    XUser user;
    if (!user.ok()) return false;
    auto alive = [&] {
      if (waitpid(wmPid_, nullptr, WNOHANG) != wmPid_) return true;
      wmPid_ = 0;
      return false;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto left = [&] { return std::chrono::steady_clock::now() < end; };
    while (!user.WindowManagerRunning()) {
      if (!left() || !alive()) return false;
      usleep(10000);
    }
    for (int probeMs = 500; left() && alive(); probeMs = std::min(2 * probeMs, 8000))
      if (user.WindowManagerTakesAWindow(probeMs)) return true;
    return false;
  }

  HangWatch watch_{kDesktopTestSeconds};
  pid_t pid_ = 0;
  pid_t wmPid_ = 0;
  bool ok_ = false;
  bool started_ = false;
  std::string saved_;
};

}  // namespace xtest

#include "platform/host/sdl/sdl_backend.h"

#include <cstring>

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/host/sdl/sdl_audio_output.h"
#include "platform/host/sdl/sdl_events.h"
#include "platform/host/sdl/sdl_joystick.h"
#include "platform/host/sdl/sdl_present.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/host/sdl/sdl_x11.h"
#include "platform/process/spawn.h"
#include "platform/thread/threads.h"
#include "platform/win/messagebox.h"

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  // Nobody waits for the program; it is reaped when it ends.
  int error = 0;
  return platformimpl::SpawnChild(argv, argv[0], true, std::string(), error, nullptr) != nullptr;
}

SdlBackend::SdlBackend() = default;

std::unique_ptr<SdlBackend> SdlBackend::Create() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window layer tells focus changes itself; a full-screen window stays
  // when the desktop's focus moves to another program's window.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The click that activates a window reaches it too (the window layer
  // asks the window with WM_MOUSEACTIVATE whether to keep it): the library
  // would otherwise drop a click that comes with a change of focus.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A window's software picture goes to the desktop as a plain image: by
  // default the library would make it a texture of an accelerated renderer,
  // a context of the graphics driver per window (on a virtual display the
  // driver's software rasteriser, tens of megabytes each).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  // Where no display opens the library falls back to drivers that show
  // nothing on a screen: that is no desktop.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SdlSurviveWindowErrors();
  // A window manager's chords (Alt+Tab, Alt+drag) reach the window layer as
  // the grabs they are; setting this up drops the events queued so far,
  // none of a window yet.
  SdlReportDesktopGrabs();
  // Game controllers and joysticks: without them the programs still run.
  SdlJoystickInit();
  return std::unique_ptr<SdlBackend>(new SdlBackend());
}

SdlBackend::~SdlBackend() {
  SdlJoystickShutdown();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

template <typename F>
auto SdlBackend::OnUiThread(F&& f) -> decltype(f()) {
  using R = decltype(f());
  if (GetCurrentThreadId() == UiThread()) return f();
  if constexpr (std::is_void_v<R>) {
    msgqueue::Call(UiThread(), [&]() -> LRESULT {
      f();
      return 0;
    });
  } else {
    R result{};
    msgqueue::Call(UiThread(), [&]() -> LRESULT {
      result = f();
      return 0;
    });
    return result;
  }
}

std::unique_ptr<WindowDisplay> SdlBackend::MakeWindowDisplay() {
  auto windows = std::make_unique<SdlWindowDisplay>(UiThread());
  m_windows = windows.get();
  return windows;
}

std::unique_ptr<GfxDisplay> SdlBackend::MakeGfxDisplay() {
  auto display = std::make_unique<SdlDisplay>(m_windows);
  m_display = display.get();
  return display;
}

std::unique_ptr<AudioOutput> SdlBackend::OpenAudioOutput() { return OpenSdlAudioOutput(); }

void SdlBackend::Removing() {
  // Frames and updates queued for the UI thread are shown before the
  // windows go.
  if (GetCurrentThreadId() == UiThread()) msgqueue::ServeCalls();
  m_display = nullptr;
  m_windows = nullptr;
}

int SdlBackend::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  // The box is a dialog of the platform, run on the calling thread like any
  // other modal dialog; its window is shown by this desktop.
  return MessageBoxDialog(owner, text, caption, type);
}

void SdlBackend::Beep(UINT) {
  // SDL has no system sound; the beep stays silent.
}

bool SdlBackend::OpenFolder(const std::string& hostFolder) { return SpawnDetached({"xdg-open", hostFolder}); }

bool SdlBackend::SetClipboardText(const std::string& utf8) {
  return OnUiThread([&] { return SDL_SetClipboardText(utf8.c_str()) == 0; });
}

std::string SdlBackend::GetClipboardText() {
  return OnUiThread([&] {
    std::string text;
    if (char* got = SDL_GetClipboardText()) {
      text = got;
      SDL_free(got);
    }
    return text;
  });
}

void SdlBackend::StartTextInput(HWND top, const RECT& caret) {
  OnUiThread([&] {
    SDL_Rect r{caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top};
    (void)top;
    SDL_SetTextInputRect(&r);
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
  });
}

void SdlBackend::StopTextInput() {
  OnUiThread([&] { SDL_StopTextInput(); });
}

namespace {

// The keys the library restates as the keyboard focus comes and goes.
bool IsModifier(SDL_Scancode code) {
  return (code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) || code == SDL_SCANCODE_MODE;
}

}  // namespace

bool SdlBackend::HoldKey(const SDL_Event& next) {
  // The window layer's key state is the desktop's as the events come in,
  // and the program reads it (Ctrl, Shift) when it takes a key's message:
  // a key waits in the desktop's queue while the message of the one before
  // is still to be taken, so that keys sent at once (Ctrl+N from a script,
  // a fast typist) are each read with the modifiers held at the time.  A
  // program that takes no message for a while does not hold the keys up for
  // longer than a moment.
  constexpr DWORD kLongestHold = 250;
  const bool key = next.type == SDL_KEYDOWN || next.type == SDL_KEYUP;
  if (!key || !msgqueue::InputWaiting()) {
    m_holdingSince = 0;
    return false;
  }
  const Uint32 now = SDL_GetTicks();
  if (m_holdingSince == 0) m_holdingSince = now ? now : 1;
  if (now - m_holdingSince < kLongestHold) return true;
  m_holdingSince = 0;
  return false;
}

SdlBackend::Restated SdlBackend::RestatedKey(const SDL_Event& next) {
  // When the keyboard focus leaves one of the windows, the library reports
  // every key it had down as released, and when a window gets the focus it
  // reports the modifiers the desktop has down as pressed.  Neither is a key
  // the user pressed or let go in that window.  Without a window manager the
  // library gives the focus to every window it shows: a pop-up menu or list
  // shown while Alt is held (Alt+Space) takes the focus and hands it back at
  // once, and Alt would be released and pressed anew (the menu closes on a
  // press of Alt).  A modifier still down once the focus came back is
  // neither: its release right before the focus left and its press after
  // the focus came are left out.  A modifier the focus left and that is not
  // down again yet, and a modifier restated at a gain, move the key state
  // only: a lone Alt held while the focus goes away and comes back (to a
  // question box that a close by the window manager's Alt+F4 brings up) is
  // no tap where it is let go.  Other keys are not pressed again: their
  // release stands (their real release is not reported).
  if (next.type != SDL_KEYDOWN && next.type != SDL_KEYUP) return Restated::No;
  const SDL_Scancode code = next.key.keysym.scancode;
  auto kept = std::find(m_restatedUp.begin(), m_restatedUp.end(), static_cast<int>(code));
  if (next.type == SDL_KEYDOWN) {
    const bool atGain = m_restatedPresses > 0;
    if (atGain) --m_restatedPresses;
    if (kept != m_restatedUp.end()) {
      m_restatedUp.erase(kept);
      return Restated::Dropped;
    }
    return atGain ? Restated::Windowless : Restated::No;
  }
  if (kept != m_restatedUp.end()) m_restatedUp.erase(kept);
  if (!IsModifier(code)) return Restated::No;
  // The library's releases come together, right before the loss of focus.
  SDL_Event queued[64];
  const int n = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  int i = 0;
  while (i < n && queued[i].type == SDL_KEYUP && queued[i].key.windowID == next.key.windowID) ++i;
  if (i >= n || queued[i].type != SDL_WINDOWEVENT || queued[i].window.event != SDL_WINDOWEVENT_FOCUS_LOST ||
      queued[i].window.windowID != next.key.windowID)
    return Restated::No;
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  if (!state || !state[code]) return Restated::Windowless;
  m_restatedUp.push_back(code);
  return Restated::Dropped;
}

void SdlBackend::NoteRestatedPresses(const SDL_Event& gained) {
  // The library's presses come in the same pass as the gain, right behind
  // it in the queue: they are the next events taken.
  SDL_Event queued[16];
  const int n = SDL_PeepEvents(queued, 16, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  m_restatedPresses = 0;
  while (m_restatedPresses < n && queued[m_restatedPresses].type == SDL_KEYDOWN &&
         queued[m_restatedPresses].key.windowID == gained.window.windowID &&
         IsModifier(queued[m_restatedPresses].key.keysym.scancode))
    ++m_restatedPresses;
}

void SdlBackend::PumpEvents() {
  if (GetCurrentThreadId() != UiThread() || !m_windows) return;
  SdlWindowDisplay* windows = m_windows;
  SdlEventContext context;
  context.topOf = [windows](Uint32 id) { return windows->TopOf(id); };
  context.clientOf = [windows](HWND top) { return windows->ClientOf(top); };
  context.pointerInside = [windows] { return windows->PointerInside(); };
  context.neverActive = [windows](HWND top) { return windows->NeverActive(top); };
  context.keyboardHolder = [windows] { return windows->KeyboardHolder(); };
  SDL_Event event;
  // The events are looked at before they are taken, so that a key can stay
  // in the queue (HoldKey).
  SDL_PumpEvents();
  while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    const Restated restated = RestatedKey(event);
    if (restated == Restated::No && HoldKey(event)) break;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) break;
    if (restated == Restated::Dropped) continue;
    // A restated key that stands has no window: it moves the key state only.
    if (restated == Restated::Windowless) event.key.windowID = 0;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      // The desktop lost the window's pixels: they are shown again from what
      // the backend keeps.
      std::lock_guard<std::mutex> lock(windows->Mutex());
      if (SdlWindowDisplay::Entry* e = windows->FindById(event.window.windowID)) windows->Redraw(*e);
    }
    const bool gained = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
    const bool lost = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    if (gained) NoteRestatedPresses(event);
    if (gained && windows->KeyboardReached(event.window.windowID)) continue;
    if ((gained || lost) && !windows->TakesFocus(event.window.windowID)) continue;
    // The focus moving between the program's windows never deactivates the
    // program: a loss that leaves no window of the program with the focus
    // waits for the gain that may follow.
    if (gained) m_lossWindow = 0;
    if (lost && !windows->KeyboardHolder()) {
      m_lossWindow = event.window.windowID;
      m_lossSince = SDL_GetTicks();
      continue;
    }
    // A window the desktop does not show moves without the window layer
    // knowing (a window manager taking its frame away).
    const bool moved = event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_MOVED ||
                                                         event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED);
    if (moved && windows->Hidden(event.window.windowID)) continue;
    // A window manager's new frame pushes a window it maps down by its
    // title: the window goes back where the program placed it before the
    // window layer hears of the push (a box looked at the moment it shows
    // is where its program centred it).
    HWND pushedTop = nullptr;
    RECT placedClient{};
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MOVED &&
        windows->FramingMove(event.window.windowID, event.window.data1, event.window.data2, &pushedTop,
                             &placedClient)) {
      WindowLayerInput().WindowMoved(pushedTop, placedClient);
      continue;
    }
    if (moved) windows->Reported(event.window);
    const bool showEvent = event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                                             event.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                                                             event.window.event == SDL_WINDOWEVENT_RESTORED);
    if (showEvent && !windows->ShowReported(event.window.windowID, event.window.event)) continue;
    SdlJoystickHandleEvent(event);
    TranslateSdlEvent(event, context, WindowLayerInput());
    // The dropped file's name is the receiver's to free.
    if ((event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) && event.drop.file) SDL_free(event.drop.file);
  }
  // A loss that no gain followed in time: the program is no longer the
  // active one.
  constexpr Uint32 kLossWait = 400;  // ms; the library reports a focus change 200 ms late
  if (m_lossWindow && SDL_TICKS_PASSED(SDL_GetTicks(), m_lossSince + kLossWait)) {
    SDL_Event loss{};
    loss.type = SDL_WINDOWEVENT;
    loss.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    loss.window.windowID = m_lossWindow;
    m_lossWindow = 0;
    TranslateSdlEvent(loss, context, WindowLayerInput());
  }
  windows->SettlePlacements([](HWND top, const RECT& client) { WindowLayerInput().WindowMoved(top, client); });
  windows->Flush();
}

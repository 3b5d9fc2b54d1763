#include "platform/host/sdl/sdl_backend.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/host/sdl/sdl_audio_output.h"
#include "platform/host/sdl/sdl_events.h"
#include "platform/host/sdl/sdl_joystick.h"
#include "platform/host/sdl/sdl_present.h"
#include "platform/host/sdl/sdl_windows.h"
#include "platform/thread/threads.h"
#include "platform/win/messagebox.h"

extern char** environ;

namespace {

// The button texts of the system's boxes.
const char* ButtonText(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "キャンセル";
    case IDABORT: return "中止(A)";
    case IDRETRY: return "再試行(R)";
    case IDIGNORE: return "無視(I)";
    case IDYES: return "はい(Y)";
    case IDNO: return "いいえ(N)";
    case IDTRYAGAIN: return "再実行(T)";
    case IDCONTINUE: return "続行(C)";
    default: return "OK";
  }
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

SdlBackend::SdlBackend() = default;

std::unique_ptr<SdlBackend> SdlBackend::Create() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window layer tells focus changes itself; a full-screen window stays
  // when the desktop's focus moves to another program's window.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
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

int SdlBackend::ShowMessageBoxHere(HWND owner, const char* text, const char* caption, UINT type) {
  // What other threads sent so far is served before the box takes the thread.
  msgqueue::ServeCalls();
  int ids[3];
  const int count = MessageBoxButtons(type, ids);
  int defaultIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (defaultIndex >= count) defaultIndex = 0;
  SDL_MessageBoxButtonData buttons[3];
  std::vector<std::string> utf8Buttons;
  for (int i = 0; i < count; ++i) utf8Buttons.push_back(SjisToUtf8(ButtonText(ids[i])));
  for (int i = 0; i < count; ++i) {
    buttons[i].flags = 0;
    if (i == defaultIndex) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (ids[i] == IDCANCEL || (count == 1 && ids[i] == IDOK) ||
        ((type & MB_TYPEMASK) == MB_YESNO && ids[i] == IDNO))
      buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[i].buttonid = ids[i];
    buttons[i].text = utf8Buttons[static_cast<size_t>(i)].c_str();
  }
  const std::string utf8Text = SjisToUtf8(text);
  const std::string utf8Caption = SjisToUtf8(caption);
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONEXCLAMATION: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  SDL_MessageBoxData data{};
  data.flags = flags;
  // The box stays above its owner's desktop window.
  data.window = m_windows && owner ? m_windows->NativeWindow(owner) : nullptr;
  data.title = utf8Caption.c_str();
  data.message = utf8Text.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int chosen = 0;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return 0;
  // Closing the box without a button is its escape button.
  if (chosen < 0) {
    chosen = 0;
    for (int i = 0; i < count; ++i)
      if (buttons[i].flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) chosen = ids[i];
  }
  return chosen;
}

int SdlBackend::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  const std::string t = text ? text : "";
  const std::string c = caption ? caption : "";
  return OnUiThread([&] { return ShowMessageBoxHere(owner, t.c_str(), c.c_str(), type); });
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

void SdlBackend::PumpEvents() {
  if (GetCurrentThreadId() != UiThread() || !m_windows) return;
  SdlWindowDisplay* windows = m_windows;
  SdlEventContext context;
  context.topOf = [windows](Uint32 id) { return windows->TopOf(id); };
  context.clientOf = [windows](HWND top) { return windows->ClientOf(top); };
  context.pointerInside = [windows] { return windows->PointerInside(); };
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      // The desktop lost the window's pixels: they are shown again from what
      // the backend keeps.
      std::lock_guard<std::mutex> lock(windows->Mutex());
      if (SdlWindowDisplay::Entry* e = windows->FindById(event.window.windowID)) windows->Redraw(*e);
    }
    SdlJoystickHandleEvent(event);
    TranslateSdlEvent(event, context, WindowLayerInput());
  }
  windows->Flush();
}

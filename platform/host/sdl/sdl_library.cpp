// The SDL library is opened when the first SDL function is called (the
// SDL host starting), not when a program starts: the headless host, the
// tests that do not use SDL and the benchmarks never load it nor the
// sixty-odd libraries it needs.  Each SDL function the platform calls is
// defined here and hands its call to the library's own.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Reports what could not be loaded with dlerror's text, or "not found" when it has none, and ends
// the process with status 1 through _Exit, which runs no atexit handlers or static destructors;
// stderr is unbuffered by default, so the line is written first.
[[noreturn]] void CannotLoad(const char* what) {
  const char* why = dlerror();
  std::fprintf(stderr, "Mirelune: %s: %s\n", what, why ? why : "not found");
  std::_Exit(1);
}

// Opens the library once, at the first lookup: the function-local static is initialised by one
// thread only even when several call at once, and the handle stays open for the rest of the
// process. RTLD_NOW binds all of the library's references at open, so a missing dependency fails
// here rather than at a later call, and RTLD_LOCAL keeps its symbols out of the search for
// libraries opened later.
void* SdlLibrary() {
  static void* const library = [] {
    void* l = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!l) CannotLoad("the SDL library cannot be opened");
    return l;
  }();
  return library;
}

// Looks the name up through the library's handle, so dlsym searches that library and the ones it
// depends on, then casts the address to the wrapper's own pointer type; it never returns null,
// since a missing name ends the process.
template <class Function>
Function Symbol(const char* name) {
  void* symbol = dlsym(SdlLibrary(), name);
  if (!symbol) CannotLoad(name);
  return reinterpret_cast<Function>(symbol);
}

}  // namespace

// Its fields are read where the window system's header is included
// (sdl_x11.cpp); here it only passes through.
struct SDL_SysWMinfo;

// The library's function of this name, looked up at its first call.
#define MIRELUNE_SDL(name)                                            \
  static const auto library_##name = Symbol<decltype(&name)>(#name); \
  return library_##name

extern "C" {

// Each definition below has SDL's exact name and signature in C linkage, so the platform's calls
// link here and not to the library. The static pointer the macro declares is looked up at the
// function's first call only and later calls go straight through it; whichever wrapper is called
// first in a run also pays for opening the library.
void SDLCALL SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
  MIRELUNE_SDL(SDL_CloseAudioDevice)(dev);
}

SDL_Renderer* SDLCALL SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  MIRELUNE_SDL(SDL_CreateRenderer)(window, index, flags);
}

SDL_Cursor* SDLCALL SDL_CreateSystemCursor(SDL_SystemCursor id) {
  MIRELUNE_SDL(SDL_CreateSystemCursor)(id);
}

SDL_Texture* SDLCALL SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
  MIRELUNE_SDL(SDL_CreateTexture)(renderer, format, access, w, h);
}

// Returns null when the window cannot be made.
SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  MIRELUNE_SDL(SDL_CreateWindow)(title, x, y, w, h, flags);
}

void SDLCALL SDL_DestroyRenderer(SDL_Renderer* renderer) {
  MIRELUNE_SDL(SDL_DestroyRenderer)(renderer);
}

void SDLCALL SDL_DestroyTexture(SDL_Texture* texture) {
  MIRELUNE_SDL(SDL_DestroyTexture)(texture);
}

void SDLCALL SDL_DestroyWindow(SDL_Window* window) {
  MIRELUNE_SDL(SDL_DestroyWindow)(window);
}

// With SDL_QUERY as `state` this only returns whether events of `type` are processed, without
// changing it; SDL_GameControllerEventState, SDL_JoystickEventState and SDL_ShowCursor take
// SDL_QUERY the same way.
Uint8 SDLCALL SDL_EventState(Uint32 type, int state) {
  MIRELUNE_SDL(SDL_EventState)(type, state);
}

void SDLCALL SDL_FreeCursor(SDL_Cursor* cursor) {
  MIRELUNE_SDL(SDL_FreeCursor)(cursor);
}

void SDLCALL SDL_GameControllerClose(SDL_GameController* gamecontroller) {
  MIRELUNE_SDL(SDL_GameControllerClose)(gamecontroller);
}

int SDLCALL SDL_GameControllerEventState(int state) {
  MIRELUNE_SDL(SDL_GameControllerEventState)(state);
}

Sint16 SDLCALL SDL_GameControllerGetAxis(SDL_GameController* gamecontroller, SDL_GameControllerAxis axis) {
  MIRELUNE_SDL(SDL_GameControllerGetAxis)(gamecontroller, axis);
}

Uint8 SDLCALL SDL_GameControllerGetButton(SDL_GameController* gamecontroller, SDL_GameControllerButton button) {
  MIRELUNE_SDL(SDL_GameControllerGetButton)(gamecontroller, button);
}

SDL_Joystick* SDLCALL SDL_GameControllerGetJoystick(SDL_GameController* gamecontroller) {
  MIRELUNE_SDL(SDL_GameControllerGetJoystick)(gamecontroller);
}

SDL_GameController* SDLCALL SDL_GameControllerOpen(int joystick_index) {
  MIRELUNE_SDL(SDL_GameControllerOpen)(joystick_index);
}

// The text is allocated by the library and is freed with SDL_free, which below hands it to the
// library's own, so it goes back to the allocator that made it.
char* SDLCALL SDL_GetClipboardText() {
  MIRELUNE_SDL(SDL_GetClipboardText)();
}

SDL_Cursor* SDLCALL SDL_GetDefaultCursor() {
  MIRELUNE_SDL(SDL_GetDefaultCursor)();
}

// Returns 0 on success; SdlDisplay leaves m_desktop as it was when it does not.
int SDLCALL SDL_GetDesktopDisplayMode(int displayIndex, SDL_DisplayMode* mode) {
  MIRELUNE_SDL(SDL_GetDesktopDisplayMode)(displayIndex, mode);
}

const char* SDLCALL SDL_GetCurrentVideoDriver(void) {
  MIRELUNE_SDL(SDL_GetCurrentVideoDriver)();
}

int SDLCALL SDL_GetDisplayBounds(int displayIndex, SDL_Rect* rect) {
  MIRELUNE_SDL(SDL_GetDisplayBounds)(displayIndex, rect);
}

int SDLCALL SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect) {
  MIRELUNE_SDL(SDL_GetDisplayUsableBounds)(displayIndex, rect);
}

SDL_Window* SDLCALL SDL_GetKeyboardFocus() {
  MIRELUNE_SDL(SDL_GetKeyboardFocus)();
}

SDL_Window* SDLCALL SDL_GetMouseFocus() {
  MIRELUNE_SDL(SDL_GetMouseFocus)();
}

int SDLCALL SDL_GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h) {
  MIRELUNE_SDL(SDL_GetRendererOutputSize)(renderer, w, h);
}

Uint32 SDLCALL SDL_GetTicks() {
  MIRELUNE_SDL(SDL_GetTicks)();
}

int SDLCALL SDL_GetWindowBordersSize(SDL_Window* window, int* top, int* left, int* bottom, int* right) {
  MIRELUNE_SDL(SDL_GetWindowBordersSize)(window, top, left, bottom, right);
}

const Uint8* SDLCALL SDL_GetKeyboardState(int* numkeys) {
  MIRELUNE_SDL(SDL_GetKeyboardState)(numkeys);
}

Uint32 SDLCALL SDL_GetWindowFlags(SDL_Window* window) {
  MIRELUNE_SDL(SDL_GetWindowFlags)(window);
}

// `info` is only passed on; its version field must be filled in by the caller, as SDL reads it to
// know which layout to fill.
SDL_bool SDLCALL SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info) {
  MIRELUNE_SDL(SDL_GetWindowWMInfo)(window, info);
}

// Null for an ID that names no window, e.g. one already destroyed whose events are still queued.
SDL_Window* SDLCALL SDL_GetWindowFromID(Uint32 id) {
  MIRELUNE_SDL(SDL_GetWindowFromID)(id);
}

Uint32 SDLCALL SDL_GetWindowID(SDL_Window* window) {
  MIRELUNE_SDL(SDL_GetWindowID)(window);
}

void SDLCALL SDL_GetWindowPosition(SDL_Window* window, int* x, int* y) {
  MIRELUNE_SDL(SDL_GetWindowPosition)(window, x, y);
}

// In screen coordinates, which can differ from the pixels SDL_GetRendererOutputSize reports for
// the same window.
void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  MIRELUNE_SDL(SDL_GetWindowSize)(window, w, h);
}

void SDLCALL SDL_HideWindow(SDL_Window* window) {
  MIRELUNE_SDL(SDL_HideWindow)(window);
}

int SDLCALL SDL_InitSubSystem(Uint32 flags) {
  MIRELUNE_SDL(SDL_InitSubSystem)(flags);
}

SDL_bool SDLCALL SDL_IsGameController(int joystick_index) {
  MIRELUNE_SDL(SDL_IsGameController)(joystick_index);
}

SDL_bool SDLCALL SDL_IsTextInputActive() {
  MIRELUNE_SDL(SDL_IsTextInputActive)();
}

void SDLCALL SDL_JoystickClose(SDL_Joystick* joystick) {
  MIRELUNE_SDL(SDL_JoystickClose)(joystick);
}

int SDLCALL SDL_JoystickEventState(int state) {
  MIRELUNE_SDL(SDL_JoystickEventState)(state);
}

Sint16 SDLCALL SDL_JoystickGetAxis(SDL_Joystick* joystick, int axis) {
  MIRELUNE_SDL(SDL_JoystickGetAxis)(joystick, axis);
}

Uint8 SDLCALL SDL_JoystickGetButton(SDL_Joystick* joystick, int button) {
  MIRELUNE_SDL(SDL_JoystickGetButton)(joystick, button);
}

// Device events give a device index, while a device's later events carry this instance ID, which
// stays the same while the device is plugged in even when indices shift.
SDL_JoystickID SDLCALL SDL_JoystickGetDeviceInstanceID(int device_index) {
  MIRELUNE_SDL(SDL_JoystickGetDeviceInstanceID)(device_index);
}

Uint8 SDLCALL SDL_JoystickGetHat(SDL_Joystick* joystick, int hat) {
  MIRELUNE_SDL(SDL_JoystickGetHat)(joystick, hat);
}

const char* SDLCALL SDL_JoystickName(SDL_Joystick* joystick) {
  MIRELUNE_SDL(SDL_JoystickName)(joystick);
}

int SDLCALL SDL_JoystickNumAxes(SDL_Joystick* joystick) {
  MIRELUNE_SDL(SDL_JoystickNumAxes)(joystick);
}

int SDLCALL SDL_JoystickNumButtons(SDL_Joystick* joystick) {
  MIRELUNE_SDL(SDL_JoystickNumButtons)(joystick);
}

int SDLCALL SDL_JoystickNumHats(SDL_Joystick* joystick) {
  MIRELUNE_SDL(SDL_JoystickNumHats)(joystick);
}

SDL_Joystick* SDLCALL SDL_JoystickOpen(int device_index) {
  MIRELUNE_SDL(SDL_JoystickOpen)(device_index);
}

// Holds off the audio callback until the matching SDL_UnlockAudioDevice.
void SDLCALL SDL_LockAudioDevice(SDL_AudioDeviceID dev) {
  MIRELUNE_SDL(SDL_LockAudioDevice)(dev);
}

// Gives a write-only buffer whose rows are `pitch` bytes apart, which may exceed the width times
// four; SdlDisplay::Show therefore copies row by row.
int SDLCALL SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch) {
  MIRELUNE_SDL(SDL_LockTexture)(texture, rect, pixels, pitch);
}

void SDLCALL SDL_MaximizeWindow(SDL_Window* window) {
  MIRELUNE_SDL(SDL_MaximizeWindow)(window);
}

void SDLCALL SDL_MinimizeWindow(SDL_Window* window) {
  MIRELUNE_SDL(SDL_MinimizeWindow)(window);
}

// Returns 0 when no device opens; a device starts paused until SDL_PauseAudioDevice is called with
// pause_on 0.
SDL_AudioDeviceID SDLCALL SDL_OpenAudioDevice(
    const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes) {
  MIRELUNE_SDL(SDL_OpenAudioDevice)(device, iscapture, desired, obtained, allowed_changes);
}

void SDLCALL SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
  MIRELUNE_SDL(SDL_PauseAudioDevice)(dev, pause_on);
}

int SDLCALL SDL_PeepEvents(SDL_Event* events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType) {
  MIRELUNE_SDL(SDL_PeepEvents)(events, numevents, action, minType, maxType);
}

// Returns 1 and fills `event` when one was queued, 0 when the queue is empty.
int SDLCALL SDL_PollEvent(SDL_Event* event) {
  MIRELUNE_SDL(SDL_PollEvent)(event);
}

void SDLCALL SDL_PumpEvents() {
  MIRELUNE_SDL(SDL_PumpEvents)();
}

void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
  MIRELUNE_SDL(SDL_QuitSubSystem)(flags);
}

void SDLCALL SDL_RaiseWindow(SDL_Window* window) {
  MIRELUNE_SDL(SDL_RaiseWindow)(window);
}

int SDLCALL SDL_RenderClear(SDL_Renderer* renderer) {
  MIRELUNE_SDL(SDL_RenderClear)(renderer);
}

int SDLCALL SDL_RenderCopy(
    SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect) {
  MIRELUNE_SDL(SDL_RenderCopy)(renderer, texture, srcrect, dstrect);
}

void SDLCALL SDL_RenderPresent(SDL_Renderer* renderer) {
  MIRELUNE_SDL(SDL_RenderPresent)(renderer);
}

int SDLCALL SDL_RenderReadPixels(
    SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch) {
  MIRELUNE_SDL(SDL_RenderReadPixels)(renderer, rect, format, pixels, pitch);
}

int SDLCALL SDL_RenderSetLogicalSize(SDL_Renderer* renderer, int w, int h) {
  MIRELUNE_SDL(SDL_RenderSetLogicalSize)(renderer, w, h);
}

int SDLCALL SDL_RenderSetVSync(SDL_Renderer* renderer, int vsync) {
  MIRELUNE_SDL(SDL_RenderSetVSync)(renderer, vsync);
}

void SDLCALL SDL_RestoreWindow(SDL_Window* window) {
  MIRELUNE_SDL(SDL_RestoreWindow)(window);
}

int SDLCALL SDL_SetClipboardText(const char* text) {
  MIRELUNE_SDL(SDL_SetClipboardText)(text);
}

void SDLCALL SDL_SetEventFilter(SDL_EventFilter filter, void* userdata) {
  MIRELUNE_SDL(SDL_SetEventFilter)(filter, userdata);
}

void SDLCALL SDL_SetCursor(SDL_Cursor* cursor) {
  MIRELUNE_SDL(SDL_SetCursor)(cursor);
}

// SDL_HINT_RENDER_SCALE_QUALITY is read when a texture is created, which is why SdlDisplay::Show
// sets it before making the frame's texture.
SDL_bool SDLCALL SDL_SetHint(const char* name, const char* value) {
  MIRELUNE_SDL(SDL_SetHint)(name, value);
}

int SDLCALL SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  MIRELUNE_SDL(SDL_SetRenderDrawColor)(renderer, r, g, b, a);
}

void SDLCALL SDL_SetTextInputRect(const SDL_Rect* rect) {
  MIRELUNE_SDL(SDL_SetTextInputRect)(rect);
}

int SDLCALL SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  MIRELUNE_SDL(SDL_SetWindowFullscreen)(window, flags);
}

int SDLCALL SDL_SetWindowInputFocus(SDL_Window* window) {
  MIRELUNE_SDL(SDL_SetWindowInputFocus)(window);
}

int SDLCALL SDL_SetWindowModalFor(SDL_Window* modal_window, SDL_Window* parent_window) {
  MIRELUNE_SDL(SDL_SetWindowModalFor)(modal_window, parent_window);
}

void SDLCALL SDL_SetWindowPosition(SDL_Window* window, int x, int y) {
  MIRELUNE_SDL(SDL_SetWindowPosition)(window, x, y);
}

void SDLCALL SDL_SetWindowResizable(SDL_Window* window, SDL_bool resizable) {
  MIRELUNE_SDL(SDL_SetWindowResizable)(window, resizable);
}

void SDLCALL SDL_SetWindowSize(SDL_Window* window, int w, int h) {
  MIRELUNE_SDL(SDL_SetWindowSize)(window, w, h);
}

void SDLCALL SDL_SetWindowTitle(SDL_Window* window, const char* title) {
  MIRELUNE_SDL(SDL_SetWindowTitle)(window, title);
}

int SDLCALL SDL_ShowCursor(int toggle) {
  MIRELUNE_SDL(SDL_ShowCursor)(toggle);
}

void SDLCALL SDL_ShowWindow(SDL_Window* window) {
  MIRELUNE_SDL(SDL_ShowWindow)(window);
}

void SDLCALL SDL_StartTextInput() {
  MIRELUNE_SDL(SDL_StartTextInput)();
}

void SDLCALL SDL_StopTextInput() {
  MIRELUNE_SDL(SDL_StopTextInput)();
}

void SDLCALL SDL_UnlockAudioDevice(SDL_AudioDeviceID dev) {
  MIRELUNE_SDL(SDL_UnlockAudioDevice)(dev);
}

void SDLCALL SDL_UnlockTexture(SDL_Texture* texture) {
  MIRELUNE_SDL(SDL_UnlockTexture)(texture);
}

int SDLCALL SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  MIRELUNE_SDL(SDL_UpdateTexture)(texture, rect, pixels, pitch);
}

#ifndef SDL_free  // a macro for the C library's own in some builds
// Defined only when SDL_free is not a macro: were it one for the C library's free, this line would
// expand into a definition of that function.
void SDLCALL SDL_free(void* mem) {
  MIRELUNE_SDL(SDL_free)(mem);
}
#endif

#ifndef SDL_memset  // a macro for the C library's own in some builds
// The same holds for SDL_memset and the C library's memset.
void* SDLCALL SDL_memset(void* dst, int c, size_t len) {
  MIRELUNE_SDL(SDL_memset)(dst, c, len);
}
#endif

}  // extern "C"

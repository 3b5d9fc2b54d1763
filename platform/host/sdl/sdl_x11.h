// What the SDL backend asks of the X display beyond SDL.
#pragma once

struct SDL_Window;
struct SDL_SysWMmsg;

// Makes the X errors that a window gone or not shown any more yields (a
// window manager's frame destroyed between two of the library's calls)
// harmless: they are told on the standard error instead of ending the
// process.  Called once the library's video has started (it puts in a
// handler of its own, and takes it out again when its video ends);
// nothing on other desktops.
void SdlSurviveWindowErrors();

// Whether a window manager runs on the desktop of the window (one has
// announced itself on the X display).  Desktops other than X always have
// one; so has an X display that cannot be asked.
bool SdlWindowManagerRuns(SDL_Window* window);

// Withdraws the window from a window manager that has it minimised: the
// library hides only a window that is mapped, and a minimised one is not
// (the window manager would show it again with the others it minimised).
void SdlWithdrawWindow(SDL_Window* window);

// Sets a property of 32-bit items on the window's X window, of the type its
// name names (as window manager hints are); nothing on other desktops.
void SdlSetWindowProperty32(SDL_Window* window, const char* name, const long* items, int count);

// Raises the window's X window above its siblings, without the activation
// that SDL's raise asks a window manager for; nothing on other desktops.
void SdlRaiseWindowOnly(SDL_Window* window);

// Has the library hand over the X server's word that the desktop took the
// keyboard or the pointer for a chord of its own, which it otherwise drops:
// focus changes and pointer crossings of the grab and ungrab modes (a window
// manager's Alt+Tab, Alt+Space menu, Alt+drag) come as SDL_SYSWMEVENT, in
// order with the keys; every other window-system message is left out.
// The pointer motion the library makes up when the pointer leaves a window
// (its point held on the window's edge) is left out too: the pointer is
// not there.  Called once the library's video has started; nothing on
// other desktops.
void SdlReportDesktopGrabs();

// Whether a window-system message tells of such a grab or its end.
bool SdlIsDesktopGrab(const SDL_SysWMmsg* msg);

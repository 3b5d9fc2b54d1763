// A driver for tests of windows: it plays the desktop's part under the
// headless host (pointer moves, clicks, keys, typed text and composition go
// through the same functions the SDL backend calls), runs the calling
// thread's messages, scripts modal loops and reads windows' pixels.
//
// Everything runs on the calling thread, which must own the windows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace windriver {

// Dispatches the calling thread's messages (posted ones, WM_PAINT and due
// timers), translating key messages, until none is left.  Scripted actions
// do not run here.  Returns how many messages were dispatched.
int Pump();

// Pointer and buttons at a point in a window's client coordinates (the
// top-level window receives them; the window under the point gets them).
// A negative y of a top-level window reaches its menu bar.
// Each call pumps afterwards.
void MoveMouse(HWND hwnd, int x, int y);
void MouseDown(HWND hwnd, int x, int y, int button = 1);
void MouseUp(HWND hwnd, int x, int y, int button = 1);
void Click(HWND hwnd, int x, int y, int button = 1);
void DoubleClick(HWND hwnd, int x, int y);
void Wheel(HWND hwnd, int delta);
// The pointer leaves every window of the program.
void MouseLeave();
// Files (host paths) dropped from the desktop at a point of the window's
// client area, or with x < 0 onto its top-level window without a point.
void DropFiles(HWND hwnd, const std::vector<std::string>& hostPaths, int x = -1, int y = -1);

// Keys and text go to the focus window of the calling thread's active
// window (or to `top` when given).
void KeyDown(UINT vk, HWND top = nullptr);
void KeyUp(UINT vk, HWND top = nullptr);
void PressKey(UINT vk, HWND top = nullptr);
void TypeText(const char* utf8, HWND top = nullptr);
void Compose(const char* utf8, int cursor, HWND top = nullptr);

// The desktop's window events.
void DesktopFocus(HWND top, bool gained);
void DesktopClose(HWND top);
// The desktop took the keyboard or the pointer for a chord of its own (a
// window manager's Alt+Tab or Alt+drag).
void DesktopGrab();
// The desktop minimised (SW_MINIMIZE), maximised (SW_MAXIMIZE) or restored
// (SW_RESTORE) the window, as a window manager's title bar or task list does.
void DesktopShow(HWND top, int showCommand);

// A descendant by its control id, depth first (nullptr when none).
HWND FindChild(HWND parent, int id);
// A visible top-level window of the calling thread by title.
HWND FindTopWindow(const char* title);

// Scripted actions for modal loops: each runs once, in order, when the
// thread finds no message to take (inside DialogBox-like loops as in
// RunModal).  Cleared by ClearScript.
void Script(std::function<void()> action);
void ClearScript();
// Runs a modal loop until `finished` holds; false when the loop ended by a
// WM_QUIT or the script ran out while `finished` still did not hold.
bool RunModal(const std::function<bool()>& finished);

// The pixels of a window's client area (0x00RRGGBB, rows top-down) from its
// top-level window's backing store.
std::vector<std::uint32_t> WindowPixels(HWND hwnd, int* width, int* height);
std::uint32_t PixelAt(HWND hwnd, int x, int y);
// Saves them as a PNG file (a Windows-style path); false on failure.
bool SaveWindowPng(HWND hwnd, const char* path);
// What the desktop shows of a top-level window: its menu bar band above
// its client area (the point (0, 0) is the top left of the bar).
std::vector<std::uint32_t> ShownPixels(HWND top, int* width, int* height);
bool SaveShownPng(HWND top, const char* path);

}  // namespace windriver

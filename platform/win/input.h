// Keyboard and mouse: virtual-key codes with their documented values (the
// key configuration file stores them), the key state as the program's windows
// saw it, the mouse cursor, and the input-method composition of the focused
// window.
//
// The key state comes from what the desktop reported to the program's windows
// (platform/win/host_input.h): a key pressed while another program had the
// keyboard is not seen as down.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/wintypes.h"

// ---- virtual-key codes ----
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_XBUTTON1 = 0x05;
constexpr UINT VK_XBUTTON2 = 0x06;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_KANA = 0x15;
constexpr UINT VK_KANJI = 0x19;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_CONVERT = 0x1C;
constexpr UINT VK_NONCONVERT = 0x1D;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SELECT = 0x29;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_EXECUTE = 0x2B;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
// '0'-'9' are 0x30-0x39 and 'A'-'Z' 0x41-0x5A.
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_SLEEP = 0x5F;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD1 = 0x61;
constexpr UINT VK_NUMPAD2 = 0x62;
constexpr UINT VK_NUMPAD3 = 0x63;
constexpr UINT VK_NUMPAD4 = 0x64;
constexpr UINT VK_NUMPAD5 = 0x65;
constexpr UINT VK_NUMPAD6 = 0x66;
constexpr UINT VK_NUMPAD7 = 0x67;
constexpr UINT VK_NUMPAD8 = 0x68;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SEPARATOR = 0x6C;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_F13 = 0x7C;
constexpr UINT VK_F14 = 0x7D;
constexpr UINT VK_F15 = 0x7E;
constexpr UINT VK_F16 = 0x7F;
constexpr UINT VK_F17 = 0x80;
constexpr UINT VK_F18 = 0x81;
constexpr UINT VK_F19 = 0x82;
constexpr UINT VK_F20 = 0x83;
constexpr UINT VK_F21 = 0x84;
constexpr UINT VK_F22 = 0x85;
constexpr UINT VK_F23 = 0x86;
constexpr UINT VK_F24 = 0x87;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_LMENU = 0xA4;
constexpr UINT VK_RMENU = 0xA5;
constexpr UINT VK_OEM_1 = 0xBA;       // ':' '*' on the Japanese keyboard
constexpr UINT VK_OEM_PLUS = 0xBB;    // ';' '+'
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;
constexpr UINT VK_OEM_2 = 0xBF;       // '/' '?'
constexpr UINT VK_OEM_3 = 0xC0;       // '@' '`'
constexpr UINT VK_OEM_4 = 0xDB;       // '[' '{'
constexpr UINT VK_OEM_5 = 0xDC;       // '\' '|' (yen)
constexpr UINT VK_OEM_6 = 0xDD;       // ']' '}'
constexpr UINT VK_OEM_7 = 0xDE;       // '^' '~'
constexpr UINT VK_OEM_102 = 0xE2;     // '\' '_' (ro)
constexpr UINT VK_PROCESSKEY = 0xE5;

// lParam bits of key messages.
constexpr LPARAM KF_EXTENDED_BIT = 1 << 24;
constexpr LPARAM KF_ALTDOWN_BIT = 1 << 29;
constexpr LPARAM KF_REPEAT_BIT = 1 << 30;

// wParam key flags of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// Hit-test codes (low word of WM_SETCURSOR's lParam).
constexpr int HTERROR = -2;
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTBORDER = 18;

// MA_ answers of WM_MOUSEACTIVATE.
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// The high bit (0x8000) is set while the key is down on the desktop now.
SHORT GetAsyncKeyState(int vk);
// The high bit while down, bit 0 toggled by each press (Caps Lock and the
// like), as the keys were when the desktop's input message the program took
// last was made: a key message handled late still sees the Shift that was
// held with it.
SHORT GetKeyState(int vk);
// 256 bytes, 0x80 while down, 0x01 toggled, as GetKeyState has them.
BOOL GetKeyboardState(BYTE* state);
// Sets both the keys now and those GetKeyState answers with.
BOOL SetKeyboardState(const BYTE* state);

// ---- cursor ----
// Cursors are the system's shapes; LoadCursorA knows only those (instance
// nullptr and an IDC_ value).
#define IDC_ARROW (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32512)))
#define IDC_IBEAM (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32513)))
#define IDC_WAIT (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32514)))
#define IDC_CROSS (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32515)))
#define IDC_UPARROW (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32516)))
#define IDC_SIZENWSE (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32642)))
#define IDC_SIZENESW (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32643)))
#define IDC_SIZEWE (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32644)))
#define IDC_SIZENS (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32645)))
#define IDC_SIZEALL (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32646)))
#define IDC_NO (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32648)))
#define IDC_HAND (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32649)))
#define IDC_APPSTARTING (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32650)))

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// Sets the shape (nullptr hides the cursor); returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display count (kept by the graphics display, platform/gfx/display.h):
// the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);
// The pointer's last position on the screen.
BOOL GetCursorPos(LPPOINT point);
// Moves the pointer (kept inside ClipCursor's rectangle); the display moves
// the desktop's pointer when it can.
BOOL SetCursorPos(int x, int y);
// Keeps reported pointer positions inside a screen rectangle (nullptr: free).
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(LPRECT rect);
// The IDC_ number of a cursor handle (0 for nullptr).
int CursorShapeId(HCURSOR cursor);

// ---- leaving windows ----
// TrackMouseEvent with TME_LEAVE: the window gets one WM_MOUSELEAVE when the
// pointer leaves it (for another window, or every window of the program).
// Hovering (TME_HOVER) is not offered.
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// ---- input-method composition ----
// The composition in progress for a window (Shift-JIS; empty when none) and
// the cursor position in characters.  The host reports it for the focused
// window; the window gets WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION as it
// changes and WM_IME_ENDCOMPOSITION when it ends.
struct ImeComposition {
  HWND hwnd = nullptr;
  std::string text;
  int cursor = 0;
};
ImeComposition GetImeComposition();

// ---- for the window layer ----
namespace wininput {
// Records a key or button going down or up.
void SetKeyDown(UINT vk, bool down);
// The pointer moved (screen coordinates), clipped by ClipCursor.
POINT SetPointer(POINT screen);
// Clears every key and button (the program lost the keyboard).
void ReleaseAllKeys();
// Keeps the keys as they are now for an input message about to be posted;
// the answer is the message's number (never 0).
std::uint64_t NoteInputState();
// The input message with this number was taken: GetKeyState answers with
// the keys kept for it.
void InputTaken(std::uint64_t number);
// GetKeyState answers with the keys as they are now (a change no message
// carries).
void KeysTakenNow();
// The mouse-key flags of mouse messages (MK_*) from the key state.
WPARAM MouseKeyFlags();
void SetComposition(const ImeComposition& composition);
// The pointer is over `hwnd` now (nullptr: over no window of the program);
// a tracked window it left gets WM_MOUSELEAVE.
void PointerOver(HWND hwnd);
// `hwnd` was hidden: when it is, or contains, the tracked window, the
// pointer has left that window, which gets WM_MOUSELEAVE.
void WindowHidden(HWND hwnd);
}  // namespace wininput

// Menus: pop-up menus, menu bars, the system menu of a window and the menu
// loop that lets the user choose from them.
//
// A menu is a list of items (strings, separators, pop-ups with their own
// menu) kept in one table of live menus; a stale handle fails.  Menus are not
// tied to a thread.  TrackPopupMenu shows the menu as a top-level window of
// class "#32768" above its owner, takes the pointer (capture) and the keys of
// the thread while it runs its own message loop, and ends when an item is
// chosen, the user cancels, or WM_QUIT arrives.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win/menu_template.h"

// More MF_ flags (menu_template.h has those of the resource layout).
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_MOUSESELECT = 0x8000;
constexpr UINT MFT_RADIOCHECK_FLAG = MFT_RADIOCHECK;

// TrackPopupMenu(Ex) flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;

constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
constexpr DWORD ERROR_MENU_ITEM_NOT_FOUND = 1456;
constexpr DWORD ERROR_POPUP_ALREADY_ACTIVE = 1446;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and every pop-up menu it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// A menu resource of either layout (nullptr with the last error set).
HMENU LoadMenuA(HINSTANCE module, LPCSTR name);

// `item` is a command id (MF_BYCOMMAND, searched through the pop-ups too) or
// a position (MF_BYPOSITION).  With MF_POPUP the id is the pop-up's HMENU.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
// DeleteMenu destroys a pop-up's menu; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// The previous state (MF_CHECKED/MF_UNCHECKED; MF_ENABLED/MF_GRAYED/
// MF_DISABLED), or (DWORD)-1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Checks `check` as a radio item and unchecks the others of first..last.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
int GetMenuItemCount(HMENU menu);  // -1 for no menu
// The id at a position: (UINT)-1 for a pop-up or no item.
UINT GetMenuItemID(HMENU menu, int pos);
// The item's flags; for a pop-up the number of its items in the high byte.
// (UINT)-1 for no item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int pos);
// The item's text (Shift-JIS); its length.
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);

// Shows the menu and runs the menu loop.  The owner gets WM_ENTERMENULOOP,
// WM_INITMENU, WM_INITMENUPOPUP for each menu shown, WM_MENUSELECT as the
// selection moves, then WM_EXITMENULOOP (TPM_NONOTIFY leaves these out).  A
// chosen item is posted to the owner as WM_COMMAND (WM_SYSCOMMAND for the
// system menu) and the result is TRUE; with TPM_RETURNCMD the result is the
// id and nothing is posted.  Keys: arrows, Enter, Escape, Alt and the
// letters underlined with "&".
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// Ends the menu loop of the calling thread (as a cancel).
BOOL EndMenu();

// What the GUI of a thread is doing: its active, focus and capture windows
// and whether a menu loop runs (GUI_INMENUMODE, with GUI_POPUPMENUMODE for a
// pop-up menu or a menu bar's drop-down and GUI_SYSTEMMENUMODE for the
// system menu; hwndMenuOwner the window the menu's commands go to).  Only
// the calling thread (`threadId` 0 or its own id) can be asked.
struct GUITHREADINFO {
  DWORD cbSize;
  DWORD flags;
  HWND hwndActive;
  HWND hwndFocus;
  HWND hwndCapture;
  HWND hwndMenuOwner;
  HWND hwndMoveSize;
  HWND hwndCaret;
  RECT rcCaret;
};
constexpr DWORD GUI_CARETBLINKING = 0x0001;
constexpr DWORD GUI_INMOVESIZE = 0x0002;
constexpr DWORD GUI_INMENUMODE = 0x0004;
constexpr DWORD GUI_SYSTEMMENUMODE = 0x0008;
constexpr DWORD GUI_POPUPMENUMODE = 0x0010;
BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info);

// The window's system menu (Restore, Move, Size, Minimize, Maximize, Close
// as the styles allow).  A program may add items; the window gets the chosen
// one as WM_SYSCOMMAND.  `revert` TRUE drops the program's copy and answers
// nullptr.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// The menu bar of a top-level window: drawn in the band above the client
// area (which starts below it), in the look of the pop-up menus.  A click on
// an item, Alt or F10 alone, or Alt with an item's mnemonic runs it: the
// drop-downs are pop-up menus with their notifications (WM_INITMENU,
// WM_INITMENUPOPUP with the bar position, WM_MENUSELECT), Left and Right move
// between them, and a chosen item is posted as WM_COMMAND.  Changes to the
// bar's own items show after DrawMenuBar.
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
// An item's rectangle on the screen: an item of the window's menu bar, or of
// a pop-up menu that is open.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect);

namespace winmenu {
// The window that gets the keys of a thread while its menu loop runs
// (nullptr when none runs).  The input layer sends the keys there.
HWND KeyWindowOf(DWORD threadId);
// Opens the window's system menu at a point on the screen (Alt+Space, or the
// host's right click on the window's frame).  Chosen items are posted as
// WM_SYSCOMMAND.
void ShowSystemMenu(HWND hwnd, int screenX, int screenY);
// Forgets what a window had (its system menu, its menu bar).
void WindowGone(HWND hwnd);
// Draws the menu bar of a top-level window into its backing store (nothing
// when it has none or is hidden).
void DrawBar(HWND top);
// The default handling of SC_KEYMENU (0 for Alt or F10 alone, else the
// letter typed with Alt) and of SC_MOUSEMENU (a press on the bar, screen
// coordinates): runs the window's menu bar.
void TrackMenuBarByKey(HWND hwnd, char key);
void TrackMenuBarByMouse(HWND hwnd, POINT screen);
// The input layer tells each key as it comes from the desktop, so that a
// press of Alt or F10 with no other key and no mouse press before its
// release is known; a key an accelerator takes (the F10 of an accelerator
// too) cancels it.
void NoteKey(UINT vk, bool down, bool repeat);
void CancelAltTap();
// Ends the thread's menu loop at once, choosing nothing: its menus close, the
// keys and the pointer it held are let go and the owner is told.  Another
// window taking the keyboard (a box or a dialog opened from inside the loop,
// the desktop's focus elsewhere), WM_CANCELMODE and the desktop's close
// request end the menu mode so; the loop itself returns once the code that
// runs inside it does.
void CancelMode();
// For DefWindowProc: true when this key message is the release of such a
// lone Alt or F10 (the menu bar opens).
bool EndOfKeyTap(UINT message, WPARAM wParam);
// The menu's position in the screen of the menu window that is open (for
// tests): the item's rectangle in the menu window's client coordinates.
BOOL ItemRect(HWND menuWindow, int pos, RECT* rect);
}  // namespace winmenu

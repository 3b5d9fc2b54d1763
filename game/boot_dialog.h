// The start-up dialog (resource 103): asked once at start, before the
// drawing layer exists, whether to draw with Direct3D or DirectDraw, with a
// box to keep the answer (user_data\Boot.dat) and not ask again.
#pragma once

#include "platform/base/wintypes.h"

// Control ids of dialog 103.
constexpr int kBootDialogId = 103;
constexpr int kBootStart = 1000;
constexpr int kBootCancel = 1001;
constexpr int kBootDirect3D = 1002;
constexpr int kBootDirectDraw = 1003;
constexpr int kBootNoAsk = 1004;
constexpr int kBootNote = 1005;
constexpr int kBootGroup = 1006;

// Runs the dialog modally over `owner` (the game window, which it is placed
// against; none: the screen's origin), with `title` as its window text and
// English texts when `english` is set, showing and changing g_BootSetting.
// 1 when the player pressed Start (the setting is then saved to
// user_data\Boot.dat), 0 for Cancel or closing the dialog (nothing saved).
// `closeRequested`, when given, is asked every 100 ms while the dialog runs;
// true ends the dialog with 0 as Cancel does (a close asked of the game from
// outside, such as a second start, is served while the question is open).
int RunBootDialog(HWND owner, const char* title, bool english, bool (*closeRequested)() = nullptr);

// What every game dialog does with a message after its own handling: WM_CLOSE
// (Alt+F4; there is no close box) ends the dialog with 0, WM_DESTROY is
// taken; other messages are left to the dialog manager.
INT_PTR GameDialogCommonMessage(HWND dialog, UINT message);
// A control a game dialog needs; a missing one (an inconsistent resource)
// is reported with its id and stops the game.  Null then.
HWND RequireDialogItem(HWND dialog, int id);

// The platform's window functions that the window framework builds on, and
// the message and notification numbers of the standard controls that the
// framework uses (named here under names of their own so that they never
// collide with the platform's own definitions as its controls grow).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/thread/threads.h"
#include "platform/win/accel.h"
#include "platform/win/choosers.h"
#include "platform/win/commctrl/bars.h"
#include "platform/win/commctrl/commctrl.h"
#include "platform/win/controls/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/dialog_units.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/hooks.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/messages.h"
#include "platform/win/messaging.h"
#include "platform/win/paint.h"
#include "platform/win/resource.h"
#include "platform/win/window.h"

namespace uimsg {
constexpr UINT kEmGetSel = 0x00B0;
constexpr UINT kEmSetSel = 0x00B1;
constexpr UINT kBmGetCheck = 0x00F0;
constexpr UINT kBmSetCheck = 0x00F1;
constexpr UINT kEnKillFocus = 0x0200;
constexpr UINT kEnUpdate = 0x0400;
constexpr UINT kCbnSelChange = 1;
constexpr UINT kLbnSelChange = 1;
constexpr UINT kLbnKillFocus = 5;
constexpr UINT kBnClicked = 0;
// Property-sheet messages the framework sends to a sheet window.
constexpr UINT kPsmSetCurSel = 0x0400 + 101;
constexpr UINT kPsmChanged = 0x0400 + 104;
constexpr UINT kPsmGetTabControl = 0x0400 + 116;
constexpr UINT kPsmIsDialogMessage = 0x0400 + 117;
constexpr UINT kPsmGetCurrentPageHwnd = 0x0400 + 118;
// The keyboard hook's forwarded key (WM_USER + 1000).
constexpr UINT kForwardedKey = 0x0400 + 1000;
}  // namespace uimsg

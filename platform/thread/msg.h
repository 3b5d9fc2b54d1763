// The message record that the thread queues carry, and WM_QUIT, which the
// queues themselves make.  The other window messages are platform/win's.
#pragma once

#include "platform/base/wintypes.h"

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

constexpr UINT WM_QUIT = 0x0012;

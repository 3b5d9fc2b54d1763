// The right-button menu of a list control in a dialog: on WM_CONTEXTMENU
// over the list, the line under the point is chosen first and then the
// list's pop-up menu opens there; below the last line nothing opens.
#pragma once

#include "ui/list/list.h"
#include "ui/win.h"

// True when the message was the list's (the caller's result is then 1);
// false for a menu asked for over another window.
template <class T>
bool OpenListPopupMenu(CTRL_LIST_CLASS<T>& list, HWND owner, WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(wParam) != list.m_hWnd) return false;
  POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (list.SelectAtPoint(at) && list.m_hPopupMenu)
    TrackPopupMenu(list.m_hPopupMenu, TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
  return true;
}

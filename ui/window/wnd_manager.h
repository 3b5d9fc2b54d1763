// The program's one window manager: the list of open modeless windows, so
// that the main loop can give them dialog navigation and a modal dialog can
// hide or disable them while it runs.  It lists windows; it owns none.
#pragma once

#include <vector>

#include "ui/win.h"

class WND_BASE_CLASS;

class cWndManager {
 public:
  std::vector<WND_BASE_CLASS*> m_vecWnd;

  // 1 when the message was consumed (not to be translated and dispatched).
  int PreTranslateMessage(MSG* message);
  void ShowAll(int flag);
  void EnableAll(int flag);
  // Takes out the first entry equal to the window; 0 when it is not listed.
  int Remove(WND_BASE_CLASS* window);
  void Add(WND_BASE_CLASS* window) { m_vecWnd.push_back(window); }
};

// What the window layer asks of the desktop besides its windows (those are
// platform/win/window_display.h): the system's message box and beep, the
// clipboard's text and the input method's text entry.  The host backend
// installs its services while it runs; the file and folder choosers will
// join them.  Without a backend no box can be shown (MessageBoxA answers 0),
// the beep is silent and the clipboard is private to the process.
//
// Calls may come on any thread; a backend whose desktop belongs to one
// thread carries them over itself.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;
  // A modal box with Shift-JIS text and caption; the id of the button chosen,
  // 0 when no box could be shown.
  virtual int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) = 0;
  virtual void Beep(UINT type) = 0;
  // The desktop's clipboard as UTF-8 text; false when it cannot be set.
  virtual bool SetClipboardText(const std::string& utf8) = 0;
  virtual std::string GetClipboardText() = 0;
  // Text entry for a top-level window: typed text and input-method
  // composition come as HostText/HostComposition while it is on; `caret` is
  // where the composition is shown (client coordinates of `top`).
  virtual void StartTextInput(HWND top, const RECT& caret) = 0;
  virtual void StopTextInput() = 0;
};

// The installed services, or nullptr when no backend runs.
DesktopServices* GetDesktopServices();
// Installs the services (nullptr: none).  The caller keeps them alive until
// it installs nullptr again.
void SetDesktopServices(DesktopServices* services);

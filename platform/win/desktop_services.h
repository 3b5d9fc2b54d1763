// What the window layer asks of the desktop besides its windows (those are
// platform/win/window_display.h): the system's message box and beep, the
// clipboard's text, the input method's text entry and answers to file and
// folder choosers.  The host backend installs its services while it runs.  Without a backend no box can be shown (MessageBoxA answers 0),
// the beep is silent and the clipboard is private to the process.
//
// Calls may come on any thread; a backend whose desktop belongs to one
// thread carries them over itself.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// What a file or folder chooser was asked (texts Shift-JIS).
struct ChooserRequest {
  enum Kind { Open, Save, Folder };
  Kind kind = Open;
  HWND owner = nullptr;
  std::string title;
  std::string folder;  // the full path of the folder it starts in
  std::string file;    // the name it offers
  std::string filter;  // the type list, its texts separated by '|'
  std::string defExt;
  DWORD flags = 0;     // OFN_ or BIF_ flags
};

// How a chooser is answered: by its dialog, or at once with paths (Shift-JIS,
// full or relative to the current folder) or a cancel.
struct ChooserAnswer {
  enum Kind { ShowDialog, Choose, Cancel };
  Kind kind = ShowDialog;
  std::vector<std::string> paths;
};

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
  // A chooser is about to open; by default its dialog runs.
  virtual ChooserAnswer AnswerChooser(const ChooserRequest& request) {
    (void)request;
    return ChooserAnswer{};
  }
};

// The installed services, or nullptr when no backend runs.
DesktopServices* GetDesktopServices();
// Installs the services (nullptr: none).  The caller keeps them alive until
// it installs nullptr again.
void SetDesktopServices(DesktopServices* services);

// The records behind window handles, for the parts of the platform that build
// on the table (messages, hosts, the window framework).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/window.h"

namespace wintable {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
};

// Fields are guarded by Mutex(); the procedure is called without it.
struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD threadId = 0;
  HWND parent = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string title;
  RECT rect{};
  HMENU menu = nullptr;  // the menu, or the child id of a child window
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<unsigned char> extra;
  bool destroying = false;
};

std::mutex& Mutex();
// The live window of a handle, or nullptr.
std::shared_ptr<Window> Find(HWND hwnd);
// The owning thread of a live window (0 for none).
DWORD OwnerThread(HWND hwnd);
// Calls the window's current procedure on the calling thread (0 when it is no
// window any more).
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Every live top-level window (no parent).
std::vector<HWND> TopLevelWindows();

}  // namespace wintable

/*
 * Every box goes through MesBox, which tries the test handler first, then the drawing layer's
 * full-screen box, and only then MessageBoxA. The error helpers format their text into a string
 * cut to fit 1024 bytes and end in MesBox. Both hooks are atomics, so either can be swapped from
 * another thread while a box is being chosen. The two resource reports show their box first, then
 * set the error stop and ask the main window to close.
 */
#include "data/msgbox.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "data/cstring.h"
#include "data/log.h"
#include "data/program.h"
#include "data/record.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"

namespace {
std::atomic<MessageBoxHandler> g_handler{nullptr};
std::atomic<DDMesBoxHook> g_ddMesBox{nullptr};

// The text of a 1024-byte formatting buffer: at most 1023 bytes, cut before
// a double-byte character that would not fit whole.
std::string Format1024(const char* format, va_list args) {
  // A null format is formatted as an empty text, so ErrorBoxF(nullptr) shows an empty box.
  return VFormatCut(1023, format ? format : "", args);
}

void StopAndClose() {
  g_bErrorStop = true;
  // The window handle is loaded once. Before a window exists, only the error stop is set.
  if (HWND window = g_hWnd.load()) PostMessageA(window, WM_CLOSE, 0, 0);
}
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { g_handler.store(handler); }
void SetDDMesBoxHook(DDMesBoxHook hook) { g_ddMesBox.store(hook); }

int MesBox(HWND owner, const char* text, const char* caption, UINT type) {
  // A test handler takes precedence even while the drawing layer's box is installed.
  if (MessageBoxHandler h = g_handler.load()) return h(text, caption, type);
  if (DDMesBoxHook dd = g_ddMesBox.load()) return dd(text, caption, type);
  return MessageBoxA(owner, text, caption, type);
}

int MesBoxActive(const char* text, const char* caption, UINT type) {
  return MesBox(GetActiveWindow(), text, caption, type);
}

int ErrorBox(const char* text) { return MesBoxActive(text, "エラー", MB_OK); }

int ErrorBoxF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = Format1024(format, args);
  va_end(args);
  return ErrorBox(s.c_str());
}

int ErrorBoxOwnedF(HWND owner, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = Format1024(format, args);
  va_end(args);
  return MesBox(owner, s.c_str(), "エラー", MB_OK);
}

int DebugErrorBoxF(const char* format, ...) {
  if (!IsErrorLogOn()) return 0;
  va_list args;
  va_start(args, format);
  std::string s = Format1024(format, args);
  va_end(args);
  return ErrorBox(s.c_str());
}

void ReportOutOfMemory() {
  ErrorBox("メモリが不足しています！");
  StopAndClose();
}

void ReportNoResources() {
  DebugErrorBoxF("%s", "システムリソース不足です！");
  MessageBeep(MB_OK);
  StopAndClose();
}

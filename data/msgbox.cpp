#include "data/msgbox.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "data/cstring.h"
#include "data/log.h"
#include "platform/base/sjis.h"

namespace {
int StderrBox(const char* text, const char* caption, UINT) {
  std::fprintf(stderr, "[%s] %s\n", SjisToUtf8(caption ? caption : "").c_str(),
               SjisToUtf8(text ? text : "").c_str());
  return IDOK;
}
std::atomic<MessageBoxHandler> g_handler{&StderrBox};

std::string Format1024(const char* format, va_list args) {
  char buf[1024];
  int n = vsnprintf(buf, sizeof(buf), format ? format : "", args);
  if (n < 0) return {};
  size_t len = static_cast<size_t>(n) < sizeof(buf) ? static_cast<size_t>(n) : sizeof(buf) - 1;
  return std::string(buf, SjisSafeLength(buf, len, sizeof(buf) - 1));
}
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
  g_handler.store(handler ? handler : &StderrBox);
}

int MesBoxActive(const char* text, const char* caption, UINT type) {
  return g_handler.load()(text, caption, type);
}

int ErrorBox(const char* text) { return MesBoxActive(text, "エラー", MB_OK); }

int ErrorBoxF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = Format1024(format, args);
  va_end(args);
  return ErrorBox(s.c_str());
}

int DebugErrorBoxF(const char* format, ...) {
  if (!IsErrorLogOn()) return 0;
  va_list args;
  va_start(args, format);
  std::string s = Format1024(format, args);
  va_end(args);
  return ErrorBox(s.c_str());
}

#include "data/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "data/cstring.h"
#include "data/msgbox.h"
#include "data/program.h"
#include "data/record.h"
#include "platform/fs/files.h"

namespace {

std::mutex g_logMutex;  // keeps the lines of different threads whole
int g_errorLogOn = 0;
std::string g_errorLogPath;
bool g_errorLogWritten = false;
std::string g_reportLogPath;
std::atomic<PostCloseHandler> g_postClose{nullptr};

// The text as a text-mode write puts it on disk: every line feed becomes CR LF.
std::string TextModeLine(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') out += '\r';
    out += *p;
  }
  out += "\r\n";
  return out;
}

bool WriteAll(FILE* f, const std::string& s) {
  return std::fwrite(s.data(), 1, s.size(), f) == s.size();
}

// Formats as into a buffer of `bufferSize` bytes (text cut at bufferSize - 1).
std::string VFormat(size_t bufferSize, const char* format, va_list args) {
  return VFormatCut(bufferSize - 1, format, args);
}

void ErrorLogLocked(const char* text) {
  if (!g_errorLogOn) return;
  FILE* f = nullptr;
  if (g_errorLogWritten) {
    f = WinFOpen(g_errorLogPath.c_str(), "ab");
  } else {
    f = WinFOpen(g_errorLogPath.c_str(), "wb");
    g_errorLogWritten = true;
  }
  if (!f) return;
  WriteAll(f, TextModeLine(text));
  std::fclose(f);
}

// Appends one line to the report log; 0 when the log does not exist.
int ReportLogLocked(const std::string& text) {
  if (g_reportLogPath.empty()) return 0;
  FILE* f = WinFOpen(g_reportLogPath.c_str(), "r+b");  // only an existing file
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  WriteAll(f, TextModeLine(text.c_str()));
  std::fclose(f);
  return 1;
}

}  // namespace

void SetErrorLog(int on, const char* path) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_errorLogOn = on;
  std::string newPath = path ? std::string(path, strnlen(path, MAX_PATH - 1)) : std::string();
  // The first write to a log file in a run replaces it; a new path is a new file.
  if (newPath != g_errorLogPath) g_errorLogWritten = false;
  g_errorLogPath = std::move(newPath);
}

void ErrorLog(const char* text) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  ErrorLogLocked(text ? text : "");
}

void ErrorLogF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormat(5120, format, args);
  va_end(args);
  ErrorLog(s.c_str());
}

void SetPostCloseHandler(PostCloseHandler handler) { g_postClose.store(handler); }

void FatalErrorF(HWND window, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormat(5120, format, args);
  va_end(args);
  ErrorLog(s.c_str());
  g_bErrorStop = true;
  if (PostCloseHandler h = g_postClose.load())
    h(window);
  else
    RequestProgramClose(CloseReason::Fatal);
}

int CreateReportLog(const char* path) {
  if (!path || !*path || std::strlen(path) >= MAX_PATH) return 0;
  FILE* f = WinFOpen(path, "wb");
  if (!f) return 0;
  std::fclose(f);
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_reportLogPath = path;
  return 1;
}

const char* GetReportLogPath() { return g_reportLogPath.c_str(); }

int ReportLog(const char* text) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return ReportLogLocked(text ? text : "");
}

int ReportLogF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormat(5120, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(g_logMutex);
  return ReportLogLocked(s);
}

int ReportLogBoth(const char* text) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  const std::string s = text ? text : "";
  if (!ReportLogLocked(s)) return 0;
  ErrorLogLocked(s.c_str());
  return 1;
}

int ReportLogBothF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormat(1024, format, args);
  va_end(args);
  return ReportLogBoth(s.c_str());
}

int ReportErrorF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormat(1024, format, args);
  va_end(args);
  // The box is shown even when the report log cannot be written (never
  // created, a read-only folder or file system): a failed save or load must
  // never pass unseen.
  const int logged = ReportLogBoth(s.c_str());
  ErrorBox(s.c_str());
  return logged ? 1 : 0;
}

int IsErrorLogOn() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return g_errorLogOn;
}

// The two plain-text logs of both programs, kept in the working folder:
//  - the error log, a switchable trace of internal errors, off unless a program
//    switches it on; the first write of a run replaces the old file;
//  - the report log, always kept, created empty at start-up, receiving the
//    version line, the system report and reports of errors worth keeping.
// Every line is written by opening the file, appending and closing it again,
// so the logs survive a crash up to the last line.  Lines end with CR LF.
#pragma once

#include "platform/base/wintypes.h"

void SetErrorLog(int on, const char* path);
int IsErrorLogOn();
void ErrorLog(const char* text);
void ErrorLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Game: logs the line (when the error log is on), then sets the quit flag and
// has WM_CLOSE posted to the window.
void FatalErrorF(HWND window, const char* format, ...) __attribute__((format(printf, 2, 3)));

int CreateReportLog(const char* path);
int ReportLog(const char* text);
int ReportLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ReportLogBothF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A ready text to both logs (a percent sign in it is written as it stands).
int ReportLogBoth(const char* text);
int ReportErrorF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How FatalErrorF has WM_CLOSE posted to its window; set by the game's shell.
using PostCloseHandler = void (*)(HWND window);
void SetPostCloseHandler(PostCloseHandler handler);

// The report log's path ("" before CreateReportLog succeeded).
const char* GetReportLogPath();

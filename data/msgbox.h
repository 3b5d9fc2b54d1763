// Message boxes as the data code and the logs use them.  The box itself is
// shown by the program's window layer, which installs its handler at start-up;
// until then a box is written to standard error and answered with its first
// button.
#pragma once

#include "platform/base/wintypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessageBoxHandler = int (*)(const char* text, const char* caption, UINT type);
void SetMessageBoxHandler(MessageBoxHandler handler);

// A message box owned by the active window.
int MesBoxActive(const char* text, const char* caption, UINT type);
// MesBoxActive with the caption "エラー" and an OK button.
int ErrorBox(const char* text);
int ErrorBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// As ErrorBoxF while the error log is switched on; otherwise nothing, 0.
int DebugErrorBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));

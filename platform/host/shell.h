// The shell's start of programs and documents, as far as the programs use
// it: opening a folder in the desktop's file manager (a folder itself, or
// the system's explorer program with its "/select," or "/e," parameters).
// Everything else is refused with SE_ERR_NOASSOC.
#pragma once

#include "platform/base/wintypes.h"

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// A value above 32 on success, else one of the SE_ERR_ codes (as a handle).
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);

// The Windows folder ("C:\WINDOWS"), where the explorer program is found;
// the length copied, or the size needed when `size` is too small.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);

// Choosers for files and folders: the platform's own modal dialogs behind
// GetOpenFileNameA, GetSaveFileNameA and SHBrowseForFolderA.
//
// The file chooser shows a folder (its path, a list of its folders and of the
// files that match the chosen type with their sizes and dates), a file name
// field and the list of file types from lpstrFilter; buttons take the user up
// one folder, to the home folder and back to the folder the program runs in
// (the project).  Paths are Windows-style Shift-JIS paths (platform/fs).
//
// Before a dialog is shown the desktop services (desktop_services.h) may
// answer the request instead: the headless host answers from a test script
// (a path, several paths, or cancel) and records what was asked.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "platform/win/commctrl/commctrl.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of texts (shown, pattern), each NUL-ended; a second NUL ends the list
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; 0 is taken as 1
  LPSTR lpstrFile;     // in: the name offered; out: the result
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;
// The size of the form without the last three fields (accepted too, as is
// 76, that form's size in 32-bit programs).
constexpr DWORD OPENFILENAME_SIZE_VERSION_400A =
    static_cast<DWORD>(offsetof(OPENFILENAMEA, pvReserved));

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// Notifications to the hook procedure (WM_NOTIFY with an OFNOTIFYA).
constexpr UINT CDN_FIRST = static_cast<UINT>(-601);
constexpr UINT CDN_INITDONE = CDN_FIRST;
constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;
constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;
constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
struct OFNOTIFYA {
  NMHDR hdr;
  LPOPENFILENAMEA lpOFN;
  LPSTR pszFile;
};

// TRUE with the result in lpstrFile: one full path (followed by a second
// NUL), or with OFN_ALLOWMULTISELECT and several files the folder, a NUL,
// each name with a NUL, and a final NUL.  FALSE when cancelled or on an
// error, which CommDlgExtendedError then gives (0 for a cancel).
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
// The result did not fit: the first two bytes of lpstrFile hold the size
// needed.
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
// The error of the calling thread's last chooser.
DWORD CommDlgExtendedError();

// ---- folders ----------------------------------------------------------------------
struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

using BFFCALLBACK = int (*)(HWND dialog, UINT message, LPARAM lParam, LPARAM data);
struct BROWSEINFOA {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;  // only null (the whole file system) is supported
  LPSTR pszDisplayName;    // receives the chosen folder's name (MAX_PATH bytes)
  LPCSTR lpszTitle;        // shown above the list
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using LPBROWSEINFOA = BROWSEINFOA*;
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_STATUSTEXT = 0x0004;

// To the callback.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;  // lParam: the selected item (valid during the call)
// To the chooser.
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;  // lParam: text
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;        // lParam: enable
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;   // wParam TRUE: lParam is a path

// The chosen folder as an item list (free it with CoTaskMemFree), or null
// when cancelled.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info);
// The path an item list names into `path` (MAX_PATH bytes).
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);
void* CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void* block);

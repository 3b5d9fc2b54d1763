#include "ui/files/choosers.h"

#include <cstring>

#include "data/fileutil.h"
#include "data/msgbox.h"
#include "data/program.h"
#include "data/systemini.h"
#include "platform/fs/files.h"

#include "media/dd_state.h"
#include "media/sysreport.h"

int ConfirmExit(HWND owner, int english) {
  const char* text = english ? "Would you like to quit?\n" : "終了しますか？\n";
  const char* caption = english ? "End confirmation" : "終了確認";
  return MessageBoxA(owner, text, caption, MB_YESNO) == IDYES ? 1 : 0;
}

void SplitChosenFiles(const char* buffer, int size, cVector<cString>& out) {
  // The first text is the folder (or the one full path); the others are
  // names in that folder.
  cString first;
  cVector<cString> names;
  int start = 0, count = 0;
  for (int i = 0; i < size; ++i) {
    if (buffer[i] != '\0') continue;
    cString text(std::string(buffer + start, buffer + i));
    if (count == 0) first = text;
    else names.push_back(text);
    ++count;
    start = i + 1;
    if (i + 1 >= size || buffer[i + 1] == '\0') break;
  }
  if (names.empty()) {
    out.push_back(cString(std::string(buffer, buffer + start - (start > 0 ? 1 : 0))));
    return;
  }
  for (const cString& name : names) {
    cString path;
    FormatToString(path, "%s\\%s", first.GetStr(), name.GetStr());
    out.push_back(path);
  }
}

namespace {
bool FullScreenBackEnd() { return g_bDDReady && (lpDD || lpDevice); }
}  // namespace

void FullScreenBeforeChooser(bool* hook) {
  *hook = false;
  if (!FullScreenBackEnd()) return;
  if (!g_nWindowMode && IsOsVersionAtLeast(6, 0)) *hook = true;
  if (lpDD && lpDDPalette && g_nBpp == 8) {
    PALETTEENTRY black{0, 0, 0, 0};
    lpDDPalette->SetEntries(0, 0, 1, &black);
  }
}

void FullScreenAfterChooser() {
  if (!FullScreenBackEnd()) return;
  if (lpDD && lpDDPalette && g_nBpp == 8) lpDDPalette->SetEntries(0, 0, 1, &g_CurPalette[0]);
}

UINT_PTR OpenFileHookProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

namespace {
// The open and save choosers are described in the form without the fields
// that later systems added.
constexpr DWORD kFileChooserSize = OPENFILENAME_SIZE_VERSION_400A;
constexpr DWORD kOpenFlags =
    OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_NONETWORKBUTTON | OFN_EXPLORER;
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ALLOWMULTISELECT |
                             OFN_FILEMUSTEXIST | OFN_NONETWORKBUTTON | OFN_EXPLORER;

// A chosen name longer than the paths of the platform may be is no cancel:
// the user is told why nothing was opened or saved.
void TellNameTooLong(HWND owner) {
  const bool english = IsGameProgram() && g_SystemIni.English != 0;
  MesBox(owner,
         english ? "The file name is too long!\nPlease make the name shorter, its folders included."
                 : "ファイル名が長すぎます！\nフォルダ名を含めたファイル名を短くして下さい。",
         english ? "Error" : "エラー", MB_OK | MB_ICONERROR);
}

// Runs an open or save chooser between the full-screen measures.
BOOL RunFileChooser(OPENFILENAMEA& ofn, BOOL (*chooser)(LPOPENFILENAMEA)) {
  bool hook = false;
  FullScreenBeforeChooser(&hook);
  if (hook) {
    ofn.Flags |= OFN_ENABLEHOOK;
    ofn.lpfnHook = &OpenFileHookProc;
  }
  const BOOL chosen = chooser(&ofn);
  FullScreenAfterChooser();
  // The chooser ends without a result when the chosen path does not fit its
  // buffer.
  if (!chosen && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) TellNameTooLong(ofn.hwndOwner);
  return chosen;
}
}  // namespace

int ChooseOpenFile(HWND owner, char* buffer, int size, const char* startFolder, const char* title,
                   const char* filter, const char* defaultExtension, int multi, cVector<cString>* files) {
  if (!buffer || size <= 0) return 0;
  std::memset(buffer, 0, static_cast<size_t>(size));
  OPENFILENAMEA ofn{};
  ofn.lStructSize = kFileChooserSize;
  ofn.hwndOwner = owner;
  ofn.hInstance = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : nullptr;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = static_cast<DWORD>(size);
  ofn.lpstrInitialDir = startFolder;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = defaultExtension;
  ofn.Flags = kOpenFlags | (multi ? OFN_ALLOWMULTISELECT : 0);
  if (!RunFileChooser(ofn, &GetOpenFileNameA)) return 0;
  if (files) SplitChosenFiles(buffer, size, *files);
  return 1;
}

int ChooseSaveFile(HWND owner, char* buffer, const char* startFolder, const char* title, const char* filter,
                   const char* defaultExtension, int keep) {
  if (!buffer) return 0;
  if (!keep) std::memset(buffer, 0, MAX_PATH);
  // A kept name is offered as it is, but always ended within the buffer.
  buffer[MAX_PATH - 1] = '\0';
  OPENFILENAMEA ofn{};
  ofn.lStructSize = kFileChooserSize;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = startFolder;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = defaultExtension;
  ofn.Flags = kSaveFlags;
  if (!RunFileChooser(ofn, &GetSaveFileNameA)) return 0;
  // A name that fits the buffer may still be too long for the file system.
  if (!PathLengthFitsA(buffer)) {
    TellNameTooLong(owner);
    return 0;
  }
  return 1;
}

int BrowseFolderCallback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
  } else if (message == BFFM_SELCHANGED) {
    char path[MAX_PATH] = {0};
    if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path))
      SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

int ChooseFolder(HWND owner, char* buffer, const char* startFolder, const char* title) {
  if (!buffer) return 0;
  std::memset(buffer, 0, MAX_PATH);
  // The browser opens on the start folder, given to it as a full path.
  char start[MAX_PATH] = {0};
  if (startFolder) std::strncpy(start, startFolder, MAX_PATH - 1);
  MakeFullPath(start);
  BROWSEINFOA info{};
  info.hwndOwner = owner;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = &BrowseFolderCallback;
  info.lParam = reinterpret_cast<LPARAM>(start);
  LPITEMIDLIST item = SHBrowseForFolderA(&info);
  if (!item) return 0;
  SHGetPathFromIDListA(item, buffer);
  CoTaskMemFree(item);
  return 1;
}

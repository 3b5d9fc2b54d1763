#include "ui/files/choosers.h"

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

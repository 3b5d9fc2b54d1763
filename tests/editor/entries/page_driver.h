// Driving one page of a data window through the headless host: typing into
// an edit, choosing in a combo, clicking, and reading what the controls show.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/database.h"
#include "platform/fs/files.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/test_driver.h"
#include "ui/window/wnd_manager.h"
#include "ui/win.h"

namespace pagedrv {

// The database lists the character window's pages choose from, as rows
// with nothing in them: four character graphics, three animation sets and
// character effects, five effects.
inline void BlankCharacterLists() {
  g_Database.m_vecCharaExcBmp.clear();
  g_Database.m_vecCharaExcBmp.resize(4);
  g_Database.m_vecAnimeSet.clear();
  g_Database.m_vecAnimeSet.resize(3);
  g_Database.m_vecCharaEffect.clear();
  g_Database.m_vecCharaEffect.resize(3);
  g_Database.m_vecEffect.clear();
  g_Database.m_vecEffect.resize(5);
}

inline std::string Text(HWND page, int id) {
  char text[300] = {0};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}
// `utf8` as typed on the keyboard, over the edit's whole text.
inline void Type(HWND page, int id, const char8_t* utf8) {
  SetFocus(GetDlgItem(page, id));
  SendDlgItemMessageA(page, id, EM_SETSEL, 0, -1);
  windriver::TypeText(reinterpret_cast<const char*>(utf8));
  windriver::Pump();
}
inline void Command(HWND page, int id) {
  SendMessageA(page, WM_COMMAND, static_cast<WPARAM>(id), 0);
  windriver::Pump();
}
inline void Choose(HWND page, int id, int position) {
  SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  SendMessageA(page, WM_COMMAND, (1u << 16) | static_cast<WPARAM>(id), 0);
  windriver::Pump();
}
inline void Click(HWND page, int id) {
  SendDlgItemMessageA(page, id, BM_SETCHECK, IsDlgButtonChecked(page, id) ? 0 : 1, 0);
  Command(page, id);
}
inline int Selected(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0)); }
inline int ComboCount(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0)); }
inline bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
inline bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != 0; }
inline std::vector<std::string> Rows(HWND page, int id) {
  std::vector<std::string> rows;
  const int count = static_cast<int>(SendDlgItemMessageA(page, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[300] = {0};
    SendDlgItemMessageA(page, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    rows.push_back(text);
  }
  return rows;
}
// The rows of a list box that are selected.
inline std::vector<int> SelectedRows(HWND page, int id) {
  std::vector<int> rows;
  const int count = static_cast<int>(SendDlgItemMessageA(page, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (SendDlgItemMessageA(page, id, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) rows.push_back(i);
  return rows;
}
// The captions of a sheet's tabs, and the tab shown.
inline std::vector<std::string> TabTexts(HWND sheet) {
  HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  std::vector<std::string> texts;
  const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char caption[64] = {};
    TCITEMA tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = caption;
    tab.cchTextMax = sizeof caption;
    SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
    texts.push_back(caption);
  }
  return texts;
}
inline int CurrentTab(HWND sheet) {
  HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  return static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
}
// Presses a button of a data window's sheet; for OK and Cancel the window
// manager then releases the window through `window`, its slot.
template <class W>
void Press(W*& window, cWndManager& manager, WPARAM button) {
  SendMessageA(window->m_hSheetWnd, PSM_PRESSBUTTON, button, 0);
  windriver::Pump();
  if (button == PSBTN_APPLYNOW) return;
  MSG any{};
  any.message = WM_NULL;
  manager.PreTranslateMessage(&any);
  EXPECT_EQ(window, nullptr);
  window = nullptr;
}
// Whether the sheet's Apply button is enabled.
inline bool ApplyEnabled(HWND sheet) {
  return IsWindowEnabled(GetDlgItem(sheet, IDD_PROPSHEET_APPLYNOW)) != FALSE;
}
// A user's click on tab `index` of the sheet.
inline void ClickTab(HWND sheet, int index) {
  HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  RECT r{};
  SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  windriver::Click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
// Saves the window as PNG into MIRELUNE_SHOT when it is set.
inline void Shot(HWND window, const char* name) {
  if (const char* folder = std::getenv("MIRELUNE_SHOT"))
    windriver::SaveWindowPng(window, WinPathFromHost(std::string(folder) + "/" + name).c_str());
}

}  // namespace pagedrv

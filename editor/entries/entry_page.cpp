#include "editor/entries/entry_page.h"

int g_nBlockDataPage = 0;
int g_nCharaDataPage = 0;
int g_nItemDataPage = 0;

void NamesOf(cVector<cString>& out, const char* const* table) {
  out.clear();
  for (int i = 0; table[i] && table[i][0]; ++i) out.push_back(cString(table[i]));
}

void ShowEntryNumber(HWND page, int index, bool stepping) {
  HWND label = GetDlgItem(page, 1023);
  ShowWindow(label, stepping ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, 1021), stepping ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, 1022), stepping ? SW_SHOW : SW_HIDE);
  if (!stepping) return;
  char text[32];
  std::snprintf(text, sizeof text, "No.%d", index);
  SetWindowTextA(label, text);
}

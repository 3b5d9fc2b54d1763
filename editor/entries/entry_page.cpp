#include "editor/entries/entry_page.h"

#include "editor/main_window.h"
#include "editor/stage_edit.h"
#include "platform/win/commctrl/propsheet.h"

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

void EnableGroupControls(DLG_CLASS& page, const WORD* ids, int count, int enable) {
  for (int i = 0; i < count && ids[i] != 0; ++i) {
    bool found = false;
    for (CTRL_CLASS* ctrl : page.m_vecCtrl)
      if (ctrl->m_nCtrlId == ids[i]) {
        ctrl->Enable(enable);
        found = true;
        break;
      }
    if (!found) ReportMissingControl(ids[i]);
  }
}

void TellChanged(const DLG_CLASS& page) {
  if (page.m_hSheet) SendMessageA(page.m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page.m_hWnd), 0);
}

void MarkPlacedEdited(int layerMask) {
  if (g_lpMainWindow) g_lpMainWindow->PushUndo(layerMask);
  g_StageEdit.m_bModified = 1;
}

void MarkPaletteEdited(bool common) {
  if (common) g_StageEdit.m_bCommonModified = 1;
  else g_StageEdit.m_bModified = 1;
}

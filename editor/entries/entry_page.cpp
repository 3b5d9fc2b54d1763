/*
 * Holds the helpers that the palette-entry data pages share, plus the per-kind bindings of
 * cEntryKind for blocks, items and characters. The helpers turn option tables into combo strings,
 * show or hide the entry number with the stepping controls, enable groups of registered controls,
 * and tell the sheet that a page changed. Each kind's bindings name the g_StageEdit pointer of the
 * edited record, the stage and common palette lists, and the write-back targets with their
 * inheritance re-apply functions. They also name the main window's closed-handler.
 */
#include "editor/entries/entry_page.h"

#include "data/palette.h"
#include "data/stage.h"
#include "editor/core/editor_services.h"
#include "editor/core/stage_edit.h"
#include "platform/win/commctrl/propsheet.h"

// Remembered tab of each window kind, 0 until a first page records the sheet's current page on
// Apply or Cancel.
int g_nBlockDataPage = 0;
int g_nCharaDataPage = 0;
int g_nItemDataPage = 0;

void NamesOf(cVector<cString>& out, const char* const* table) {
  out.clear();
  // Stops at a null pointer or an empty text, and the ending entry is not added: {"A", "B", ""}
  // gives two strings.
  for (int i = 0; table[i] && table[i][0]; ++i) out.push_back(cString(table[i]));
}

void ShowEntryNumber(HWND page, int index, bool stepping) {
  // The label and controls 1021 and 1022 are shown or hidden together; the text is set only when
  // shown.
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
  // Stops at `count` or at the first 0 id, so a group's 7 slots may hold fewer ids.
  for (int i = 0; i < count && ids[i] != 0; ++i) {
    bool found = false;
    // The first registered control with the id is enabled; any later one with the same id is left
    // as it is.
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
  // A page without a sheet handle sends nothing.
  if (page.m_hSheet) SendMessageA(page.m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page.m_hWnd), 0);
}

void MarkPlacedEdited(int layerMask) {
  // The undo step is pushed before the caller overwrites the placed object, so it holds the old
  // state.
  EditorServices().PushUndo(layerMask);
  g_StageEdit.m_bModified = 1;
}

void MarkPaletteEdited(bool common) {
  // Only one flag is set: a common palette edit does not mark the stage modified.
  if (common) g_StageEdit.m_bCommonModified = 1;
  else g_StageEdit.m_bModified = 1;
}

bool IsPaletteSource() {
  return g_StageEdit.m_nEditSource == kEditStagePalette || g_StageEdit.m_nEditSource == kEditCommonPalette;
}

WORD InheritBoxId(int k) {
  // k 0..11 gives 1024..1035, k 12 gives 11036, and any larger k gives 1041.
  if (k < 12) return static_cast<WORD>(1024 + k);
  return k == 12 ? 11036 : 1041;
}

bool IsInheritBoxClick(WPARAM wParam, int count, int* group) {
  // The high word is the notification code; only 0, a click, counts.
  if ((wParam >> 16) != 0) return false;
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  // The first matching k is written to `group`, which is left untouched when nothing matches.
  for (int k = 0; k < count; ++k)
    if (InheritBoxId(k) == id) {
      *group = k;
      return true;
    }
  return false;
}

// ---- the kinds of entry ----

cEdBlock*& cEntryKind<cEdBlock>::Edited() { return g_StageEdit.m_lpEditBlock; }
cVector<cEdBlock>& cEntryKind<cEdBlock>::Stage() { return g_Stage.m_vBlock; }
cVector<cEdBlock>& cEntryKind<cEdBlock>::Common() { return g_CommonPalette.m_vBlock; }
const cWriteBackTargets<cEdBlock>& cEntryKind<cEdBlock>::Targets() {
  // Built once on first call; the captureless lambdas convert to the plain function pointers of
  // cWriteBackTargets.
  static const cWriteBackTargets<cEdBlock> targets{&g_Stage.m_vBlock, &g_CommonPalette.m_vBlock,
                                                   [] { g_Stage.UpdateBlocksFromStage(); },
                                                   [] { g_Stage.UpdateBlocksFromCommon(); }, kMaskBlock};
  return targets;
}
void cEntryKind<cEdBlock>::Closed() {
  EditorServices().OnBlockDataClosed();
}

cEdItem*& cEntryKind<cEdItem>::Edited() { return g_StageEdit.m_lpEditItem; }
cVector<cEdItem>& cEntryKind<cEdItem>::Stage() { return g_Stage.m_vItem; }
cVector<cEdItem>& cEntryKind<cEdItem>::Common() { return g_CommonPalette.m_vItem; }
const cWriteBackTargets<cEdItem>& cEntryKind<cEdItem>::Targets() {
  static const cWriteBackTargets<cEdItem> targets{&g_Stage.m_vItem, &g_CommonPalette.m_vItem,
                                                  [] { g_Stage.UpdateItemsFromStage(); },
                                                  [] { g_Stage.UpdateItemsFromCommon(); }, kMaskItem};
  return targets;
}
void cEntryKind<cEdItem>::Closed() {
  EditorServices().OnItemDataClosed();
}

cEdChara*& cEntryKind<cEdChara>::Edited() { return g_StageEdit.m_lpEditChara; }
cVector<cEdChara>& cEntryKind<cEdChara>::Stage() { return g_Stage.m_vChara; }
cVector<cEdChara>& cEntryKind<cEdChara>::Common() { return g_CommonPalette.m_vChara; }
const cWriteBackTargets<cEdChara>& cEntryKind<cEdChara>::Targets() {
  static const cWriteBackTargets<cEdChara> targets{&g_Stage.m_vChara, &g_CommonPalette.m_vChara,
                                                   [] { g_Stage.UpdateCharasFromStage(); },
                                                   [] { g_Stage.UpdateCharasFromCommon(); }, kMaskChara};
  return targets;
}
void cEntryKind<cEdChara>::Closed() {
  EditorServices().OnCharaDataClosed();
}

void BecomeCurrentDataWindow(cPropSheet* window, cPropSheet*& current) {
  // Clearing all three first leaves only the pointer passed as `current` set, so at most one data
  // window is current.
  g_StageEdit.m_lpBlockDataWnd = nullptr;
  g_StageEdit.m_lpCharaDataWnd = nullptr;
  g_StageEdit.m_lpItemDataWnd = nullptr;
  current = window;
}

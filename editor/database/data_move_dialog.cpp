/*
 * Runs the data-move dialog for one palette list. A constructor records the list and its kind, and
 * Setup binds the edits and the operation combo to m_Move, with limits taken from the list size.
 * OnInitDialog fills the controls, and OK reads them back and applies the move through
 * ApplyDataMove. Window messages reach the object through one global instance pointer, which Setup
 * points at the dialog constructed last. A move that succeeds empties the stage editor's clipboard
 * and marks the stage or the common palette as modified.
 */
#include "editor/database/data_move_dialog.h"

#include <algorithm>

#include "editor/core/stage_edit.h"

namespace {
constexpr WORD kIdFirst = 1038;
constexpr WORD kIdLast = 1004;
constexpr WORD kIdDest = 1005;
constexpr WORD kIdOperation = 1040;
constexpr int kKindBlock = 0, kKindChara = 1, kKindItem = 2;

// The destructor clears this only while it still points at that dialog, so destroying an older
// dialog leaves a newer one attached.
cDataMoveDialog* g_lpDataMoveInstance = nullptr;
// Every message goes to the current instance; with none, 0 is returned.
INT_PTR DataMoveDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return g_lpDataMoveInstance ? g_lpDataMoveInstance->WndProc(h, m, w, l) : 0;
}
}  // namespace

cDataMoveDialog::cDataMoveDialog(WND_BASE_CLASS* owner, cWndManager* manager, cVector<cEdBlock>* blocks,
                                 int stagePalette, int x, int y)
    : DLG_CLASS(138, owner, 1, manager, x, y), m_lpBlocks(blocks), m_bStagePalette(stagePalette), m_nKind(kKindBlock) {
  Setup(blocks->GetSize());
}

cDataMoveDialog::cDataMoveDialog(WND_BASE_CLASS* owner, cWndManager* manager, cVector<cEdChara>* charas,
                                 int stagePalette, int x, int y)
    : DLG_CLASS(138, owner, 1, manager, x, y), m_lpCharas(charas), m_bStagePalette(stagePalette), m_nKind(kKindChara) {
  Setup(charas->GetSize());
}

cDataMoveDialog::cDataMoveDialog(WND_BASE_CLASS* owner, cWndManager* manager, cVector<cEdItem>* items,
                                 int stagePalette, int x, int y)
    : DLG_CLASS(138, owner, 1, manager, x, y), m_lpItems(items), m_bStagePalette(stagePalette), m_nKind(kKindItem) {
  Setup(items->GetSize());
}

cDataMoveDialog::~cDataMoveDialog() {
  if (g_lpDataMoveInstance == this) g_lpDataMoveInstance = nullptr;
}

void cDataMoveDialog::Setup(int count) {
  g_lpDataMoveInstance = this;
  m_lpfnDlgProc = &DataMoveDlgProc;
  InitLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
  m_nCount = count;
  for (const char* name : {"移動", "コピー＆挿入", "削除"}) m_vecOpNames.push_back(cString(name));
  // A list of only entry 0 has no entry to name: the ranges stay 1 .. 1
  // (the edits are disabled), never 1 .. 0.
  const int lastEntry = std::max(1, m_nCount - 1);
  // Entry 0 is never offered: first and last run from 1 to the last index, so 10 entries give 1 ..
  // 9.
  m_vValue.resize(3);
  m_vValue[0].m_Param.Set(kIdFirst, &m_Move.m_nFirst, 1, lastEntry, 1039, 1);
  m_vValue[1].m_Param.Set(kIdLast, &m_Move.m_nLast, 1, lastEntry, 1012, 1);
  // The destination may also be m_nCount, one past the last index (10 for 10 entries).
  m_vValue[2].m_Param.Set(kIdDest, &m_Move.m_nDest, 1, std::max(1, m_nCount), 1013, 1);
  m_vCombo.resize(1);
  m_vCombo[0].m_Param.SetList(kIdOperation, &m_Move.m_nOperation, &m_vecOpNames, 0);
}

void cDataMoveDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vValue);
  RegisterControls(m_vCombo);
  DataToControls();
  UpdateEnables();
  m_bInit = 1;
}

void cDataMoveDialog::UpdateEnables() {
  const bool entries = m_nCount >= 2;
  auto* combo = FindControl(m_vCombo, kIdOperation);
  // The combo's current choice is read rather than m_Move, so the destination edit follows the
  // combo before OK; while the combo cannot be found, a move is assumed.
  const int operation = combo ? combo->m_Ctrl.GetCurData() : kRangeMove;
  EnableControl(m_vValue, kIdFirst, entries);
  EnableControl(m_vValue, kIdLast, entries);
  EnableControl(m_vCombo, kIdOperation, entries);
  EnableControl(m_vValue, kIdDest, entries && operation != kRangeDelete);
}

bool cDataMoveDialog::Apply() {
  const bool stage = m_bStagePalette != 0;
  int& pen = g_StageEdit.m_nPenIndex;
  switch (m_nKind) {
    case kKindBlock: return ApplyDataMove(*m_lpBlocks, stage, m_Move, pen);
    case kKindChara: return ApplyDataMove(*m_lpCharas, stage, m_Move, pen);
    // Any kind other than block or character is treated as items.
    default: return ApplyDataMove(*m_lpItems, stage, m_Move, pen);
  }
}

void cDataMoveDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_bUpdating) return;
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  switch (wParam & 0xFFFF) {
    case 1000:
      // The control values reach m_Move first; with fewer than two entries nothing is applied, yet
      // the dialog still closes with 1.
      ControlsToData();
      if (m_nCount >= 2 && Apply()) {
        // Nothing copied before the move can be pasted after it.
        g_StageEdit.ClearClipboard();
        if (m_bStagePalette) g_StageEdit.m_bModified = 1;
        else g_StageEdit.m_bCommonModified = 1;
      }
      Close(1);
      return;
    case 1001:
      Close(0);
      return;
    default:
      break;
  }
  // Only after OnInitDialog has finished, so filling the controls never calls UpdateEnables early.
  if (m_bInit && IsControlChange(wParam)) UpdateEnables();
}

LRESULT cDataMoveDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int result = HandleMessage(hwnd, message, wParam, lParam);
  // WM_CLOSE closes with 0, like Cancel, whatever HandleMessage returned.
  if (message == WM_CLOSE) {
    Close(0);
    return 1;
  }
  // Returning 1 from WM_INITDIALOG lets Windows give the default control the focus.
  if (message == WM_INITDIALOG) return 1;
  return result;
}

/*
 * Runs the stage options dialog, whose controls are bound directly to g_Stage.m_nUndoLevels (0 to
 * 9, an edit with a spin) and g_Stage.m_nWheelMode (a combo of WheelDirNames). OK or command 1000
 * copies the controls in and closes; Cancel, 1001 or closing the window closes without copying.
 * Apply checks free memory before a deeper history and then rebuilds the history through
 * g_StageEdit.AllocHistory.
 */
#include "editor/stage_options.h"

#include "data/msgbox.h"
#include "data/stage.h"
#include "editor/core/dialog_instance.h"
#include "editor/core/stage_edit.h"

namespace {

constexpr WORD kUndoDepthEdit = 1036;
constexpr WORD kUndoDepthSpin = 1037;
constexpr WORD kWheelCombo = 1288;
constexpr int kMaxUndoDepth = 9;

}  // namespace

cStageOptionsDialog::cStageOptionsDialog(WND_BASE_CLASS* parent, cWndManager* manager)
    : DLG_CLASS(kStageOptionsDialog, parent, 1, manager) {
  cDialogInstance<cStageOptionsDialog>::Attach(this);
  // WheelDirNames is read up to its first entry whose text is empty.
  for (int i = 0; WheelDirNames[i][0] != '\0'; ++i) m_vWheelNames.push_back(cString(WheelDirNames[i]));
  m_vValue.resize(1);
  m_vValue[0].m_Param.Set(kUndoDepthEdit, &g_Stage.m_nUndoLevels, 0, kMaxUndoDepth, kUndoDepthSpin, 1);
  m_vCombo.resize(1);
  m_vCombo[0].m_Param.SetList(kWheelCombo, &g_Stage.m_nWheelMode, &m_vWheelNames, 0);
}

cStageOptionsDialog::~cStageOptionsDialog() {
  cDialogInstance<cStageOptionsDialog>::Detach(this);
}

void cStageOptionsDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vValue);
  RegisterControls(m_vCombo);
  DataToControls();
  m_bInit = 1;
}

LRESULT cStageOptionsDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  if (message == WM_CLOSE) {
    Close(0);
    return 1;
  }
  if (message == WM_INITDIALOG) return 1;
  if (handled || message == WM_DESTROY) Redraw();
  return handled ? 1 : 0;
}

void cStageOptionsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  switch (wParam & 0xFFFF) {
    case IDOK:
    case 1000:
      Apply();
      Close(IDOK);
      break;
    case IDCANCEL:
    case 1001:
      Close(0);
      break;
    default:
      break;
  }
}

// Example: with a level of 4,464,000 bytes, raising the depth from 3 to 5 needs 17,856,000 free
// bytes, one level per added depth in each of the undo and redo rings; with less free memory, the
// old depth is put back.
void cStageOptionsDialog::Apply() {
  cEdStage& stage = g_Stage;
  const int old = stage.m_nUndoLevels;
  ControlsToData();
  // The stage counts as changed even when OK leaves every value as it was.
  g_StageEdit.m_bModified = 1;
  const int depth = stage.m_nUndoLevels;
  if (depth == old) return;
  if (depth > old) {
    const std::uint64_t need = cStageEditState::UndoLevelSize(stage.m_nPitch, stage.m_nHeight) *
                               static_cast<std::uint64_t>(depth - old) * 2;
    if (QueryFreeMemory() < need) {
      stage.m_nUndoLevels = old;
      ErrorBox("メモリ不足により、「元に戻せる回数」が変更できませんでした！");
      return;
    }
  }
  // A shallower depth is not checked here, but it still rebuilds the history, which empties both
  // rings; AllocHistory may lower the depth further.
  g_StageEdit.AllocHistory(depth, stage.m_nPitch, stage.m_nHeight);
}

/*
 * Shared helpers for the flow, condition and key-condition dialogs: they turn option tables into
 * combo names, number and rename variables by scope, and supply the window procedure of the modal
 * record dialogs.
 */
#include "editor/flow/flow_dialog.h"

#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/stage.h"
#include "data/valinfo.h"
#include "editor/core/editor_services.h"
#include "ui/controls/combo.h"
#include "ui/sheet/input_dialogs.h"

namespace {
constexpr int kVarNameLength = 12;

// Any scope other than 0 means the stage variables.
cVector<cEdValInfo>& VariablesOf(int scope) { return scope == 0 ? g_vGValInfo : g_Stage.m_vValInfo; }
}  // namespace

void TableNames(cVector<cString>& out, const char* const* table) {
  out.clear();
  for (int i = 0; table[i] && table[i][0]; ++i) out.push_back(cString(table[i]));
}

void MakeVariableNames(cVector<cString>& out, int scope) { MakeNumberedNamesFrom1(out, VariablesOf(scope)); }

bool RenameVariable(DLG_CLASS* owner, CTRL_CLASS* anchor, int scope, int number, bool saveCommon) {
  cVector<cEdValInfo>& names = VariablesOf(scope);
  // Variable 0 and numbers past the end have no name to edit, so both beep and change nothing.
  if (number <= 0 || number >= names.GetSize()) {
    MessageBeep(0);
    return false;
  }
  cString name = names[static_cast<size_t>(number)].m_strName;
  if (!InputText(owner, &g_WndManager, &name, kVarNameLength, 1, "変数名の入力", anchor, 1)) return false;
  names[static_cast<size_t>(number)].m_strName = name;
  // Only a common name is saved here. A failed save is reported, but the rename still counts and
  // true is returned.
  if (scope == 0 && saveCommon && !SaveGValInfo())
    ErrorBoxF("%s の保存に失敗しました！", ProjectPaths[kPathGValInfo].c_str());
  return true;
}

LRESULT RecordDialogProc(DLG_CLASS& dialog, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = dialog.HandleMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_CLOSE:
      dialog.Close(0);
      return 1;
    default:
      return handled ? 1 : 0;
  }
}

/*
 * Builds a new stage from the dialog's three choices and puts it in place of the stage being
 * edited. The constructor binds the two path edits and the palette combo to EditConfig fields.
 * OnInitDialog registers the controls and fills them from those fields. OnCommand handles the
 * browse buttons, OK and Cancel. On OK, MakeStage writes the controls back into EditConfig and has
 * BuildNewStage fill a separate cEdStage. It copies that stage into g_Stage only when
 * BuildNewStage returns 1, then saves EditConfig so the choices persist.
 */
#include "editor/palette/new_stage_dialog.h"

#include <string>

#include "data/editconfig.h"
#include "data/fileutil.h"
#include "data/helpers.h"
#include "data/msgbox.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/stage.h"
#include "editor/core/dialog_instance.h"
#include "editor/core/stage_edit.h"
#include "platform/fs/files.h"
#include "ui/files/choosers.h"
#include "ui/sheet/input_dialogs.h"

namespace {

constexpr WORD kTemplateEdit = 1247;
constexpr WORD kTemplateButton = 1248;
constexpr WORD kPaletteCombo = 1310;
constexpr WORD kPaletteEdit = 1311;
constexpr WORD kPaletteButton = 1312;
constexpr int kPathLength = 260;

// The names are in the order of the palette choice numbers, so the combo's selected index is the
// choice value kept in EditConfig.m_nNewStagePalette.
const char* const kPaletteChoiceNames[] = {"上記ステージのパレットをそのまま使用", "データなし",
                                           "コモンパレットをコピー", "ステージパレットファイルからコピー"};

// A null or empty path counts as a missing file.
bool FileExists(const char* path) { return path && *path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// One list of the new stage's palette as a copy of the common palette's:
// entry 0 the empty entry, every other entry inheriting from the common
// entry of its number by the project's defaults for new stage entries.
template <class T>
void CopyCommonList(cVector<T>& stageList, const cVector<T>& commonList, int kind) {
  stageList = commonList;
  // An empty common list leaves the stage list empty, with no entry 0.
  if (stageList.empty()) return;
  stageList[0] = T();
  for (int i = 1; i < stageList.GetSize(); ++i)
    SetDefaultInheritance(stageList[static_cast<size_t>(i)], kind,
                          static_cast<int>(g_PrjOption.m_nDefInheritSource[kDefInheritStage][kind]), i,
                          g_PrjOption.m_vDefInheritCheck[kDefInheritStage][kind]);
}

}  // namespace

int BuildNewStage(cEdStage& stage, const char* templatePath, int paletteChoice, const char* paletteFile,
                  cString& error) {
  error = "";
  // The palette file is checked first, so a missing file fails before the template is read.
  if (paletteChoice == kNewPaletteFile && !FileExists(paletteFile)) {
    FormatToString(error, "ステージパレットファイル %s が見つかりません！", paletteFile ? paletteFile : "");
    return 0;
  }
  if (templatePath && *templatePath) {
    cString found;
    // A failed search for the newest version and a failed load give the same message.
    if (!FindLatestBackup(found, cString(templatePath), FileKindExt[1].c_str()) || !stage.Load(found.GetStr())) {
      FormatToString(error, "ステージファイル %s が見つかりません！", templatePath);
      return 0;
    }
  } else {
    stage.SetDefault();
    stage.Normalize();
  }
  // The stage palette the entries' inheritance looks at is the new stage's
  // while its palette is made.
  BindStagePalette(&stage.m_vBlock, &stage.m_vChara, &stage.m_vItem);
  // kNewPaletteTemplate and any unknown choice fall to default and keep the palette the template
  // or default stage already has.
  int ok = 1;
  switch (paletteChoice) {
    case kNewPaletteEmpty:
      stage.m_vBlock.assign(1, cEdBlock());
      stage.m_vChara.assign(1, cEdChara());
      stage.m_vItem.assign(1, cEdItem());
      break;
    case kNewPaletteCommon:
      CopyCommonList(stage.m_vBlock, g_CommonPalette.m_vBlock, kLayerBlock);
      CopyCommonList(stage.m_vChara, g_CommonPalette.m_vChara, kLayerChara);
      CopyCommonList(stage.m_vItem, g_CommonPalette.m_vItem, kLayerItem);
      break;
    case kNewPaletteFile:
      if (!stage.LoadPalette(paletteFile)) {
        FormatToString(error, "ステージパレットファイル %s を読み込めませんでした！", paletteFile);
        ok = 0;
      }
      break;
    default:
      break;
  }
  // The binding goes back to g_Stage before the failure return, so it is restored on every path.
  BindStagePalette(&g_Stage.m_vBlock, &g_Stage.m_vChara, &g_Stage.m_vItem);
  if (!ok) return 0;
  // The stage is normalized again because its palette may have been replaced after the first
  // Normalize.
  stage.Normalize();
  return 1;
}

cNewStageDialog::cNewStageDialog(WND_BASE_CLASS* parent, cWndManager* manager)
    : DLG_CLASS(kNewStageDialog, parent, 1, manager) {
  cDialogInstance<cNewStageDialog>::Attach(this);
  for (const char* name : kPaletteChoiceNames) m_vPaletteNames.push_back(cString(name));
  m_vText.resize(2);
  // Each path edit writes straight into its EditConfig string and holds at most kPathLength
  // characters.
  m_vText[0].m_Param.Set(kTemplateEdit, &EditConfig.m_strNewStageTemplate, kPathLength, 0);
  m_vText[1].m_Param.Set(kPaletteEdit, &EditConfig.m_strNewStagePaletteFile, kPathLength, 0);
  m_vCombo.resize(1);
  // The combo lists m_vPaletteNames, filled just above, and stores the selected index in
  // EditConfig.m_nNewStagePalette.
  m_vCombo[0].m_Param.SetList(kPaletteCombo, &EditConfig.m_nNewStagePalette, &m_vPaletteNames, 0);
  m_vButton.resize(2);
  m_vButton[0].m_Param.Set(kTemplateButton);
  m_vButton[1].m_Param.Set(kPaletteButton);
}

cNewStageDialog::~cNewStageDialog() {
  cDialogInstance<cNewStageDialog>::Detach(this);
}

void cNewStageDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  DLG_CLASS::OnInitDialog(wParam, lParam);
  RegisterControls(m_vText);
  RegisterControls(m_vCombo);
  RegisterControls(m_vButton);
  DataToControls();
  // UpdateEnables reads the combo's selection from the window, so it must run after DataToControls
  // has set that selection.
  UpdateEnables();
  m_bInit = 1;
}

void cNewStageDialog::UpdateEnables() {
  // The live selection is used rather than EditConfig, so the enables follow a change that has not
  // been stored yet. No selection (CB_ERR) disables both controls.
  const LRESULT choice = SendDlgItemMessageA(m_hWnd, kPaletteCombo, CB_GETCURSEL, 0, 0);
  const int enable = choice == kNewPaletteFile;
  EnableControl(m_vText, kPaletteEdit, enable);
  EnableControl(m_vButton, kPaletteButton, enable);
}

LRESULT cNewStageDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int handled = HandleMessage(hwnd, message, wParam, lParam);
  if (message == WM_CLOSE) {
    // Closing the window counts the same as Cancel.
    Close(0);
    return 1;
  }
  if (message == WM_INITDIALOG) return 1;
  if (handled || message == WM_DESTROY) Redraw();
  return handled ? 1 : 0;
}

void cNewStageDialog::Browse(WORD edit, const char* folder, const char* title, const char* filterName,
                             const char* pattern, const char* extension) {
  char chosen[kPathLength + 1] = {0};
  // The filter has the form name, null, pattern, null. The std::string's own terminating null
  // supplies the second null that ends the list.
  std::string filter = filterName;
  filter.push_back('\0');
  filter += pattern;
  filter.push_back('\0');
  if (!ChooseOpenFile(m_hWnd, chosen, kPathLength, folder, title, filter.c_str(), extension, 0, nullptr)) return;
  // A chosen file whose path cannot be made relative is dropped, and the edit keeps its text.
  if (!MakeRelativePath(chosen)) return;
  SetDlgItemTextA(m_hWnd, edit, chosen);
}

void cNewStageDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!AcceptCommand(wParam)) return;
  DLG_CLASS::OnCommand(wParam, lParam);
  switch (wParam & 0xFFFF) {
    case kTemplateButton:
      Browse(kTemplateEdit, "data\\stg4\\", "ステージの選択", "StageFile ( *.stg4_* )", "*.stg4_*", "stg4_*");
      break;
    case kPaletteButton:
      Browse(kPaletteEdit, "data\\plt4\\", "ステージパレットの選択", "PaletteFile ( *.plt4 )", "*.plt4", "plt4");
      break;
    case IDOK:
    case 1000:
      // The dialog closes whether or not the stage was made. The result is IDOK only when it was
      // made.
      Close(MakeStage() ? IDOK : 0);
      return;
    case IDCANCEL:
    case 1001:
      Close(0);
      return;
    default:
      break;
  }
  // Any other command, such as a change of combo selection, refreshes the enables. m_bInit keeps
  // this from running before OnInitDialog.
  if (m_bInit) UpdateEnables();
}

bool cNewStageDialog::MakeStage() {
  cStageEditState& edit = g_StageEdit;
  // The user is asked only when a stage is open. Answering No leaves the dialog open.
  if (edit.m_bStageOpen &&
      MesBox(m_hWnd, "現在のステージは破棄されます。\n新規作成しますか？\n", "新規作成の確認", MB_YESNO | MB_ICONQUESTION) !=
          IDYES)
    return false;
  // This stores the controls into EditConfig before any value is read from it.
  ControlsToData();
  ShowBusyNotice(this, m_lpWndManager, "ステージを作成しています...", "ステージの新規作成", m_lpParentClass, 1, 1);
  // The new stage is made apart; the open one stays as it is when the
  // template or the palette file cannot be read.
  cEdStage made;
  cString error;
  const int built = BuildNewStage(made, EditConfig.m_strNewStageTemplate.GetStr(),
                                  static_cast<int>(EditConfig.m_nNewStagePalette),
                                  EditConfig.m_strNewStagePaletteFile.GetStr(), error);
  if (!built) {
    CloseBusyNotice();
    ErrorBox(error.GetStr());
    return false;
  }
  // Undo history is cleared before the copy because it refers to the old stage.
  edit.ClearHistory();
  g_Stage = made;
  edit.m_bStageOpen = 1;
  // An empty file name marks the new stage as not yet saved.
  edit.m_strFileName = "";
  EditConfig.Save(ProjectPaths[kPathEditConfig].c_str());
  CloseBusyNotice();
  return true;
}

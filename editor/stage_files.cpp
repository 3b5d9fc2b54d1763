// The main window's stage files: opening a stage on the loader thread,
// saving it over its file or under a new name (with the data\work\ copy and
// the old-version file), the stage palette files, the common palette and the
// save questions.
#include <cstring>
#include <string>
#include <utility>

#include "data/database.h"
#include "data/fileutil.h"
#include "data/msgbox.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/stage.h"
#include "data/stage_load.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/core/stage_edit.h"
#include "editor/main_window.h"
#include "editor/project_saves.h"
#include "platform/fs/files.h"
#include "ui/files/choosers.h"
#include "ui/sheet/input_dialogs.h"

namespace {

// A chooser filter: the shown name and the pattern, each ended by a NUL.
std::string Filter(const cString& name, const cString& pattern) {
  std::string filter = name.GetStr();
  filter.push_back('\0');
  filter += pattern.GetStr();
  filter.push_back('\0');
  return filter;
}

// The extension of stage files of this data version: "stg4_981".
cString CurrentStageExtension() {
  cString extension;
  FormatToString(extension, "%s_%u", FileKindExt[1].c_str(), static_cast<unsigned>(kDataVersion));
  return extension;
}

void ReportOtherDrive() {
  ErrorBox(
      "Mirelune本体が存在するドライブとステージファイルが存在するドライブとが異なります！\n"
      "Mireluneにおける全てのデータファイルは同一ドライブに保存することを推奨します。");
}

// The path made relative to the project folder; the drive message when it
// cannot be (the path then stays as it is).
cString RelativeOrReported(const char* path) {
  char buffer[MAX_PATH];
  std::snprintf(buffer, sizeof buffer, "%s", path);
  if (!MakeRelativePath(buffer)) {
    ReportOtherDrive();
    return cString(path);
  }
  // "data\stg4\a.stg4_981", not ".\data\stg4\a.stg4_981".
  const char* relative = buffer;
  if (relative[0] == '.' && relative[1] == '\\') relative += 2;
  return cString(relative);
}

bool SameText(const cString& a, const cString& b) { return std::strcmp(a.GetStr(), b.GetStr()) == 0; }

}  // namespace

bool cMainWindow::OpenStage() {
  char chosen[MAX_PATH] = {0};
  const std::string filter = Filter("StageFile ( *.stg4_ )", "*.stg4_*");
  if (!ChooseOpenFile(m_hWnd, chosen, sizeof chosen, "data\\stg4", "読み込むファイルの選択", filter.c_str(),
                      "stg4_*", 0, nullptr)) {
    CheckStageFileExists();
    return false;
  }
  ResetHistory();
  ShowBusyNotice(this, m_lpWndManager, "ステージを読み込んでいます...", "ステージの読み込み", this, 1, 1);
  const cString path = RelativeOrReported(chosen);
  // A file that cannot be read leaves the stage that was open as it was.
  // The grids are moved aside rather than copied: the read makes them anew
  // in any case (a large stage is held once, and nothing is copied).
  cVector<cEdBlock> blocks;
  cVector<cEdChara> charas;
  cVector<cEdItem> items;
  blocks.swap(g_Stage.m_vBlockMap);
  charas.swap(g_Stage.m_vCharaMap);
  items.swap(g_Stage.m_vItemMap);
  cEdStage kept = g_Stage;
  kept.m_vBlockMap.swap(blocks);
  kept.m_vCharaMap.swap(charas);
  kept.m_vItemMap.swap(items);
  const BOOL loaded = LoadStageThreaded(path.GetStr());
  CloseBusyNotice();
  if (!loaded) {
    g_Stage = std::move(kept);
    const cEdStage& stage = g_Stage;
    g_StageEdit.AllocHistory(stage.m_nUndoLevels, stage.m_nPitch, stage.m_nHeight);
    UpdateUndoButtons();
    UpdateUndoMenu();
    return false;
  }
  g_StageEdit.m_bStageOpen = 1;
  g_StageEdit.m_strFileName = path;
  return true;
}

bool cMainWindow::SaveStage(int overwrite) {
  cEdStage& stage = g_Stage;
  cStageEditState& edit = g_StageEdit;
  if (!stage.HasPlayer())
    MesBox(m_hWnd, "まだプレイヤーが配置されていないので遊ぶことはできません！", "警告", MB_OK | MB_ICONWARNING);
  stage.RemoveExtraPlayers();

  const cString extension = CurrentStageExtension();
  char current[MAX_PATH] = {0};
  const bool named = !edit.m_strFileName.IsEmpty();
  const bool currentVersion =
      named && GetExtension(current, edit.m_strFileName.GetStr()) && std::strcmp(current, extension.GetStr()) == 0;

  if (named && overwrite && currentVersion) {
    if (!edit.m_bModified) return true;
    const cString path = edit.m_strFileName;
    const cString work = StageWorkCopyPath(path.GetStr());
    ShowBusyNotice(this, m_lpWndManager, "ステージを保存しています...", "ステージの保存", this, 1, 1);
    // The file stays whole in its place until the new one replaces it in one
    // rename; data\work\ holds it meanwhile, whatever ends the editor.
    const BOOL kept = KeepStageWorkCopy(path.GetStr());
    if (!stage.Save(path.GetStr())) {
      // The file is as it was before the save.
      if (kept) DeleteFileA(work.GetStr());
      CloseBusyNotice();
      ErrorBoxF("ステージファイル %s の保存に失敗しました！", path.GetStr());
      return false;
    }
    if (kept) {
      if (!DeleteFileA(work.GetStr())) DebugErrorBoxF("バックアップファイルの削除に失敗しました！");
      else SaveStep("stage copy removed");
    }
    CloseBusyNotice();
    edit.m_bModified = 0;
    return true;
  }

  const cString old = edit.m_strFileName;
  char chosen[MAX_PATH] = {0};
  if (named && overwrite) ReplaceExtension(chosen, old.GetStr(), extension.GetStr());
  cString shown, pattern;
  FormatToString(shown, "StageFile ( *.%s )", extension.GetStr());
  FormatToString(pattern, "*.%s", extension.GetStr());
  const std::string filter = Filter(shown, pattern);
  if (!ChooseSaveFile(m_hWnd, chosen, "data\\stg4\\", "保存先のファイルの選択", filter.c_str(), extension.GetStr(),
                      1)) {
    CheckStageFileExists();
    return false;
  }
  ShowBusyNotice(this, m_lpWndManager, "ステージを保存しています...", "ステージの保存", this, 1, 1);
  if (!stage.Save(chosen)) {
    CloseBusyNotice();
    ErrorBoxF("ステージファイル %s の保存に失敗しました！", chosen);
    return false;
  }
  const cString saved = RelativeOrReported(chosen);
  edit.m_strFileName = saved;
  cString oldStem = old, newStem = saved;
  StripExtension(oldStem);
  StripExtension(newStem);
  // The file of the older version, when the stage was saved beside it under
  // the current version's extension (never the file just written).
  if (named && overwrite && SameText(oldStem, newStem) && !SameText(old, saved)) {
    cString name = old;
    StripDirectory(name);
    switch (g_PrjOption.m_nOldStageSave) {
      case 0: {
        cString target = ProjectPaths[kPathStageOld];
        target += name;
        MoveFileExA(old.GetStr(), target.GetStr(), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING);
        break;
      }
      case 2:
        DeleteFileA(old.GetStr());
        break;
      default:
        break;
    }
  }
  edit.m_bModified = 0;
  CloseBusyNotice();
  return true;
}

bool cMainWindow::LoadStagePalette() {
  char chosen[MAX_PATH] = {0};
  const std::string filter = Filter("StagePaletteFile ( *.plt4 )", "*.plt4");
  if (!ChooseOpenFile(m_hWnd, chosen, sizeof chosen, "data\\plt4", "読み込むファイルの選択", filter.c_str(), "plt4",
                      0, nullptr))
    return false;
  g_bNewerFile = false;
  if (!g_Stage.LoadPalette(chosen)) {
    // The stage palette stays as it was.
    ReportLoadFailure(chosen);
    return false;
  }
  g_StageEdit.m_bModified = 0;
  return true;
}

bool cMainWindow::SaveStagePalette() {
  char chosen[MAX_PATH] = {0};
  const std::string filter = Filter("StagePaletteFile ( *.plt4 )", "*.plt4");
  if (!ChooseSaveFile(m_hWnd, chosen, "data\\plt4\\", "保存先のファイルの選択", filter.c_str(), "plt4", 0))
    return false;
  if (!g_Stage.SavePalette(chosen)) {
    ErrorBoxF("%s の保存に失敗しました！", chosen);
    return false;
  }
  return true;
}

bool cMainWindow::SaveCommonPalette() { return SaveCommonPaletteFile() != 0; }

bool cMainWindow::ConfirmSaveStage() {
  cStageEditState& edit = g_StageEdit;
  if (!edit.m_bStageOpen || !edit.m_bModified) return true;
  const int answer = MesBox(m_hWnd, "ステージが変更された可能性があります。\n保存しますか？", "保存確認",
                            MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer != IDYES) return true;
  const bool saved = SaveStage(1);
  if (saved) edit.m_bModified = 0;
  UpdateTitle();
  return saved;
}

bool cMainWindow::ConfirmSaveChanges() {
  if (!ConfirmSaveStage()) return false;
  if (!g_StageEdit.m_bCommonModified) return true;
  const int answer = MesBox(m_hWnd, "コモンパレットが変更された可能性があります。\n保存しますか？", "保存確認",
                            MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer != IDYES) return true;
  return SaveCommonPalette();
}

void cMainWindow::CheckStageFileExists() {
  const cString& name = g_StageEdit.m_strFileName;
  if (name.IsEmpty() || GetFileAttributesA(name.GetStr()) != INVALID_FILE_ATTRIBUTES) return;
  MesBox(m_hWnd,
         "現在編集中のステージのファイル名が変更された可能性があります。\n"
         "ステージファイルを開き直さないとデータの上書き保存やテストプレイに失敗する可能性があります。",
         "警告", MB_OK | MB_ICONWARNING);
}

/*
 * Holds the project's fixed relative paths, file extensions, colour names and folder list, and the
 * operations that prepare and back up the project folders. Default-data creation and both backups
 * go through CopyFolderReplace, with the destination first and the source second. A busy notice is
 * shown around the data backup only when the program has registered show and close hooks through
 * SetBusyNoticeHooks.
 */
#include "data/paths.h"

#include <cstring>

#include "data/fileutil.h"
#include "data/msgbox.h"
#include "data/record.h"
#include "platform/fs/files.h"

// Indexed by the kPath constants (kPathData, kPathDefault and the rest), so inserting an entry
// means moving every later index with it.
const cString ProjectPaths[kProjectPathCount] = {
    "data\\",
    "default\\",
    "data\\stg4\\",
    "data\\stg4\\old_ver\\",
    "data\\work\\",
    "data_backup\\",
    "e_data\\",
    "e_data\\SheetSize.dat",
    "e_data\\EditConfig.dat",
    "e_data_backup\\",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.cplt4",
    "default\\CommonPalette.cplt4",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\stg4\\Default.stg4_***",
    "default\\stg4\\Default.stg4_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\stg4\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\rpl4\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Free.dat",
    "user_data\\Replay.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
    "user_data\\Window.dat",
};

const cString FileKindExt[kFileKindCount] = {"cplt4", "stg4", "plt4", "rpl4", "rkg"};

const cString ColorNames[kColorNameCount] = {
    "なし", "白", "黒", "赤", "緑", "青", "黄", "赤紫", "青紫", "4色", "",
};

// The empty string ends the list, and CreateProjectFolders stops at it. Parents come before their
// subfolders because CreateDirectoryA makes only the last level of a path.
const char* const ProjectFolders[] = {
    "e_data",
    "e_bmp",
    "user_data",
    "user_data\\story",
    "user_data\\challenge",
    "user_data\\free",
    "user_data\\rpl4",
    "data",
    "data\\database",
    "data\\stg4",
    "data\\stg4\\old_ver",
    "data\\work",
    "data\\plt4",
    "bmp",
    "bmp\\back",
    "bmp\\chara_sp",
    "bmp\\effect",
    "bmp\\picture",
    "bmp\\sword",
    "bmp\\convert",
    "bmp\\plt",
    "bmp\\hbt",
    "wave",
    "bgm",
    "",
};

namespace {

BusyNoticeShowHook g_showBusyNotice = nullptr;
BusyNoticeCloseHook g_closeBusyNotice = nullptr;

bool IsFolder(const cString& path) { return PathIsDirectoryA(path.c_str()) != 0; }

// Removes one trailing folder separator (never the second byte of a
// double-byte character).
void DropTrailingSeparator(char* path) {
  const size_t length = std::strlen(path);
  if (length > 0 && path[length - 1] == '\\' && !IsSjisTrailAt(path, length - 1)) path[length - 1] = '\0';
}

}  // namespace

void SetBusyNoticeHooks(BusyNoticeShowHook show, BusyNoticeCloseHook close) {
  g_showBusyNotice = show;
  g_closeBusyNotice = close;
}

// first lets a caller skip leading entries; for example, 2 starts at user_data. An existing folder
// is skipped, and a failure does not stop the loop, so every later folder is still tried. The
// result is 0 if any folder is still missing afterwards.
int CreateProjectFolders(int first) {
  int ok = 1;
  for (int i = first; ProjectFolders[i][0] != '\0'; ++i) {
    if (PathIsDirectoryA(ProjectFolders[i])) continue;
    CreateDirectoryA(ProjectFolders[i], nullptr);
    if (!PathIsDirectoryA(ProjectFolders[i])) ok = 0;
  }
  return ok;
}

int CreateDefaultData(HWND owner) {
  if (IsFolder(ProjectPaths[kPathData])) return 1;
  if (!IsFolder(ProjectPaths[kPathDefault])) return 0;
  // A file in the project folder's place is not a project and is left alone.
  char project[MAX_PATH];
  std::strcpy(project, ProjectPaths[kPathData].c_str());
  DropTrailingSeparator(project);
  if (GetFileAttributesA(project) != INVALID_FILE_ATTRIBUTES) return 0;

  // The question is asked only after these checks, so the user is never asked when there is
  // nothing to copy or something is in the way.
  if (MesBoxActive("データが存在しません！デフォルトデータを作成しますか？\n", "デフォルトデータ作成の確認",
                   MB_YESNO) != IDYES) {
    return 0;
  }
  // The template is copied beside data\ and renamed into place only when
  // complete, so an interrupted copy never leaves a partial project behind.
  return CopyFolderReplace(owner, ProjectPaths[kPathData], ProjectPaths[kPathDefault]);
}

int BackupData(HWND owner) {
  if (g_bErrorStop || !IsFolder(ProjectPaths[kPathData])) return 0;
  if (g_showBusyNotice) g_showBusyNotice(owner, "エディットデータをバックアップしています...", "バックアップ");
  const int result = CopyFolderReplace(owner, ProjectPaths[kPathDataBackup], ProjectPaths[kPathData]);
  if (g_closeBusyNotice) g_closeBusyNotice();
  return result;
}

int BackupEditData(HWND owner) {
  if (g_bErrorStop || !IsFolder(ProjectPaths[kPathEditData])) return 0;
  return CopyFolderReplace(owner, ProjectPaths[kPathEditDataBackup], ProjectPaths[kPathEditData]);
}

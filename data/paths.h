// The project folder and the paths of every project, editor and user file.
//
// Both programs run in the project folder (the process's current folder) and
// name every file by a path relative to it, taken from the fixed table
// `ProjectPaths`.  Texts ending in a backslash are folders.  The editor makes a
// new project by copying the template folder default\ to data\, and backs up
// data\ and e_data\ by copying them whole.
#pragma once

#include "data/cstring.h"
#include "platform/base/wintypes.h"

// Indices into ProjectPaths.  Template counterparts of project files sit at
// the odd indices 11..41; code that computes an index (the ranking folders are
// kPathUserStory + 0, 1 or 2) relies on this order.
enum ProjectPathIndex : int {
  kPathData = 0,                   // "data\"
  kPathDefault = 1,                // "default\"
  kPathStage = 2,                  // "data\stg4\"
  kPathStageOld = 3,               // "data\stg4\old_ver\"
  kPathWork = 4,                   // "data\work\"
  kPathDataBackup = 5,             // "data_backup\"
  kPathEditData = 6,               // "e_data\"
  kPathSheetSize = 7,              // "e_data\SheetSize.dat"
  kPathEditConfig = 8,             // "e_data\EditConfig.dat"
  kPathEditDataBackup = 9,         // "e_data_backup\"
  kPathPrjOption = 10,             // "data\PrjOption.dat"
  kPathDefaultPrjOption = 11,
  kPathCommonPalette = 12,         // "data\CommonPalette.cplt4"
  kPathDefaultCommonPalette = 13,
  kPathGValInfo = 14,              // "data\GValInfo.dat"
  kPathDefaultGValInfo = 15,
  kPathDefaultStage = 16,          // "data\stg4\Default.stg4_***"
  kPathDefaultDefaultStage = 17,
  kPathWorldMap = 18,              // "data\WorldMap.dat"
  kPathDefaultWorldMap = 19,
  kPathAnimeSet = 20,              // the ten database lists, each followed by
  kPathAnime = 22,                 // its template counterpart
  kPathCharaExcBmp = 24,
  kPathSwordType = 26,
  kPathEffect = 28,
  kPathCharaEffect = 30,
  kPathScrEffect = 32,
  kPathPicture = 34,
  kPathSound = 36,
  kPathBgm = 38,
  kPathSystem = 40,                // "data\System.dat"
  kPathDefaultSystem = 41,
  kPathStageListPrefix = 42,       // "data\stg4\c"  ("%s%02d-1.%s")
  kPathUserStory = 43,             // "user_data\story\"
  kPathUserChallenge = 44,         // "user_data\challenge\"
  kPathUserFree = 45,              // "user_data\free\"
  kPathReplayFolder = 46,          // "user_data\rpl4\"
  kPathStorySavePrefix = 47,       // "user_data\story\Story"  ("%s%s.dat")
  kPathChallengeRecord = 48,       // "user_data\challenge\Challenge.dat"
  kPathFreeRecord = 49,            // "user_data\Free.dat"
  kPathReplaySettings = 50,        // "user_data\Replay.dat"
  kPathGameOption = 51,            // "user_data\Option.dat"
  kPathUserData = 52,              // "user_data\"
  kPathKeyConfig = 53,             // "user_data\KeyConfig.dat"
  kPathBoot = 54,                  // "user_data\Boot.dat"
  kPathWindow = 55,                // "user_data\Window.dat"
  kProjectPathCount = 56
};

extern const cString ProjectPaths[kProjectPathCount];

// File kinds by index: 0 common palette, 1 stage, 2 stage palette, 3 replay,
// 4 ranking.  Stage and replay files add "_" and the three version digits.
constexpr int kFileKindCount = 5;
extern const cString FileKindExt[kFileKindCount];

// Colour names of the character display page ("なし" = 0 ... "4色" = 9),
// ended by an empty text.
constexpr int kColorNameCount = 11;
extern const cString ColorNames[kColorNameCount];

// The folders the editor's start-up creates when missing, in this order,
// ended by an empty text.  The game's start-up makes the same ones but the
// editor's own first two (e_data, e_bmp).
extern const char* const ProjectFolders[];
constexpr int kGameProjectFolders = 2;  // the game's first folder in the list
// Creates each missing folder of ProjectFolders in order, from entry
// `first`; 1 when every one exists afterwards.
int CreateProjectFolders(int first = 0);

// Makes sure a project exists: nothing to do when data\ is a folder; otherwise,
// when default\ is a folder and the user agrees, data\ becomes a copy of it.
// 1 when a project exists afterwards.  A failed copy leaves no partial data\.
int CreateDefaultData(HWND owner);
// Replaces data_backup\ by a copy of data\ behind the busy notice.  The old
// backup is replaced only once the new copy is complete; on failure it stays.
int BackupData(HWND owner);
// Replaces e_data_backup\ by a copy of e_data\, without a notice.
int BackupEditData(HWND owner);

// The busy notice shown while data\ is backed up belongs to the editor's
// window layer, which installs its show and close functions here at start-up.
// Until then (and in the game) no notice is shown.
using BusyNoticeShowHook = void (*)(HWND owner, const char* message, const char* title);
using BusyNoticeCloseHook = void (*)();
void SetBusyNoticeHooks(BusyNoticeShowHook show, BusyNoticeCloseHook close);

// Three file services of the game: whether a path exists, a file's three
// times, and showing a file's folder in the desktop's file manager.
#pragma once

#include "platform/base/wintypes.h"

// True when the path names an existing file or folder.
BOOL FileExists(const char* path);
// Reads the creation, last access and last write times of an existing file
// (FILETIME: 100 ns steps since 1601-01-01 UTC); any output may be null.
// 0, outputs untouched, when the file cannot be opened for reading (also for
// a folder).  Where the file system keeps no creation time, the last write
// time stands for it.
int GetFileTimes(const char* path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
// Opens the folder of the path (the part up to its last backslash; the
// current folder when it has none) in the desktop's file manager, through
// the shell's explorer program with the file selected.
void ShowInExplorer(const char* path, HWND owner);

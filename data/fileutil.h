// Path and text utilities on Windows-style Shift-JIS paths, shared by both
// programs: splitting a path into folder, name and extension, relative and
// full paths, listing a folder's files by extension, finding the numbered copy
// of a file with the highest number, deleting and replacing folder trees, and
// counting the characters of double-byte text.
//
// Paths are NUL-terminated texts held in buffers of MAX_PATH (260) bytes.  A
// byte 0x5C is a folder separator only when it is not the second byte of a
// Shift-JIS character; a forward slash is no separator here.  Functions return
// 1 for success or yes and 0 for failure or no.  A result that would not fit
// in MAX_PATH bytes is refused (0, buffer unchanged), never cut short.  The
// extension functions take the text after the last "." of the whole path.
#pragma once

#include "data/cstring.h"
#include "data/containers.h"
#include "platform/base/wintypes.h"

// 1 when the byte at p and the next one form one double-byte character.
int IsDoubleByteAt(const char* p);
// Characters of a text: a double-byte pair counts one, a line feed counts
// nothing, every other byte counts one.
int CountChars(const char* text);

// Deletes the folder with all it holds; 1 when the folder itself was removed.
// A null or empty path is refused.  A symbolic link, in the tree or given
// itself, is removed as a link: what it points to is never touched.
int DeleteFolderTree(const char* folder);
// Replaces the destination folder by a copy of the source folder.  The copy is
// made beside the destination first and swapped in only when complete, so a
// failed copy leaves the old destination as it was.
int CopyFolderReplace(HWND owner, const cString& destination, const cString& source);
// What a CopyFolderReplace of `destination` ended midway (a killed program)
// left beside it: when the destination is missing while the old one moved
// aside is there, that one is put back; then the copies and the old folders
// moved aside are deleted.  Only for a destination no running program
// replaces now.  1 when nothing is left.
int RemoveFolderReplaceLeftovers(const cString& destination);

int MakeRelativePath(char* path);
int MakeRelativePath(cString& path);
int MakeFullPath(char* path);
int MakeFullPath(cString& path);
void StripDirectory(char* path);
void StripDirectory(cString& path);
void TrimTrailingBackslashes(char* path);
int ReplaceExtension(char* destination, const char* source, const char* extension);
int StripExtension(char* path);
int StripExtension(cString& path);
int GetExtension(char* destination, const char* path);
int HasExtension(const char* path, const char* extension);
int ListFiles(cVector<cString>& files, const char* folder, const char* extension);
int FindLatestBackup(char* destination, const char* path, const char* extension);
int FindLatestBackup(cString& destination, const cString& path, const char* extension);
// The game's numbering of a taken file name: "name (n).ext".
int AddFileNumber(char* destination, const char* path, int number);

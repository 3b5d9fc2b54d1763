// The file and folder choosers (choosers.h).
#include "platform/win/choosers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/win/controls/controls.h"
#include "platform/win/desktop_services.h"
#include "platform/win/dialog.h"
#include "platform/win/dialog_template.h"
#include "platform/win/focus.h"
#include "platform/win/messagebox.h"
#include "platform/win/paint.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"

namespace {

// Each thread keeps its own last chooser error. RunFileChooser clears it before each run and sets
// it on failure, and CommDlgExtendedError reads it back. Only the file chooser writes it, so a
// cancelled dialog or a desktop Cancel leaves it at 0.
thread_local DWORD t_error = 0;

// Item ids of both chooser dialogs.
constexpr int kFolderText = 1101;
constexpr int kUp = 1102;
constexpr int kHome = 1103;
constexpr int kProject = 1104;
// Item data of this list's rows are indices into the chooser's entries in the file chooser. In the
// folder chooser the row number itself is the index.
constexpr int kList = 1105;
constexpr int kName = 1106;
constexpr int kTypes = 1107;
// This item is only added when the folder chooser is asked for BIF_STATUSTEXT.
constexpr int kStatus = 1108;

// ---- paths ----------------------------------------------------------------------

bool EndsWithSeparator(const std::string& path) {
  // A final '\\' that is the second byte of a double-byte Shift-JIS character is part of a name,
  // not a separator, so it does not count.
  return !path.empty() && path.back() == '\\' && !IsSjisTrailAt(path.c_str(), path.size() - 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  // An empty folder gives the name as it stands. Join("Z:\\", "a") gives "Z:\\a", and
  // Join("Z:\\x", "a") gives "Z:\\x\\a".
  if (folder.empty()) return name;
  return EndsWithSeparator(folder) ? folder + name : folder + "\\" + name;
}

std::string FullPath(const std::string& path) {
  char buffer[MAX_PATH * 4] = {};
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  // A return of 0 is a failure, and a return at least the buffer size is the size needed. In both
  // cases the path is used unresolved.
  if (n == 0 || n >= sizeof buffer) return path;
  return buffer;
}

// The offset of the last name of a path (after its last real separator).
size_t LeafOffset(const std::string& path) {
  // Bytes after a Shift-JIS lead byte are skipped, so a trail byte equal to '\\' is never taken
  // for a separator. For "Z:\\a\\b.txt" the result is 5, for "Z:" it is 2, and for "name" it is 0.
  size_t leaf = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (IsSjisLeadByte(c) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') leaf = i + 1;
  }
  return leaf;
}

// The folder of a full path ("Z:\a" for "Z:\a\b", "Z:\" for "Z:\a").
std::string ParentOf(const std::string& path) {
  std::string p = path;
  // A trailing separator is dropped except on a root of three characters. ParentOf("Z:\\")
  // therefore stays "Z:\\", and Up at a root stays there.
  if (EndsWithSeparator(p) && p.size() > 3) p.pop_back();
  const size_t leaf = LeafOffset(p);
  // A bare name without any separator is returned unchanged.
  if (leaf == 0) return p;
  std::string parent = p.substr(0, leaf);
  // For "Z:\\a\\b" the leaf offset is 5, so the first cut is "Z:\\a\\" and the trailing '\\' is
  // dropped. For "Z:\\a" the cut is "Z:\\", which keeps its separator as a root.
  if (parent.size() > 3 && EndsWithSeparator(parent)) parent.pop_back();
  return parent;
}

bool IsFolder(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  // A path that does not exist is neither a folder nor a file.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string CurrentFolder() {
  char buffer[MAX_PATH * 4] = {};
  const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  // "Z:\\" is used when the current directory cannot be read or does not fit the buffer.
  return n > 0 && n < sizeof buffer ? std::string(buffer) : std::string("Z:\\");
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // HOME is a host path, so it is converted before use. An unset or empty HOME falls back to the
  // current folder.
  return home && *home ? WinPathFromHost(home) : CurrentFolder();
}

// ---- the type list ------------------------------------------------------------

struct FileType {
  std::string shown;
  std::string patterns;  // separated by ';'
};

// The filter is a run of NUL-ended pairs (shown text, patterns) that ends with an empty string.
// For example "Text\0*.txt\0\0" gives one type. A shown text with no pattern after it gets "*.*"
// and ends the list.
std::vector<FileType> ReadFilter(const char* filter) {
  std::vector<FileType> out;
  if (!filter) return out;
  // Bounded: a list without its final NUL ends after 64 pairs.
  for (int guard = 0; *filter && guard < 64; ++guard) {
    FileType t;
    t.shown = filter;
    filter += t.shown.size() + 1;
    if (!*filter) {
      t.patterns = "*.*";
      out.push_back(t);
      break;
    }
    t.patterns = filter;
    filter += t.patterns.size() + 1;
    out.push_back(t);
  }
  return out;
}

std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  size_t start = 0;
  // Using <= lets the piece after the last ';' (or the whole text when there is no ';') be read.
  // Empty or blank pieces are dropped, so "*.txt; *.log;" gives "*.txt" and "*.log", and "" gives
  // nothing.
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string p = patterns.substr(start, end - start);
    while (!p.empty() && p.front() == ' ') p.erase(p.begin());
    while (!p.empty() && p.back() == ' ') p.pop_back();
    if (!p.empty()) out.push_back(p);
    start = end + 1;
  }
  return out;
}

bool Matches(const std::vector<std::string>& patterns, const std::string& name) {
  // An empty pattern list lets every name through. CurrentPatterns gives one when the type index
  // is out of range.
  if (patterns.empty()) return true;
  for (const std::string& p : patterns) {
    // "*.*" takes names without a dot too, as on Windows.
    if (p == "*.*" || p == "*") return true;
    if (WildcardMatch(p.c_str(), name.c_str())) return true;
  }
  return false;
}

bool HasWildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

// ---- folder listing ------------------------------------------------------------

struct Entry {
  std::string name;
  bool folder = false;
  unsigned long long size = 0;
  FILETIME time{};
};

std::vector<Entry> ListFolder(const std::string& folder, const std::vector<std::string>& patterns,
                              bool files) {
  // Folders are always listed, whatever the patterns. Files are listed only when `files` is set
  // and a pattern matches them.
  std::vector<Entry> folders, matching;
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(Join(folder, "*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      // Hidden entries are left out, as are the "." and ".." entries.
      if (name == "." || name == ".." || (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
      Entry e;
      e.name = name;
      e.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      e.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      e.time = data.ftLastWriteTime;
      if (e.folder) folders.push_back(e);
      else if (files && Matches(patterns, name)) matching.push_back(e);
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  auto byName = [](const Entry& a, const Entry& b) {
    // Names are compared without regard to case, and ties are broken bytewise, so "A" and "a"
    // always come out in the same order.
    const int c = strcasecmp(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(matching.begin(), matching.end(), byName);
  // All folders come first and matching files after them. Callers index the rows by this order.
  folders.insert(folders.end(), matching.begin(), matching.end());
  return folders;
}

std::string SizeText(unsigned long long bytes) {
  char buffer[32];
  // Sizes from 1024 bytes up are rounded up to whole KB. 1023 gives "1023 B", and 1500 gives
  // (1500+1023)/1024 = 2, so "2 KB".
  if (bytes < 1024) std::snprintf(buffer, sizeof buffer, "%llu B", bytes);
  else std::snprintf(buffer, sizeof buffer, "%llu KB", (bytes + 1023) / 1024);
  return buffer;
}

std::string DateText(const FILETIME& ft) {
  const unsigned long long ticks =
      (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  constexpr unsigned long long kUnixEpoch = 116444736000000000ULL;  // 1970 in 100 ns since 1601
  // FILETIME counts 100 ns steps, so subtracting the epoch and dividing by 10,000,000 gives Unix
  // seconds. Times before the epoch give an empty date column.
  if (ticks < kUnixEpoch) return "";
  const std::time_t t = static_cast<std::time_t>((ticks - kUnixEpoch) / 10000000ULL);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return "";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min);
  return buffer;
}

// ---- templates ----------------------------------------------------------------

DlgField Text(const char* sjis) {
  DlgField f;
  // Template strings are UTF-16, so each Shift-JIS literal is converted here.
  f.text = SjisToUtf16(sjis);
  return f;
}

DlgField Ordinal(WORD n) {
  // The window class is given by its predefined ordinal, not by a name.
  DlgField f;
  f.isOrdinal = true;
  f.ordinal = n;
  return f;
}

// These are the standard dialog-template class ordinals for button, edit, static, list box and
// combo box.
constexpr WORD kButtonClass = 0x80, kEditClass = 0x81, kStaticClass = 0x82, kListClass = 0x83,
               kComboClass = 0x85;

void AddItem(DialogTemplate& t, WORD cls, const char* text, int id, DWORD style, short x, short y,
             short cx, short cy) {
  DialogItemTemplate item;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  // Going through WORD turns -1, the id of the labels, into 0xFFFF.
  item.id = static_cast<DWORD>(static_cast<WORD>(id));
  item.windowClass = Ordinal(cls);
  item.title = Text(text);
  t.items.push_back(item);
}

DialogTemplate BaseTemplate(const char* title, short cx, short cy) {
  DialogTemplate t;
  // DS_SETFONT makes the dialog use pointSize and faceName below, and DS_CENTER centres it.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.cx = cx;
  t.cy = cy;
  t.title = Text(title);
  t.pointSize = 9;
  t.faceName = SjisToUtf16("ＭＳ Ｐゴシック");
  return t;
}

void AddPlaceButtons(DialogTemplate& t, short y, short right) {
  // `right` is the right edge in dialog units. Up spans right-110 to right-80, Home spans right-78
  // to right-46, and Project spans right-44 to right.
  AddItem(t, kButtonClass, "上へ", kUp, WS_TABSTOP | BS_PUSHBUTTON, right - 110, y, 30, 13);
  AddItem(t, kButtonClass, "ホーム", kHome, WS_TABSTOP | BS_PUSHBUTTON, right - 78, y, 32, 13);
  AddItem(t, kButtonClass, "プロジェクト", kProject, WS_TABSTOP | BS_PUSHBUTTON, right - 44, y, 44,
          13);
}

std::vector<BYTE> FileTemplate(const char* title, bool save, bool multi) {
  DialogTemplate t = BaseTemplate(title, 300, 178);
  AddItem(t, kStaticClass, "場所:", -1, SS_LEFT, 7, 9, 24, 8);
  // In this dialog the folder line is a read-only edit, so a long path can scroll. In the folder
  // dialog it is a static.
  AddItem(t, kEditClass, "", kFolderText, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 32, 7, 150, 12);
  AddPlaceButtons(t, 7, 293);
  // Extended selection is only given to a multi-select chooser, and SelectedRows reads the
  // selection differently for it.
  AddItem(t, kListClass, "", kList,
          WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT |
              LBS_HASSTRINGS | (multi ? LBS_EXTENDEDSEL : 0),
          7, 24, 286, 110);
  AddItem(t, kStaticClass, "ファイル名:", -1, SS_LEFT, 7, 142, 48, 8);
  AddItem(t, kEditClass, "", kName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 58, 140, 170, 12);
  AddItem(t, kButtonClass, save ? "保存" : "開く", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 236, 139, 57,
          14);
  AddItem(t, kStaticClass, "ファイルの種類:", -1, SS_LEFT, 7, 160, 50, 8);
  AddItem(t, kComboClass, "", kTypes, WS_TABSTOP | CBS_DROPDOWNLIST, 58, 158, 170, 80);
  AddItem(t, kButtonClass, "キャンセル", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 236, 157, 57, 14);
  return WriteDialogTemplate(t);
}

std::vector<BYTE> FolderTemplate(const char* caption, const char* title, bool status) {
  DialogTemplate t = BaseTemplate(caption, 240, 200);
  AddItem(t, kStaticClass, title, -1, SS_LEFT | SS_NOPREFIX, 7, 7, 226, 16);
  AddItem(t, kStaticClass, "", kFolderText, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 7, 26, 112, 10);
  AddPlaceButtons(t, 24, 233);
  AddItem(t, kListClass, "", kList,
          WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS, 7,
          42, 226, 122);
  if (status) AddItem(t, kStaticClass, "", kStatus, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 7, 167, 226, 8);
  AddItem(t, kButtonClass, "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 120, 179, 55, 14);
  AddItem(t, kButtonClass, "キャンセル", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 178, 179, 55, 14);
  return WriteDialogTemplate(t);
}

// ---- results ------------------------------------------------------------------

// Writes the result of a file chooser into the caller's structure.
bool WriteResult(OPENFILENAMEA* ofn, const std::string& folder, const std::vector<std::string>& names,
                 int typeIndex) {
  // There are two layouts. For several names the buffer gets the folder, NUL, then each name with
  // its NUL, and a final NUL, with nFileOffset at the first name. For one name it gets the full
  // path and two NULs. For "Z:\\a\\b.txt" that means offset 5 and extension 7, the character after
  // the dot.
  std::string out;
  WORD offset = 0, extension = 0;
  // With one chosen name the single layout is used even when multi-select is allowed.
  const bool multi = (ofn->Flags & OFN_ALLOWMULTISELECT) && names.size() > 1;
  if (multi) {
    out = folder;
    out.push_back('\0');
    offset = static_cast<WORD>(out.size());
    for (const std::string& n : names) {
      out += n;
      out.push_back('\0');
    }
  } else {
    out = Join(folder, names.front());
    offset = static_cast<WORD>(LeafOffset(out));
    const size_t dot = out.rfind('.');
    // A dot inside the folder part does not count. With no dot in the leaf, nFileExtension points
    // at the path's terminating NUL.
    extension = static_cast<WORD>(dot != std::string::npos && dot >= offset ? dot + 1 : out.size());
    out.push_back('\0');
  }
  out.push_back('\0');
  // out.size() includes both final NULs. When it does not fit, nothing but the size hint below is
  // written.
  if (out.size() > ofn->nMaxFile) {
    // The size needed, as the caller may retry with a larger buffer.
    if (ofn->nMaxFile >= 2) {
      const size_t needed = std::min<size_t>(out.size(), 0xFFFF);
      ofn->lpstrFile[0] = static_cast<char>(needed & 0xFF);
      ofn->lpstrFile[1] = static_cast<char>((needed >> 8) & 0xFF);
    }
    t_error = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::memcpy(ofn->lpstrFile, out.data(), out.size());
  ofn->nFileOffset = offset;
  ofn->nFileExtension = extension;
  // typeIndex is 1-based. A value of 0 or less leaves the caller's nFilterIndex as it was.
  if (typeIndex > 0) ofn->nFilterIndex = static_cast<DWORD>(typeIndex);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    const std::string& leaf = names.front();
    // The title gets the first name, cut to fit the buffer with its NUL.
    const size_t n = std::min<size_t>(leaf.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, leaf.data(), n);
    ofn->lpstrFileTitle[n] = '\0';
  }
  // Unless OFN_NOCHANGEDIR is set, the process's current folder moves to the chosen folder. Later
  // relative paths and CurrentFolder follow it.
  if (!(ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(folder.c_str());
  return true;
}

// ---- the file chooser dialog -------------------------------------------------

struct FileChooser {
  // The state lives on RunFileChooser's stack for the modal dialog's lifetime. The dialog
  // procedure reaches it through DWLP_USER.
  OPENFILENAMEA* ofn = nullptr;
  bool save = false;
  bool multi = false;
  std::vector<FileType> types;
  // type is 0-based; it is reported to the caller as type + 1.
  int type = 0;                 // index into types
  std::string customPattern;    // a pattern the user typed, until the type changes
  std::string folder;
  std::string project;
  // entries is replaced on every FillList. Rows read after a refill refer to the new listing.
  std::vector<Entry> entries;   // as listed
  bool accepted = false;
};

UINT_PTR CallHook(HWND dialog, FileChooser& c, UINT message, WPARAM wp, LPARAM lp) {
  // The hook is only called when OFN_ENABLEHOOK is set and a hook is given. Otherwise it answers
  // 0, which means "not handled".
  if (!(c.ofn->Flags & OFN_ENABLEHOOK) || !c.ofn->lpfnHook) return 0;
  return c.ofn->lpfnHook(dialog, message, wp, lp);
}

UINT_PTR Notify(HWND dialog, FileChooser& c, UINT code) {
  // The notification lives on this stack frame, so the hook must not keep a pointer to it. The
  // answer decides the outcome for CDN_FILEOK: non-zero keeps the dialog open.
  OFNOTIFYA n{};
  n.hdr.hwndFrom = dialog;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lpOFN = c.ofn;
  n.pszFile = c.ofn->lpstrFile;
  return CallHook(dialog, c, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

std::vector<std::string> CurrentPatterns(const FileChooser& c) {
  // A typed wildcard pattern overrides the chosen type until the type list changes.
  if (!c.customPattern.empty()) return SplitPatterns(c.customPattern);
  if (c.type >= 0 && c.type < static_cast<int>(c.types.size()))
    return SplitPatterns(c.types[static_cast<size_t>(c.type)].patterns);
  return {};
}

void FillList(HWND dialog, FileChooser& c) {
  HWND list = GetDlgItem(dialog, kList);
  // Redraw stays off while the list is rebuilt and is restored, with a full repaint, afterwards.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  c.entries = ListFolder(c.folder, CurrentPatterns(c), true);
  for (size_t i = 0; i < c.entries.size(); ++i) {
    const Entry& e = c.entries[i];
    // Rows are "name, tab, size, tab, date". Folders show in brackets with a folder label in place
    // of a size.
    const std::string row = e.folder ? "[" + e.name + "]\t<フォルダー>\t" + DateText(e.time)
                                     : e.name + "\t" + SizeText(e.size) + "\t" + DateText(e.time);
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    // Each row's item data is its index into entries. A row that failed to add gets no data.
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  SetDlgItemTextA(dialog, kFolderText, c.folder.c_str());
}

void GoTo(HWND dialog, FileChooser& c, const std::string& folder) {
  // A path that is no folder only beeps; the folder and list stay as they were.
  if (!IsFolder(folder)) {
    MessageBeep(MB_ICONWARNING);
    return;
  }
  c.folder = FullPath(folder);
  FillList(dialog, c);
  // The hook hears of the change only after the list already shows the new folder.
  Notify(dialog, c, CDN_FOLDERCHANGE);
}

const Entry* EntryAt(HWND dialog, const FileChooser& c, int row) {
  const LRESULT data = SendDlgItemMessageA(dialog, kList, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
  // A bad row gives LB_ERR (negative) as data, so it yields nullptr, as does any index past
  // entries.
  if (data < 0 || data >= static_cast<LRESULT>(c.entries.size())) return nullptr;
  return &c.entries[static_cast<size_t>(data)];
}

std::vector<int> SelectedRows(HWND dialog, const FileChooser& c) {
  std::vector<int> rows;
  if (c.multi) {
    // In a multi-select list the selected rows are counted first, then read into an int array of
    // that size. A single-select list gives its one current row, or none when it answers -1.
    const LRESULT n = SendDlgItemMessageA(dialog, kList, LB_GETSELCOUNT, 0, 0);
    if (n > 0) {
      rows.resize(static_cast<size_t>(n));
      SendDlgItemMessageA(dialog, kList, LB_GETSELITEMS, static_cast<WPARAM>(n),
                          reinterpret_cast<LPARAM>(rows.data()));
    }
  } else {
    const LRESULT r = SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
    if (r >= 0) rows.push_back(static_cast<int>(r));
  }
  return rows;
}

// The chosen files of the list into the name field: one name, or several in
// quotes.
void SelectionToName(HWND dialog, FileChooser& c) {
  // Only files go into the name field. A selection of nothing but folders leaves the field
  // untouched and sends no CDN_SELCHANGE.
  std::vector<std::string> names;
  for (int row : SelectedRows(dialog, c))
    if (const Entry* e = EntryAt(dialog, c, row); e && !e->folder) names.push_back(e->name);
  if (names.empty()) return;
  std::string text;
  if (names.size() == 1) {
    text = names.front();
  } else {
    // Two files a.txt and b.txt become "\"a.txt\" \"b.txt\"", the form ParseNames reads back.
    for (const std::string& n : names) text += (text.empty() ? "\"" : " \"") + n + "\"";
  }
  SetDlgItemTextA(dialog, kName, text.c_str());
  Notify(dialog, c, CDN_SELCHANGE);
}

// The names of the name field: several in double quotes, or the whole text.
std::vector<std::string> ParseNames(const std::string& text) {
  std::vector<std::string> out;
  // Once any quote is present, only quoted pieces count. Text outside quotes is dropped, an empty
  // pair is skipped and an unclosed quote ends the scan, so "\"a\" \"b" gives only a.
  if (text.find('"') != std::string::npos) {
    size_t i = 0;
    while ((i = text.find('"', i)) != std::string::npos) {
      const size_t end = text.find('"', i + 1);
      if (end == std::string::npos) break;
      if (end > i + 1) out.push_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
    }
    return out;
  }
  // Without quotes the whole text, trimmed at both ends, is one name, and inner spaces stay.
  std::string t = text;
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (!t.empty()) out.push_back(t);
  return out;
}

std::string WithDefaultExtension(const FileChooser& c, const std::string& path) {
  const char* ext = c.ofn->lpstrDefExt;
  // Without a default extension, or when the leaf already has a dot, the path is kept as it is.
  if (!ext || !*ext) return path;
  const std::string leaf = path.substr(LeafOffset(path));
  if (leaf.find('.') != std::string::npos) return path;
  // The first extension of a list such as "mid;ogg"; one with wildcards
  // ("stg4_*") names no file and is not added.
  std::string first = ext;
  // For "mid;ogg" this takes "mid". A save of "song" then becomes "song.mid".
  first = first.substr(0, first.find(';'));
  if (first.empty() || HasWildcard(first)) return path;
  // On opening, a name that exists as typed stays as typed.
  if (!c.save && IsFile(path)) return path;
  // An open of "song" becomes "song.mid" only when no file named "song" exists.
  return path + "." + first;
}

void Warn(HWND dialog, const std::string& text, UINT type = MB_OK | MB_ICONWARNING) {
  char title[256] = {};
  // The message box takes the dialog's own caption as its title.
  GetWindowTextA(dialog, title, sizeof title);
  MessageBoxA(dialog, text.c_str(), title, type);
}

void Accept(HWND dialog, FileChooser& c) {
  // The steps run in order: read names, handle navigation or a filter, resolve paths, check each
  // path, confirm overwrite, require one folder, ask the hook, write the result. Any failed step
  // returns and leaves the dialog open.
  char buffer[4096] = {};
  GetDlgItemTextA(dialog, kName, buffer, sizeof buffer);
  std::vector<std::string> names = ParseNames(buffer);
  if (names.empty()) {
    // Enter on a folder of the list opens it.
    const std::vector<int> rows = SelectedRows(dialog, c);
    // With an empty name field, Enter on one selected folder opens it. Anything else does nothing.
    if (rows.size() == 1)
      if (const Entry* e = EntryAt(dialog, c, rows.front()); e && e->folder)
        GoTo(dialog, c, Join(c.folder, e->name));
    return;
  }
  // A single-select chooser keeps only the first quoted name. Since c.multi is false for save, a
  // save chooser always arrives here with one name.
  if (!c.multi) names.resize(1);
  if (names.size() == 1) {
    const std::string typed = names.front();
    const std::string full = FullPath(Join(c.folder, typed));
    // A name counts as absolute when it has a drive colon at index 1 or starts with '\\'.
    // Otherwise it is taken relative to the shown folder.
    const bool absolute = typed.size() >= 2 && (typed[1] == ':' || typed[0] == '\\');
    const std::string target = absolute ? FullPath(typed) : full;
    // A typed folder name navigates there and clears the field instead of choosing.
    if (IsFolder(target)) {
      SetDlgItemTextA(dialog, kName, "");
      GoTo(dialog, c, target);
      return;
    }
    // A typed wildcard becomes the list filter, for example "*.wav" shows only those files until
    // the type changes.
    if (HasWildcard(typed)) {
      c.customPattern = typed;
      FillList(dialog, c);
      return;
    }
  }
  std::vector<std::string> paths;
  for (const std::string& n : names) {
    const bool absolute = n.size() >= 2 && (n[1] == ':' || n[0] == '\\');
    paths.push_back(WithDefaultExtension(c, FullPath(absolute ? n : Join(c.folder, n))));
  }
  for (const std::string& p : paths) {
    const std::string folder = ParentOf(p);
    // Each path's folder must exist. Its file must exist on open with OFN_FILEMUSTEXIST, and it
    // must not be a folder itself. The first path that fails gets a warning and stops the accept.
    if (!IsFolder(folder)) {
      Warn(dialog, p + "\nフォルダーが見つかりません。\nパスを確認してください。");
      return;
    }
    if (!c.save && (c.ofn->Flags & OFN_FILEMUSTEXIST) && !IsFile(p)) {
      Warn(dialog, p + "\nファイルが見つかりません。\nファイル名を確認してください。");
      return;
    }
    if (IsFolder(p)) {
      Warn(dialog, p + "\nこの名前はフォルダーです。");
      return;
    }
  }
  if (c.save) paths.resize(1);
  // The overwrite question only comes for an existing file. Any answer but Yes keeps the dialog
  // open.
  if (c.save && (c.ofn->Flags & OFN_OVERWRITEPROMPT) && IsFile(paths.front())) {
    if (MessageBoxA(dialog, (paths.front() + " は既に存在します。\n上書きしますか？").c_str(),
                    "上書きの確認", MB_YESNO | MB_ICONWARNING) != IDYES)
      return;
  }
  // Several names must share one folder to be told as a folder and names.
  const std::string folder = ParentOf(paths.front());
  // A name typed with another folder than the first one makes several names fail here.
  std::vector<std::string> leaves;
  for (const std::string& p : paths) {
    if (ParentOf(p) != folder) {
      Warn(dialog, "選んだファイルは同じフォルダーになければなりません。");
      return;
    }
    leaves.push_back(p.substr(LeafOffset(p)));
  }
  // A non-zero hook answer to CDN_FILEOK rejects the choice and leaves the dialog open.
  if (Notify(dialog, c, CDN_FILEOK) != 0) return;
  // A buffer too small ends the dialog as cancelled. RunFileChooser then returns FALSE with
  // FNERR_BUFFERTOOSMALL still set.
  if (!WriteResult(c.ofn, folder, leaves, c.type + 1)) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  c.accepted = true;
  EndDialog(dialog, IDOK);
}

INT_PTR FileChooserProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
  // Messages before WM_INITDIALOG find no pointer and return FALSE at the check below.
  auto* c = reinterpret_cast<FileChooser*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    c = reinterpret_cast<FileChooser*>(lp);
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
    HWND types = GetDlgItem(dialog, kTypes);
    for (const FileType& t : c->types)
      SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.shown.c_str()));
    // The type list is filled before any hook call, so the hook sees it already in place.
    SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(c->type), 0);
    // Four columns of the dialog's average character: name, size, date.
    const int stops[2] = {140, 190};
    // Two tab stops in dialog units give three columns: name, then size at 140 and date at 190.
    SendDlgItemMessageA(dialog, kList, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
    if (c->ofn->lpstrFile && c->ofn->lpstrFile[0])
      SetDlgItemTextA(dialog, kName, c->ofn->lpstrFile + LeafOffset(c->ofn->lpstrFile));
    // The list is filled before the hook's WM_INITDIALOG and CDN_INITDONE, so the hook sees the
    // first listing.
    FillList(dialog, *c);
    CallHook(dialog, *c, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(c->ofn));
    Notify(dialog, *c, CDN_INITDONE);
    SetFocus(GetDlgItem(dialog, kName));
    // FALSE because focus was set to the name field by hand.
    return FALSE;
  }
  if (!c) return FALSE;
  // After initialization the hook sees every message first. A non-zero answer means it handled the
  // message, and the chooser does nothing more.
  if (CallHook(dialog, *c, message, wp, lp) != 0) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wp);
  const WORD code = HIWORD(wp);
  switch (id) {
    case IDOK:
      Accept(dialog, *c);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case kUp:
      GoTo(dialog, *c, ParentOf(c->folder));
      return TRUE;
    case kHome:
      GoTo(dialog, *c, HomeFolder());
      return TRUE;
    case kProject:
      GoTo(dialog, *c, c->project);
      return TRUE;
    case kTypes:
      if (code == CBN_SELCHANGE) {
        const LRESULT sel = SendDlgItemMessageA(dialog, kTypes, CB_GETCURSEL, 0, 0);
        if (sel >= 0) c->type = static_cast<int>(sel);
        // Choosing a type drops any typed wildcard pattern.
        c->customPattern.clear();
        FillList(dialog, *c);
      }
      return TRUE;
    case kList:
      if (code == LBN_SELCHANGE) {
        SelectionToName(dialog, *c);
      } else if (code == LBN_DBLCLK) {
        // The double-clicked row is the caret row. A folder opens, while a file is put in the name
        // field and accepted as if OK were pressed.
        const LRESULT row = SendDlgItemMessageA(dialog, kList, LB_GETCARETINDEX, 0, 0);
        const Entry* e = row >= 0 ? EntryAt(dialog, *c, static_cast<int>(row)) : nullptr;
        if (e && e->folder) {
          GoTo(dialog, *c, Join(c->folder, e->name));
        } else if (e) {
          SetDlgItemTextA(dialog, kName, e->name.c_str());
          Accept(dialog, *c);
        }
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// The list comes out as, for example, "Text|*.txt|All|*.*", the form the desktop services are
// given.
std::string FilterText(const std::vector<FileType>& types) {
  std::string out;
  for (const FileType& t : types) {
    if (!out.empty()) out += "|";
    out += t.shown + "|" + t.patterns;
  }
  return out;
}

bool ValidSize(DWORD size) {
  // Only these three sizes are accepted; any other gives CDERR_STRUCTSIZE.
  return size == sizeof(OPENFILENAMEA) || size == OPENFILENAME_SIZE_VERSION_400A || size == 76;
}

// Validation comes first, then the state and start folder. The desktop services may answer next:
// Cancel gives FALSE, Choose writes the result, and any other kind falls through to the built-in
// dialog.
BOOL RunFileChooser(OPENFILENAMEA* ofn, bool save) {
  t_error = 0;
  if (!ofn || !ValidSize(ofn->lStructSize)) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  // The result buffer is required even to open a dialog.
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    t_error = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  FileChooser c;
  c.ofn = ofn;
  c.save = save;
  c.multi = !save && (ofn->Flags & OFN_ALLOWMULTISELECT);
  c.types = ReadFilter(ofn->lpstrFilter);
  // nFilterIndex is 1-based. 0, or an index past the list, selects the first type.
  c.type = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  if (c.type >= static_cast<int>(c.types.size())) c.type = 0;
  c.project = CurrentFolder();
  // The start: the offered name's folder, else the initial folder, else the
  // current one.
  const std::string offered(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  // strnlen bounded by nMaxFile keeps a buffer without NUL from being read past its size.
  // "Z:\\a\\b.txt" gives leaf 5 and start folder "Z:\\a\\".
  const size_t leaf = LeafOffset(offered);
  if (leaf > 0 && IsFolder(FullPath(offered.substr(0, leaf)))) c.folder = FullPath(offered.substr(0, leaf));
  else if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir && IsFolder(ofn->lpstrInitialDir))
    c.folder = FullPath(ofn->lpstrInitialDir);
  else c.folder = c.project;

  const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "名前を付けて保存" : "開く");
  if (DesktopServices* services = GetDesktopServices()) {
    ChooserRequest request;
    request.kind = save ? ChooserRequest::Save : ChooserRequest::Open;
    request.owner = ofn->hwndOwner;
    request.title = title;
    request.folder = c.folder;
    request.file = offered.substr(leaf);
    request.filter = FilterText(c.types);
    request.defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    request.flags = ofn->Flags;
    const ChooserAnswer answer = services->AnswerChooser(request);
    if (answer.kind == ChooserAnswer::Cancel) return FALSE;
    if (answer.kind == ChooserAnswer::Choose) {
      // A Choose answer with no paths counts as a cancel.
      if (answer.paths.empty()) return FALSE;
      const std::string first = FullPath(answer.paths.front());
      // The folder comes from the first path and only leaves are taken from the others. A
      // single-select chooser keeps just the first path.
      const std::string folder = ParentOf(first);
      std::vector<std::string> leaves;
      for (const std::string& p : answer.paths) {
        const std::string full = FullPath(p);
        leaves.push_back(full.substr(LeafOffset(full)));
        if (!c.multi) break;
      }
      return WriteResult(ofn, folder, leaves, c.type + 1) ? TRUE : FALSE;
    }
  }
  const std::vector<BYTE> bytes = FileTemplate(title, save, c.multi);
  const INT_PTR r = DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                            ofn->hwndOwner, &FileChooserProc,
                                            reinterpret_cast<LPARAM>(&c));
  // -1 means the dialog could not be made and is reported as CDERR_INITIALIZATION. A cancel
  // returns FALSE with the error still 0.
  if (r == -1) {
    t_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  return c.accepted ? TRUE : FALSE;
}

// ---- the folder chooser -------------------------------------------------------

LPITEMIDLIST MakeItem(const std::string& path) {
  // One item holding the path with its NUL, then the empty item that ends
  // the list.
  const size_t cb = sizeof(USHORT) + path.size() + 1;
  // The item size must fit in a USHORT. For "Z:\\a", cb is 2+4+1 = 7 and 9 bytes are allocated
  // with the terminator. The caller frees the list with CoTaskMemFree.
  if (cb > 0xFFFF) return nullptr;
  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(cb + sizeof(USHORT)));
  if (!bytes) return nullptr;
  const USHORT size = static_cast<USHORT>(cb);
  std::memcpy(bytes, &size, sizeof size);
  std::memcpy(bytes + sizeof(USHORT), path.c_str(), path.size() + 1);
  std::memset(bytes + cb, 0, sizeof(USHORT));
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

// State of one folder-chooser dialog, reached through DWLP_USER. chosen stays empty until OK is
// pressed.
struct FolderChooser {
  BROWSEINFOA* info = nullptr;
  std::string folder;
  std::string project;
  // The list is filled without a sort style, so list row i is entries[i]. SelectedFolder relies on
  // this.
  std::vector<Entry> entries;
  std::string chosen;
};

std::string SelectedFolder(HWND dialog, const FolderChooser& c) {
  const LRESULT row = SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
  // With no row selected the current folder itself is the selection.
  if (row >= 0 && row < static_cast<LRESULT>(c.entries.size()))
    return Join(c.folder, c.entries[static_cast<size_t>(row)].name);
  return c.folder;
}

void TellSelection(HWND dialog, FolderChooser& c) {
  if (!c.info->lpfn) return;
  // The item is freed as soon as the callback returns, so the callback must copy the path, for
  // example with SHGetPathFromIDListA, if it needs it later.
  LPITEMIDLIST item = MakeItem(SelectedFolder(dialog, c));
  c.info->lpfn(dialog, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item), c.info->lParam);
  CoTaskMemFree(item);
}

void FillFolders(HWND dialog, FolderChooser& c) {
  HWND list = GetDlgItem(dialog, kList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // Files are never listed here, only folders.
  c.entries = ListFolder(c.folder, {}, false);
  for (const Entry& e : c.entries)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
  SetDlgItemTextA(dialog, kFolderText, c.folder.c_str());
}

void GoToFolder(HWND dialog, FolderChooser& c, const std::string& folder, bool tell) {
  if (!IsFolder(folder)) {
    MessageBeep(MB_ICONWARNING);
    return;
  }
  c.folder = FullPath(folder);
  FillFolders(dialog, c);
  // `tell` sends BFFM_SELCHANGED for the new folder, whose list has no row selected yet.
  if (tell) TellSelection(dialog, c);
}

INT_PTR FolderChooserProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
  auto* c = reinterpret_cast<FolderChooser*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      c = reinterpret_cast<FolderChooser*>(lp);
      SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
      FillFolders(dialog, *c);
      // The callback hears BFFM_INITIALIZED only after the first listing, so a BFFM_SETSELECTIONA
      // it sends can move the dialog at once.
      if (c->info->lpfn) c->info->lpfn(dialog, BFFM_INITIALIZED, 0, c->info->lParam);
      SetFocus(GetDlgItem(dialog, kList));
      return FALSE;
    case BFFM_SETSELECTIONA:
      // Only the path form is handled: a zero wParam or a null path is ignored.
      if (c && wp && lp) GoToFolder(dialog, *c, reinterpret_cast<const char*>(lp), true);
      return TRUE;
    case BFFM_SETSTATUSTEXTA:
      if (lp) SetDlgItemTextA(dialog, kStatus, reinterpret_cast<const char*>(lp));
      return TRUE;
    case BFFM_ENABLEOK:
      // A non-zero lParam enables OK and zero disables it.
      EnableWindow(GetDlgItem(dialog, IDOK), lp != 0);
      return TRUE;
    case WM_COMMAND:
      break;
    default:
      return FALSE;
  }
  if (!c) return FALSE;
  const WORD code = HIWORD(wp);
  switch (LOWORD(wp)) {
    case IDOK:
      // OK takes the selected row's folder, or the shown folder when nothing is selected.
      c->chosen = SelectedFolder(dialog, *c);
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case kUp:
      GoToFolder(dialog, *c, ParentOf(c->folder), true);
      return TRUE;
    case kHome:
      GoToFolder(dialog, *c, HomeFolder(), true);
      return TRUE;
    case kProject:
      GoToFolder(dialog, *c, c->project, true);
      return TRUE;
    case kList:
      if (code == LBN_SELCHANGE) TellSelection(dialog, *c);
      else if (code == LBN_DBLCLK) GoToFolder(dialog, *c, SelectedFolder(dialog, *c), true);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunFileChooser(ofn, false); }

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunFileChooser(ofn, true); }

// This is the error of the last file chooser run on this thread. Folder choosers leave it alone.
DWORD CommDlgExtendedError() { return t_error; }

// A zero size is raised to 1 byte, so a successful zero-size request still gets a distinct block.
void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size ? size : 1); }

void CoTaskMemFree(void* block) { std::free(block); }

// Only the first item of the list is read, in the form MakeItem writes. The caller's buffer is
// taken to hold MAX_PATH characters.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) {
  if (!path) return FALSE;
  // The path is emptied first, so every FALSE leaves an empty string behind.
  path[0] = '\0';
  if (!list) return FALSE;
  USHORT cb = 0;
  std::memcpy(&cb, list, sizeof cb);
  if (cb <= sizeof(USHORT)) return FALSE;
  const char* text = reinterpret_cast<const char*>(list) + sizeof(USHORT);
  // The search for the NUL stops at the item's own size. An empty path, or one of MAX_PATH
  // characters or more, gives FALSE.
  const size_t n = strnlen(text, cb - sizeof(USHORT));
  if (n == 0 || n >= MAX_PATH) return FALSE;
  std::memcpy(path, text, n);
  path[n] = '\0';
  return TRUE;
}

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info) {
  if (!info) return nullptr;
  FolderChooser c;
  c.info = info;
  c.project = CurrentFolder();
  // The start is always the current folder; the browse info gives no start folder here.
  c.folder = c.project;
  const char* title = info->lpszTitle ? info->lpszTitle : "";
  std::string chosen;
  if (DesktopServices* services = GetDesktopServices()) {
    ChooserRequest request;
    request.kind = ChooserRequest::Folder;
    request.owner = info->hwndOwner;
    request.title = title;
    request.folder = c.folder;
    request.flags = info->ulFlags;
    const ChooserAnswer answer = services->AnswerChooser(request);
    if (answer.kind == ChooserAnswer::Cancel) return nullptr;
    if (answer.kind == ChooserAnswer::Choose) {
      if (answer.paths.empty()) return nullptr;
      chosen = FullPath(answer.paths.front());
    }
  }
  if (chosen.empty()) {
    // The caption is fixed and the caller's title becomes the label above the list. The status
    // line is only there with BIF_STATUSTEXT.
    const std::vector<BYTE> bytes = FolderTemplate("フォルダーの参照", title, (info->ulFlags & BIF_STATUSTEXT) != 0);
    const INT_PTR r = DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                              info->hwndOwner, &FolderChooserProc,
                                              reinterpret_cast<LPARAM>(&c));
    // A cancel, or an OK with no folder recorded, returns nullptr.
    if (r != IDOK || c.chosen.empty()) return nullptr;
    chosen = c.chosen;
  }
  if (info->pszDisplayName) {
    const std::string leaf = chosen.substr(LeafOffset(chosen));
    // The display name gets only the last name of the folder, cut to MAX_PATH-1 characters with
    // its NUL.
    const size_t n = std::min<size_t>(leaf.size(), MAX_PATH - 1);
    std::memcpy(info->pszDisplayName, leaf.data(), n);
    info->pszDisplayName[n] = '\0';
  }
  // The caller owns the list and frees it with CoTaskMemFree. It is nullptr when the path is too
  // long for an item.
  return MakeItem(chosen);
}

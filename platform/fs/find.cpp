// Wildcard search of a folder (FindFirstFileA and friends) and the Windows
// wildcard rules.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/base/errors.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/fs/fs_internal.h"

using namespace fsimpl;

namespace {

// ---- wildcard rules ----------------------------------------------------------
//
// Windows hands a search pattern to the file system after rewriting it: every
// '?' becomes a "DOS question mark", a '*' before a '.' a "DOS star", and a '.'
// before '?', '*' or the end a "DOS dot".  These give the familiar results:
// "*.*" and "name.*" match names without an extension, "*." matches only names
// without a dot, "file?.txt" matches "file.txt".

enum class Tok { kLiteral, kStar, kDosStar, kDosQuestion, kDosDot };

struct Token {
  Tok kind;
  std::string text;  // the character, for literals (folded to lower case)
};

struct Char {
  std::string text;  // one or two bytes, ASCII folded to lower case
  bool IsDot() const { return text.size() == 1 && text[0] == '.'; }
};

std::vector<Char> SplitChars(const std::string& text) {
  std::vector<Char> chars;
  std::string folded = FoldSjis(text);
  for (size_t i = 0; i < folded.size();) {
    size_t n = CharLength(folded.data(), i, folded.size());
    chars.push_back(Char{folded.substr(i, n)});
    i += n;
  }
  return chars;
}

std::vector<Token> Tokenize(const std::string& pattern) {
  std::vector<Token> tokens;
  if (pattern == "*.*") return {Token{Tok::kStar, {}}};
  std::vector<Char> chars = SplitChars(pattern);
  for (size_t i = 0; i < chars.size(); ++i) {
    const std::string& c = chars[i].text;
    bool nextIsDot = i + 1 < chars.size() && chars[i + 1].IsDot();
    bool nextIsWild = i + 1 < chars.size() && chars[i + 1].text.size() == 1 &&
                      (chars[i + 1].text[0] == '*' || chars[i + 1].text[0] == '?');
    if (c == "?")
      tokens.push_back(Token{Tok::kDosQuestion, {}});
    else if (c == "*")
      tokens.push_back(Token{nextIsDot ? Tok::kDosStar : Tok::kStar, {}});
    else if (c == "." && (nextIsWild || i + 1 == chars.size()))
      tokens.push_back(Token{Tok::kDosDot, {}});
    else
      tokens.push_back(Token{Tok::kLiteral, c});
  }
  return tokens;
}

bool MatchTokens(const std::vector<Token>& tokens, const std::vector<Char>& name) {
  const size_t P = tokens.size();
  const size_t N = name.size();
  // A DOS star may take any character except the last dot of the name.
  size_t lastDot = SIZE_MAX;
  for (size_t n = 0; n < N; ++n)
    if (name[n].IsDot()) lastDot = n;
  // For a DOS question mark at p: the first token after its run of them.
  std::vector<size_t> afterRun(P + 1, P);
  for (size_t p = P; p-- > 0;) {
    if (tokens[p].kind != Tok::kDosQuestion) continue;
    bool runGoesOn = p + 1 < P && tokens[p + 1].kind == Tok::kDosQuestion;
    afterRun[p] = runGoesOn ? afterRun[p + 1] : p + 1;
  }

  // next[p]: tokens from p match name characters from n + 1; cur[p]: from n.
  std::vector<char> next(P + 1, 0), cur(P + 1, 0);
  // Row for the end of the name.
  next[P] = 1;
  for (size_t p = P; p-- > 0;) {
    switch (tokens[p].kind) {
      case Tok::kLiteral: next[p] = 0; break;
      case Tok::kStar:
      case Tok::kDosStar:
      case Tok::kDosDot: next[p] = next[p + 1]; break;
      case Tok::kDosQuestion: next[p] = next[afterRun[p]]; break;
    }
  }
  for (size_t n = N; n-- > 0;) {
    const Char& c = name[n];
    cur[P] = 0;
    for (size_t p = P; p-- > 0;) {
      const Token& t = tokens[p];
      bool m = false;
      switch (t.kind) {
        case Tok::kLiteral: m = t.text == c.text && next[p + 1]; break;
        case Tok::kStar: m = cur[p + 1] || next[p]; break;
        case Tok::kDosStar: m = cur[p + 1] || (n != lastDot && next[p]); break;
        case Tok::kDosQuestion: m = c.IsDot() ? cur[afterRun[p]] : next[p + 1]; break;
        case Tok::kDosDot: m = c.IsDot() && next[p + 1]; break;
      }
      cur[p] = m ? 1 : 0;
    }
    next.swap(cur);
  }
  return next[0] != 0;
}

// ---- search handles --------------------------------------------------------------

struct FoundEntry {
  std::string name;  // Shift-JIS
  DWORD attributes = 0;
  FILETIME creation{}, access{}, write{};
  ULONGLONG size = 0;
};

struct FindState {
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

std::mutex g_findMutex;
std::unordered_set<FindState*> g_liveSearches;

void FillFindData(const FoundEntry& e, WIN32_FIND_DATAA* data) {
  std::memset(data, 0, sizeof(*data));
  data->dwFileAttributes = e.attributes;
  data->ftCreationTime = e.creation;
  data->ftLastAccessTime = e.access;
  data->ftLastWriteTime = e.write;
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFFULL);
  std::memcpy(data->cFileName, e.name.c_str(), e.name.size() + 1);
}

// Names are listed in a stable order: without regard to case first, then by
// their bytes.
bool NameOrder(const std::string& a, const std::string& b) {
  std::string fa = FoldAscii(a), fb = FoldAscii(b);
  if (fa != fb) return fa < fb;
  return a < b;
}

}  // namespace

bool WildcardMatch(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  return MatchTokens(Tokenize(pattern), SplitChars(name));
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (!CheckPathArgument(pattern)) return INVALID_HANDLE_VALUE;
  const size_t length = std::strlen(pattern);

  // The name pattern is the text after the last real separator (or after a
  // bare drive, "Z:*.bmp").
  size_t nameStart = 0;
  if (length >= 2 && IsAsciiLetter(static_cast<unsigned char>(pattern[0])) && pattern[1] == ':')
    nameStart = 2;
  for (size_t i = 0; i < length;) {
    size_t n = CharLength(pattern, i, length);
    if (n == 1 && IsSeparatorByte(static_cast<unsigned char>(pattern[i]))) nameStart = i + 1;
    i += n;
  }
  std::string namePattern(pattern + nameStart, length - nameStart);
  if (namePattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string folder = ".";
  if (nameStart > 0) {
    std::string folderPart(pattern, nameStart);
    if (!ResolveHostPath(folderPart.c_str(), folder)) return INVALID_HANDLE_VALUE;
  }
  folder = StripTrailingSlash(folder);
  struct stat folderStat, rootStat;
  if (stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The root of a drive has no "." and ".." entries.
  bool isRoot = stat("/", &rootStat) == 0 && rootStat.st_dev == folderStat.st_dev &&
                rootStat.st_ino == folderStat.st_ino;

  std::vector<std::string> names;
  {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) {
      SetErrorFromErrno(errno, folder);
      return INVALID_HANDLE_VALUE;
    }
    while (dirent* e = readdir(dir.get())) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    }
  }
  std::sort(names.begin(), names.end(), NameOrder);
  if (!isRoot) names.insert(names.begin(), {".", ".."});

  const std::vector<Token> tokens = Tokenize(namePattern);
  auto state = std::make_unique<FindState>();
  const std::string prefix = folder == "/" ? "/" : folder + "/";
  for (const std::string& hostName : names) {
    FoundEntry entry;
    entry.name = Utf8ToSjis(hostName);
    if (entry.name.size() >= MAX_PATH) continue;
    if (!MatchTokens(tokens, SplitChars(entry.name))) continue;
    struct stat st;
    std::string full = prefix + hostName;
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;  // gone meanwhile
    entry.attributes = AttributesFromStat(st);
    entry.write = FileTimeFromTimespec(st.st_mtim);
    entry.creation = entry.write;  // Linux keeps no creation time in stat
    entry.access = FileTimeFromTimespec(st.st_atim);
    entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    state->entries.push_back(std::move(entry));
  }
  if (state->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  FillFindData(state->entries[0], data);
  state->next = 1;
  FindState* raw = state.release();
  std::lock_guard<std::mutex> lock(g_findMutex);
  g_liveSearches.insert(raw);
  return raw;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto it = g_liveSearches.find(static_cast<FindState*>(find));
  if (it == g_liveSearches.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FindState* state = *it;
  if (state->next >= state->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  FillFindData(state->entries[state->next++], data);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto it = g_liveSearches.find(static_cast<FindState*>(find));
  if (it == g_liveSearches.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete *it;
  g_liveSearches.erase(it);
  return TRUE;
}

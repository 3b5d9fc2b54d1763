#include "data/stage_load.h"

#include <cstring>
#include <vector>

#include "data/fileutil.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/program.h"
#include "data/record.h"
#include "data/stage.h"
#include "platform/fs/files.h"
#include "platform/thread/threads.h"
#include "platform/win/messaging.h"

cThread g_thStageLoad;

namespace {

// Files before this version may end without a reliable trailer.
constexpr DWORD kTrailerCheckVersion = 174;
constexpr int kMaxBrokenCopies = 999;

std::function<void()>& LoaderHook() {
  static std::function<void()>* const hook = new std::function<void()>();
  return *hook;
}

enum class StageFileState {
  Whole,       // intact, or older than the check
  Unreadable,  // cannot be opened as a record file (the load reports that)
  Broken,      // cut off while being written
  Missing,     // no such file
};

StageFileState CheckTrailer(const char* path) {
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return StageFileState::Missing;
  cRecordFile* file = OpenRecordFile(path);
  if (!file) return StageFileState::Unreadable;
  if (g_nFileVersion < kTrailerCheckVersion) {
    CloseRecordFile(file);
    return StageFileState::Whole;
  }
  // The version has been read, so the file holds at least four bytes; only
  // those last four are read, not the whole file.  Bytes that cannot be read
  // are left to the load to report.
  std::uint32_t value = 0;
  const bool read = file->LastU32(value);
  CloseRecordFile(file);
  if (!read) return StageFileState::Unreadable;
  return value == kStageTrailer ? StageFileState::Whole : StageFileState::Broken;
}

StageFileMover& MoveHook() {
  static StageFileMover* const hook = new StageFileMover();
  return *hook;
}

BOOL MoveStageFile(const char* from, const char* to) {
  if (MoveHook()) return MoveHook()(from, to);
  return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED);
}

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Waits for the loader thread, serving the calling thread's posted messages
// as `wait` says.  1 when the loader has ended; 0 when a WM_QUIT ended the
// wait or the loader was ended from elsewhere meanwhile (the editor's
// application window, served while peeking).  A quit is kept for the calling
// thread's own loop, and the loader is told to end and waited for: a read
// cannot be cut short, and the job it fills belongs to this thread.
int WaitForLoader(cThread& loader, StageLoadWait wait) {
  for (;;) {
    if (!loader.m_hThread) return 0;
    if (WaitForSingleObject(loader.m_hThread, 0) != WAIT_TIMEOUT) break;
    MSG msg{};
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        ErrorLog("msg.message == WM_QUIT");
        PostThreadMessageA(loader.m_nThreadId, WM_QUIT, 0, 0);
        loader.Wait();
        PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, msg.wParam, 0);
        return 0;
      }
      if (wait == StageLoadWait::DispatchMessages) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      continue;
    }
    // Nothing waiting: give the loader a moment instead of spinning.
    if (loader.m_hThread) WaitForSingleObject(loader.m_hThread, 1);
  }
  loader.Exit();  // the thread has ended: this releases its handle
  return 1;
}

}  // namespace

void SetStageLoaderHook(std::function<void()> hook) { LoaderHook() = std::move(hook); }
void SetStageFileMoveHook(StageFileMover mover) { MoveHook() = std::move(mover); }

unsigned LoadStageThreadProc(void* argument) {
  auto* job = static_cast<cStageLoadJob*>(argument);
  if (LoaderHook()) LoaderHook()();
  if (job && job->m_lpStage && job->m_lpStage->Load(job->m_strPath.c_str())) job->m_bOk = 1;
  return 0;
}

int RunStageLoader(cStageLoadJob& job, StageLoadWait wait) {
  job.m_bOk = 0;
  if (!g_thStageLoad.Start(&LoadStageThreadProc, &job)) {
    // No thread: read on this one.
    LoadStageThreadProc(&job);
    return 1;
  }
  return WaitForLoader(g_thStageLoad, wait);
}

BOOL LoadStageThreaded(const char* path) {
  FormatToString(g_Stage.m_strLoadPath, "%s", path);
  if (!RecoverStageFile(path)) return 0;
  g_Stage.m_bLoadOk = 0;
  cStageLoadJob job;
  job.m_lpStage = &g_Stage;
  job.m_strPath = g_Stage.m_strLoadPath;
  if (!RunStageLoader(job, StageLoadWait::DropMessages)) return 0;
  g_Stage.m_bLoadOk = job.m_bOk;
  if (!g_Stage.m_bLoadOk) {
    ErrorBoxF("ステージファイル %s の読み込みに失敗しました！", path);
    return 0;
  }
  return 1;
}

cString BrokenStageFileName(const char* path) {
  // The dot of the extension becomes "_", so that no search for stage files
  // ("*.stg4*") finds the broken copy.
  std::string stem = path;
  cString name = path;
  StripDirectory(name);
  const size_t nameStart = stem.size() - name.size();
  const size_t dot = stem.find_last_of('.');
  if (dot != std::string::npos && dot >= nameStart) stem[dot] = '_';
  for (int n = 1; n <= kMaxBrokenCopies; ++n) {
    cString name;
    if (n == 1)
      FormatToString(name, "%s.broken", stem.c_str());
    else
      FormatToString(name, "%s_%d.broken", stem.c_str(), n);
    if (name.size() >= MAX_PATH) return cString();
    if (!FileExists(name.c_str())) return name;
  }
  return cString();
}

cString StageWorkCopyPath(const char* path) {
  cString name = path;
  StripDirectory(name);
  cString copy = ProjectPaths[kPathWork];
  copy += name;
  return copy;
}

BOOL KeepStageWorkCopy(const char* path) {
  // A read-only file is never replaced by a save, and a second name of it
  // could not be deleted afterwards.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return 0;
  const cString copy = StageWorkCopyPath(path);
  // An older copy of that name goes first: the link cannot replace it.
  if (GetFileAttributesA(copy.c_str()) != INVALID_FILE_ATTRIBUTES && !DeleteFileA(copy.c_str())) return 0;
  // A second name costs no time and no room whatever the stage's size; a
  // copy (itself made whole before it gets its name) where there is none.
  const BOOL kept = CreateHardLinkA(copy.c_str(), path, nullptr) || CopyFileA(path, copy.c_str(), TRUE);
  if (kept) SaveStep("stage copy kept");
  return kept;
}

int RemoveSpareStageWorkCopies() {
  const cString work = ProjectPaths[kPathWork];
  cString pattern = work;
  pattern += "*";
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  int removed = 0;
  for (const std::string& name : names) {
    cString stage = ProjectPaths[kPathStage];
    stage += name.c_str();
    cString copy = work;
    copy += name.c_str();
    // Only beside a whole stage file: a missing or broken one is restored
    // from its copy when it is opened.
    if (CheckTrailer(stage.c_str()) == StageFileState::Whole && DeleteFileA(copy.c_str())) ++removed;
  }
  return removed;
}

BOOL RecoverStageFile(const char* path) {
  const StageFileState state = CheckTrailer(path);
  if (state == StageFileState::Whole || state == StageFileState::Unreadable) return 1;

  const cString backup = StageWorkCopyPath(path);
  if (state == StageFileState::Missing) {
    // A stage file lost while it was being saved (by an earlier save that
    // moved the file aside first) comes back from its copy when that copy
    // is whole; without one the load reports the missing file.
    if (CheckTrailer(backup.c_str()) != StageFileState::Whole || !MoveStageFile(backup.c_str(), path)) return 1;
    cString text;
    FormatToString(text,
                   "ステージファイル %s が見つからないため、%s から復旧しました！\n"
                   "※ただし、前回の更新内容が保存されていない可能性があります…",
                   path, backup.c_str());
    MesBoxActive(text.c_str(), "ファイルの復旧", MB_OK);
    return 1;
  }

  const DWORD attributes = GetFileAttributesA(backup.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // Nothing to restore: the broken file stays as it is and is not loaded.
    ErrorBoxF("ステージファイル %s が破損しています！\n復旧用のファイル %s が見つかりません。", path, backup.c_str());
    return 0;
  }

  // The broken file is kept beside the stage, so nothing it holds is lost.
  const cString aside = BrokenStageFileName(path);
  if (aside.IsEmpty() || !MoveStageFile(path, aside.c_str())) {
    ErrorBoxF("破損ファイルの削除に失敗しました！");
    return 0;
  }
  if (!MoveStageFile(backup.c_str(), path)) {
    // Put the broken file back where it was.
    MoveStageFile(aside.c_str(), path);
    ErrorBoxF("破損ファイル %s の復旧に失敗しました！", path);
    return 0;
  }
  cString text;
  FormatToString(text, "破損ファイル %s を復旧しました！\n※ただし、前回の更新内容が保存されていない可能性があります…", path);
  MesBoxActive(text.c_str(), "ファイルの復旧", MB_OK);
  return 1;
}

BOOL CheckStageFile(const char* path) {
  if (CheckTrailer(path) != StageFileState::Broken) return 1;
  // Only the caller knows whether the game can go on without this stage (a
  // list stays open; a play that needs it ends): it decides.
  ErrorBoxF("ステージファイル %s が破損しています！", path);
  return 0;
}

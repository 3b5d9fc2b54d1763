// Loading stage files, and the broken or missing stage files an interrupted
// save leaves.
//
// Before the editor saves over a stage file, data\work\ receives a second
// name of it (KeepStageWorkCopy), which is removed once the new file is in
// place; the new file replaces the old one in one rename, so the stage file
// itself is always whole, old or new.  Every stage file ends with the
// trailer 123456789.  A stage file of data version 174 or later whose last
// four bytes are not the trailer was cut off while being written (by
// another program, or a save of an earlier build): the editor restores the
// previous file from data\work\ (keeping the broken one beside it under a
// name no stage list picks up), and the game refuses to play it.  A stage
// file that is missing while data\work\ holds a whole copy of it (an earlier
// build's save moved the file there first) is restored from that copy too.
//
// Both programs read a stage file on their one loader thread while the
// calling thread waits and keeps its message queue moving: the editor's UI
// thread takes its posted messages off the queue without dispatching them,
// the game's thread translates and dispatches them; a WM_QUIT among them ends
// the wait and the loader.  Messages sent from other threads are still
// served meanwhile, so a fatal error on the loader thread can close the
// program.
//
// Record files that fail to load are reported with ReportLoadFailure
// (data/database.h).
#pragma once

#include <functional>

#include "data/cstring.h"
#include "data/thread.h"
#include "platform/base/wintypes.h"

class cEdStage;

// The program's stage loader thread (the game's thLoad).  The editor's
// application window and the game's close end it with Exit.
extern cThread g_thStageLoad;

// A stage file read on the loader thread: the record it is read into, the
// file, and whether the read succeeded.
struct cStageLoadJob {
  cEdStage* m_lpStage = nullptr;
  cString m_strPath;
  int m_bOk = 0;
};

// How the thread that waits for the loader treats its posted messages.
enum class StageLoadWait {
  DropMessages,      // the editor's UI thread: taken off unanswered
  DispatchMessages,  // the game's thread: translated and dispatched
};

// The loader's procedure: reads the job's stage from its file (argument: a
// cStageLoadJob).
unsigned LoadStageThreadProc(void* argument);

// Reads the job's stage on the loader thread while the calling thread waits
// and serves its messages as `wait` says (when no thread can be made, on the
// calling thread).  1 when the loader ended (the job tells whether the read
// succeeded); 0 when a WM_QUIT ended the wait (logged; the loader is told
// to end and waited for, and the quit is posted again for the calling
// thread's own loop) or the loader was ended from elsewhere meanwhile.
int RunStageLoader(cStageLoadJob& job, StageLoadWait wait);

// Editor: loads g_Stage from the stage file at `path` (kept in its
// m_strLoadPath) on the loader thread, after RecoverStageFile; m_bLoadOk
// tells the result.  1 on success; 0 when the recovery refused the file,
// when the load failed ("ステージファイル %s の読み込みに失敗しました！"), or
// when a WM_QUIT ended the wait (no box).  g_Stage may be partly read after a
// failed load.
BOOL LoadStageThreaded(const char* path);

// Editor: 1 when the stage file may be loaded: it is intact, older than the
// trailer check, newer or missing without a copy (the load then reports it),
// or it was broken or missing and has been restored from its whole copy in
// data\work\ (with a box that says so).  0 when it is broken and could not be
// restored: the user has been told, and the broken file is left where it was.
BOOL RecoverStageFile(const char* path);

// Editor: the path of a stage file's copy in data\work\ ("data\work\" and
// the file's name).
cString StageWorkCopyPath(const char* path);

// Editor, before a stage file is saved over: data\work\ receives a second
// name of the file (a copy where the file system has none), in place of an
// older one of that name, from which RecoverStageFile restores the stage
// should its file be lost.  1 when kept; the save goes on without it.  A
// read-only file gets none: no save replaces it.
BOOL KeepStageWorkCopy(const char* path);

// Editor, at a start when no other editor works on the project: removes the
// copies in data\work\ that a killed save left beside a whole stage file of
// data\stg4\ (the copies of missing or broken ones stay, to restore them).
// Returns how many were removed.
int RemoveSpareStageWorkCopies();

// Game: 1 when the stage file may be loaded (intact, older than the trailer
// check, missing or newer).  A broken file is reported ("ステージファイル %s
// が破損しています！") and the result is 0; nothing is restored, and the
// caller decides whether the game goes on.
BOOL CheckStageFile(const char* path);

// The name a broken stage file is kept under beside the restored one: the
// file's name with its dot as "_" and ".broken" appended ("a.stg4_981" gives
// "a_stg4_981.broken"), numbered from 2 when taken; "" when no name is free.
cString BrokenStageFileName(const char* path);

// Tests: run on the loader thread before it reads (nullptr: nothing).
void SetStageLoaderHook(std::function<void()> hook);
// Tests: takes the place of the recovery's file moves (MoveFileExA allowing
// copies), to make them fail (nullptr: the real moves).
using StageFileMover = std::function<BOOL(const char* from, const char* to)>;
void SetStageFileMoveHook(StageFileMover mover);

// Loading stage files, and the broken stage files an interrupted save leaves.
//
// The editor's save moves the previous stage file into data\work\ and deletes
// that copy only after the new file is complete, and every stage file ends
// with the trailer 123456789.  A stage file of data version 174 or later
// whose last four bytes are not the trailer was therefore cut off while being
// written: the editor restores the previous file from data\work\ (keeping
// the broken one beside it under a name no stage list picks up), and the
// game refuses to play it.
//
// The editor reads a stage on its loader thread while the UI thread waits,
// taking its waiting messages off the queue without dispatching them; a
// WM_QUIT among them ends the wait and the loader.  Messages sent from other
// threads are still served meanwhile, so a fatal error on the loader thread
// can close the program.
//
// Record files that fail to load are reported with ReportLoadFailure
// (data/database.h).
#pragma once

#include <functional>

#include "data/cstring.h"
#include "data/thread.h"
#include "platform/base/wintypes.h"

// The editor's stage loader thread.  The application window's destruction
// ends it with Exit.
extern cThread g_thStageLoad;

// Editor: loads g_Stage from the stage file at `path` on the loader thread,
// after RecoverStageFile.  1 on success; 0 when the recovery refused the
// file, when the load failed ("ステージファイル %s の読み込みに失敗しました！"),
// or when a WM_QUIT ended the wait (no box).  g_Stage may be partly read
// after a failed load.
BOOL LoadStageThreaded(const char* path);
// The loader's procedure: g_Stage.Load from m_strLoadPath, m_bLoadOk set on
// success.
unsigned LoadStageThreadProc(void* argument);

// Editor: 1 when the stage file may be loaded: it is intact, older than the
// trailer check, missing or newer (the load then reports it), or it was
// broken and has been restored from data\work\ (with the recovery box).  0
// when it is broken and could not be restored: the user has been told, and
// the broken file is left where it was.
BOOL RecoverStageFile(const char* path);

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

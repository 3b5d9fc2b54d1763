// Processes: a program started as a child with an argument vector (never
// through a shell), waited for, its exit code read, ended.
//
// A process handle lives in the same handle table as threads:
// WaitForSingleObject waits for the process to end (in real time, so the
// virtual clock of tests never holds it), CloseHandle releases the handle.
// Every child is reaped when it ends, whether anybody waits for it or its
// handle is still open: no child is ever left as a zombie.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/thread/threads.h"

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;

constexpr DWORD PROCESS_TERMINATE = 0x0001;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
constexpr DWORD SYNCHRONIZE = 0x00100000;

constexpr DWORD ERROR_DIRECTORY = 267;

// What the start of a program may say about its window.  A Linux program
// has no show command to receive, so the show flag is accepted and has no
// effect; a program started for a purpose (the game's test play) is told so
// by its arguments.
struct STARTUPINFOA {
  DWORD cb;
  DWORD dwFlags;
  WORD wShowWindow;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;  // always null: the child's threads are not reachable
  DWORD dwProcessId;
  DWORD dwThreadId;  // always 0
};

// Starts a program as a child process.
//
// `commandLine` is the argument vector, the program's name first (argv[0]),
// handed to the child word for word: nothing is split at blanks, quoted or
// read by a shell.  Texts are Shift-JIS, as the programs hold them, and reach
// the child in UTF-8, the form Linux programs take their arguments in.
// `applicationName` is the program file, a Windows-style Shift-JIS path
// (relative to the current folder, matched on disk as every path is); when it
// is null, commandLine[0] names the program, a path when it holds a folder
// separator, else a program found through PATH.  `currentDirectory` is the
// child's working folder (null: this process's current folder).
//
// The child inherits the environment (`environment` must be null) and the
// standard streams; every other descriptor of the platform is closed for
// it.  `inheritHandles` and `creationFlags` are accepted and have no
// effect.  On success the process handle and id are stored in
// `processInformation` and TRUE returned; FALSE with the last error set when
// the program or the folder cannot be found or started.
BOOL CreateProcessA(LPCSTR applicationName, const std::vector<std::string>& commandLine,
                    void* processAttributes, void* threadAttributes, BOOL inheritHandles,
                    DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory,
                    const STARTUPINFOA* startupInfo, PROCESS_INFORMATION* processInformation);

// The exit code of a process: STILL_ACTIVE while it runs, then the code it
// ended with (the one TerminateProcess gave it; 128 + the signal's number
// when a signal ended it otherwise).  For a process that is not this
// program's child the code cannot be learnt: STILL_ACTIVE while it runs,
// then FALSE with ERROR_ACCESS_DENIED.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// The number of the signal that ended a child of this program (its exit code
// is then 128 + that number); 0 while it runs, when it exited by itself or
// through TerminateProcess, and for any other handle.
int GetProcessEndSignal(HANDLE process);
// A signal's short name ("SIGKILL", "SIGSEGV"); "" for a number no signal has.
std::string SignalName(int signal);

// Ends a child process at once; its exit code becomes `exitCode`.  Ending a
// process that has already ended does nothing and succeeds.  Only this
// program's own children can be ended (ERROR_ACCESS_DENIED otherwise).
BOOL TerminateProcess(HANDLE process, UINT exitCode);

DWORD GetCurrentProcessId();

// Whether `path` (a Windows-style Shift-JIS path) names a regular file this
// user may run as a program (a link counts as what it points to).  Only the
// file's kind and permissions are looked at; nothing of it is read or run.
BOOL IsProgramFileA(LPCSTR path);

// A handle to a running process by its id: a child of this program gets its
// full handle, any other process one that tells whether it still runs
// (WaitForSingleObject, GetExitCodeProcess).  Null with
// ERROR_INVALID_PARAMETER when no process runs with that id (one that has
// ended and waits to be collected by its parent does not run).  `access` and
// `inheritHandle` are accepted and have no effect.
HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);

// Whether the process with this id runs now: a process that has ended does
// not, whether or not its parent has collected its end yet (the instance
// locks, the database's journal and the temporaries of saves ask this).
bool ProcessRuns(DWORD processId);

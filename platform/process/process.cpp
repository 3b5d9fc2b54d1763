#include "platform/process/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/base/errors.h"
#include "platform/base/system_info.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/process/spawn.h"
#include "platform/thread/clock.h"
#include "platform/thread/handles.h"
#include "platform/thread/threads.h"

extern char** environ;

namespace {

using SteadyClock = std::chrono::steady_clock;

// A process behind a handle.  A child is watched by a thread of its own that
// waits for its end, records the exit code and reaps it; a process that is
// not our child is only asked whether it still exists.
class ProcessObject : public KernelObject {
 public:
  ProcessObject(pid_t pid, bool child) : m_pid(pid), m_child(child) {}

  DWORD Wait(DWORD ms) override {
    if (!m_child) return WaitForeign(ms);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (ms == INFINITE) {
      m_cv.wait(lock, [&] { return m_ended; });
      return WAIT_OBJECT_0;
    }
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_ended; }) ? WAIT_OBJECT_0
                                                                                       : WAIT_TIMEOUT;
  }

  BOOL ExitCode(DWORD* code) {
    if (!m_child) {
      if (ForeignRuns()) {
        *code = STILL_ACTIVE;
        return TRUE;
      }
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    *code = m_ended ? m_exitCode : STILL_ACTIVE;
    return TRUE;
  }

  // The signal that ended the child; 0 while it runs, when it exited, when
  // TerminateProcess ended it or when its end is unknown.
  int EndSignal() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended ? m_signal : 0;
  }

  BOOL Terminate(UINT code) {
    if (!m_child) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Until the watcher has marked the end the child is running or a zombie
    // not yet reaped: its id cannot have gone to another process.
    if (m_ended) return TRUE;
    m_terminated = true;
    m_terminateCode = code;
    kill(m_pid, SIGKILL);
    return TRUE;
  }

  pid_t Pid() const { return m_pid; }

  // The watcher (child only): waits for the end without reaping, records the
  // exit code, then reaps.  `reaped` runs under `registry` together with the
  // reaping, so nothing can look the id up between the two.
  void Watch(std::mutex& registry, const std::function<void()>& reaped) {
    siginfo_t info{};
    int rc;
    do {
      rc = waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT);
    } while (rc != 0 && errno == EINTR);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (rc != 0) {
        // The status went elsewhere (nothing here reaps other children):
        // the process has ended and its code is unknown.
        m_exitCode = static_cast<DWORD>(-1);
      } else if (info.si_code == CLD_EXITED) {
        m_exitCode = static_cast<DWORD>(info.si_status);
      } else if (m_terminated && info.si_status == SIGKILL) {
        m_exitCode = m_terminateCode;
      } else {
        m_exitCode = 128 + static_cast<DWORD>(info.si_status);
        m_signal = info.si_status;
      }
      m_ended = true;
    }
    {
      std::lock_guard<std::mutex> guard(registry);
      if (rc == 0) {
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
      }
      reaped();
    }
    m_cv.notify_all();
  }

 private:
  // An ended process that its parent has not collected yet runs no more.
  bool ForeignRuns() const { return ProcessIdRuns(m_pid); }

  DWORD WaitForeign(DWORD ms) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (!ForeignRuns()) return WAIT_OBJECT_0;
      if (ms != INFINITE && SteadyClock::now() >= deadline) return WAIT_TIMEOUT;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  const pid_t m_pid;
  const bool m_child;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_ended = false;
  bool m_terminated = false;
  UINT m_terminateCode = 0;
  DWORD m_exitCode = STILL_ACTIVE;
  int m_signal = 0;
};

// The children started here, by process id, for OpenProcess.
std::mutex g_childMutex;
std::unordered_map<pid_t, std::weak_ptr<ProcessObject>> g_children;

}  // namespace

namespace platformimpl {

std::shared_ptr<KernelObject> SpawnChild(const std::vector<std::string>& argv, const std::string& program,
                                         bool searchPath, const std::string& folder, int& error,
                                         DWORD* processId) {
  if (argv.empty() || program.empty()) {
    error = EINVAL;
    return nullptr;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The child starts with no signal blocked and every signal at its default,
  // whatever threads of this program block or ignore.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, args.data(), environ)
                            : posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    error = rc;
    return nullptr;
  }
  auto object = std::make_shared<ProcessObject>(pid, true);
  {
    std::lock_guard<std::mutex> lock(g_childMutex);
    g_children[pid] = object;
  }
  // The watcher holds the object until the child is reaped, so closing every
  // handle early still reaps it.  A reaped child's id may go to another
  // process: it is forgotten here.
  std::thread([object, pid] {
    object->Watch(g_childMutex, [&] {
      auto it = g_children.find(pid);
      if (it != g_children.end() && it->second.lock() == object) g_children.erase(it);
    });
  }).detach();
  if (processId) *processId = static_cast<DWORD>(pid);
  error = 0;
  return object;
}

}  // namespace platformimpl

namespace {

// The host path of a Windows-style program or folder path, made absolute
// (the child's working folder must not change what the program path names).
bool AbsoluteHostPath(LPCSTR winPath, std::string& host) {
  char full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(winPath, sizeof(full), full, nullptr);
  if (n == 0 || n >= sizeof(full)) {
    if (n >= sizeof(full)) SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  host = HostPath(full);
  return true;
}

bool HasSeparator(const std::string& sjis) {
  for (size_t i = 0; i < sjis.size(); ++i) {
    const auto c = static_cast<unsigned char>(sjis[i]);
    if (IsSjisLeadByte(c) && i + 1 < sjis.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') return true;
  }
  return false;
}

}  // namespace

BOOL CreateProcessA(LPCSTR applicationName, const std::vector<std::string>& commandLine, void*, void*, BOOL,
                    DWORD, LPVOID environment, LPCSTR currentDirectory, const STARTUPINFOA*,
                    PROCESS_INFORMATION* processInformation) {
  if (environment != nullptr || (commandLine.empty() && applicationName == nullptr) ||
      (applicationName != nullptr && *applicationName == '\0')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string program;
  bool searchPath = false;
  const std::string programText = applicationName ? std::string(applicationName) : commandLine[0];
  if (programText.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (applicationName || HasSeparator(programText)) {
    if (!AbsoluteHostPath(programText.c_str(), program)) return FALSE;
  } else {
    program = SjisToUtf8(programText);
    searchPath = true;
  }
  std::string folder;
  if (currentDirectory && *currentDirectory) {
    if (!AbsoluteHostPath(currentDirectory, folder)) return FALSE;
    if (!PathIsDirectoryA(currentDirectory)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }
  std::vector<std::string> argv;
  if (commandLine.empty()) {
    argv.push_back(SjisToUtf8(programText));
  } else {
    argv.reserve(commandLine.size());
    for (const std::string& a : commandLine) argv.push_back(SjisToUtf8(a));
  }
  int error = 0;
  DWORD pid = 0;
  std::shared_ptr<KernelObject> object = platformimpl::SpawnChild(argv, program, searchPath, folder, error, &pid);
  if (!object) {
    SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(error));
    return FALSE;
  }
  HANDLE handle = AddKernelHandle(std::move(object));
  if (processInformation) {
    processInformation->hProcess = handle;
    processInformation->hThread = nullptr;
    processInformation->dwProcessId = pid;
    processInformation->dwThreadId = 0;
  } else {
    CloseHandle(handle);
  }
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  auto object = FindKernelObjectOf<ProcessObject>(process);
  if (!object || !exitCode) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return object->ExitCode(exitCode);
}

int GetProcessEndSignal(HANDLE process) {
  auto object = FindKernelObjectOf<ProcessObject>(process);
  return object ? object->EndSignal() : 0;
}

std::string SignalName(int signal) {
  const char* name = signal > 0 ? sigabbrev_np(signal) : nullptr;
  return name ? std::string("SIG") + name : std::string();
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto object = FindKernelObjectOf<ProcessObject>(process);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return object->Terminate(exitCode);
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL IsProgramFileA(LPCSTR path) {
  if (!path || !*path) return FALSE;
  const std::string host = HostPath(path);
  struct stat info {};
  if (stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return FALSE;
  return access(host.c_str(), X_OK) == 0 ? TRUE : FALSE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  const auto pid = static_cast<pid_t>(processId);
  if (pid <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(g_childMutex);
    auto it = g_children.find(pid);
    if (it != g_children.end())
      if (std::shared_ptr<ProcessObject> child = it->second.lock()) return AddKernelHandle(child);
  }
  if (!ProcessIdRuns(pid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return AddKernelHandle(std::make_shared<ProcessObject>(pid, false));
}

bool ProcessRuns(DWORD processId) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (!process) return false;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

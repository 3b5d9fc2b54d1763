// Child processes: started with an argument vector in a working folder,
// waited for, their exit codes, ended, always reaped.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/system_info.h"
#include "platform/fs/files.h"
#include "platform/process/process.h"
#include "platform/thread/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zombie.h"

namespace {

namespace fs = std::filesystem;

// Host paths are UTF-8; narrow literals here are Shift-JIS.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The child program as a Windows-style path.
std::string ChildProgram() { return WinPathFromHost(PROCESS_TEST_CHILD); }

struct Started {
  BOOL ok = FALSE;
  PROCESS_INFORMATION info{};
};

Started Start(const std::vector<std::string>& commandLine, const char* folder = nullptr,
              const char* program = nullptr) {
  const std::string child = ChildProgram();
  Started s;
  STARTUPINFOA startup{sizeof(STARTUPINFOA), STARTF_USESHOWWINDOW, 5};
  s.ok = CreateProcessA(program ? program : child.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr, folder,
                        &startup, &s.info);
  return s;
}

DWORD ExitCodeOf(HANDLE process) {
  DWORD code = 12345;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  return code;
}

// The words the child wrote: its working folder, then its arguments.
std::vector<std::string> WordsOf(const std::string& hostFile) {
  const std::vector<uint8_t> bytes = testsupport::ReadHostFile(hostFile);
  std::vector<std::string> words;
  std::string word;
  for (uint8_t b : bytes) {
    if (b == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(b));
    }
  }
  return words;
}

// True once no process has the id any more (a zombie still has it).
bool Vanishes(DWORD pid) {
  for (int i = 0; i < 10000; ++i) {
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class ProcessTest : public ::testing::Test {
 protected:
  testsupport::ScopedTempDir dir;
};

TEST_F(ProcessTest, ArgumentsReachTheChildWordForWordInItsWorkingFolder) {
  fs::create_directories(fs::path(dir.path()) / Utf8(u8"作業 フォルダ"));
  // Blanks, quotes, a shell's special characters, an empty word and
  // Japanese: none of them is split, quoted or read by a shell.
  const std::vector<std::string> words = {"two words", "ステージ 1.stg4_981", "", "\"quoted\"", "$HOME; *", "表\\x"};
  std::vector<std::string> commandLine = {"child", "write", "out.bin"};
  commandLine.insert(commandLine.end(), words.begin(), words.end());
  Started s = Start(commandLine, "作業 フォルダ");
  ASSERT_TRUE(s.ok) << GetLastError();
  EXPECT_NE(s.info.hProcess, nullptr);
  EXPECT_GT(s.info.dwProcessId, 0u);
  EXPECT_EQ(WaitForSingleObject(s.info.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(s.info.hProcess), 0u);
  EXPECT_TRUE(CloseHandle(s.info.hProcess));

  const std::string folder = dir.path() + Utf8(u8"/作業 フォルダ");
  const std::vector<std::string> got = WordsOf(folder + "/out.bin");
  const std::vector<std::string> expected = {folder,          "two words", Utf8(u8"ステージ 1.stg4_981"), "",
                                             "\"quoted\"", "$HOME; *",  Utf8(u8"表\\x")};
  EXPECT_EQ(got, expected);
}

TEST_F(ProcessTest, ProgramPathInShiftJisNamesTheUtf8FileOnDisk) {
  const fs::path folder = fs::path(dir.path()) / Utf8(u8"子 プログラム");
  fs::create_directories(folder);
  fs::copy_file(PROCESS_TEST_CHILD, folder / "Child");
  // Relative to this process's folder, not to the child's working folder,
  // and found without regard to case as every path is.
  fs::create_directories(fs::path(dir.path()) / "elsewhere");
  Started s = Start({"child", "exit", "9"}, "elsewhere", "子 プログラム\\child");
  ASSERT_TRUE(s.ok) << GetLastError();
  EXPECT_EQ(WaitForSingleObject(s.info.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(s.info.hProcess), 9u);
  CloseHandle(s.info.hProcess);
}

TEST_F(ProcessTest, ExitCodesAsTheChildEnds) {
  for (int code : {0, 1, 42, 255}) {
    Started s = Start({"child", "exit", std::to_string(code)});
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(WaitForSingleObject(s.info.hProcess, INFINITE), WAIT_OBJECT_0) << code;
    EXPECT_EQ(ExitCodeOf(s.info.hProcess), static_cast<DWORD>(code));
    // Waiting again finds it ended at once.
    EXPECT_EQ(WaitForSingleObject(s.info.hProcess, 0), WAIT_OBJECT_0);
    CloseHandle(s.info.hProcess);
  }
}

TEST_F(ProcessTest, TheSignalThatEndedAChildIsKnownBesideItsExitCode) {
  struct Case {
    std::vector<std::string> commandLine;
    bool terminate;  // ended through TerminateProcess(7)
    DWORD code;
    int signal;
    const char* name;
  };
  const Case cases[] = {
      {{"child", "exit", "137"}, false, 137, 0, ""},  // the code a signal would give, by itself
      {{"child", "signal", "9"}, false, 128 + SIGKILL, SIGKILL, "SIGKILL"},
      {{"child", "signal", "15"}, false, 128 + SIGTERM, SIGTERM, "SIGTERM"},
      {{"child", "sleep"}, true, 7, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine[1] + " " + (c.commandLine.size() > 2 ? c.commandLine[2] : ""));
    Started s = Start(c.commandLine);
    ASSERT_TRUE(s.ok);
    if (c.terminate) {
      EXPECT_EQ(GetProcessEndSignal(s.info.hProcess), 0);  // still running
      ASSERT_TRUE(TerminateProcess(s.info.hProcess, 7));
    }
    ASSERT_EQ(WaitForSingleObject(s.info.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(s.info.hProcess), c.code);
    EXPECT_EQ(GetProcessEndSignal(s.info.hProcess), c.signal);
    EXPECT_EQ(SignalName(c.signal), c.name);
    CloseHandle(s.info.hProcess);
  }
  EXPECT_EQ(GetProcessEndSignal(nullptr), 0);
}

TEST_F(ProcessTest, RunningChildIsStillActiveUntilTerminated) {
  // The wait runs in real time: a test's virtual clock, which only moves when
  // told to, does not hold it.
  UseVirtualClock(1000);
  Started s = Start({"child", "sleep"});
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(ExitCodeOf(s.info.hProcess), STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(s.info.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(s.info.hProcess, 30), WAIT_TIMEOUT);
  EXPECT_EQ(ExitCodeOf(s.info.hProcess), STILL_ACTIVE);
  EXPECT_TRUE(TerminateProcess(s.info.hProcess, 7));
  EXPECT_EQ(WaitForSingleObject(s.info.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(s.info.hProcess), 7u);
  // Ending an ended process changes nothing.
  EXPECT_TRUE(TerminateProcess(s.info.hProcess, 8));
  EXPECT_EQ(ExitCodeOf(s.info.hProcess), 7u);
  CloseHandle(s.info.hProcess);
  UseRealClock();
}

TEST_F(ProcessTest, ChildIsReapedWithoutAWaitOrAnOpenHandle) {
  Started quick = Start({"child", "exit", "0"});
  ASSERT_TRUE(quick.ok);
  CloseHandle(quick.info.hProcess);
  EXPECT_TRUE(Vanishes(quick.info.dwProcessId)) << "an ended child left a zombie";

  Started ended = Start({"child", "sleep"});
  ASSERT_TRUE(ended.ok);
  ASSERT_TRUE(TerminateProcess(ended.info.hProcess, 0));
  CloseHandle(ended.info.hProcess);
  EXPECT_TRUE(Vanishes(ended.info.dwProcessId));
}

TEST_F(ProcessTest, StartsThatCannotBeMadeAreRefused) {
  fs::create_directories(fs::path(dir.path()) / "folder");
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> commandLine;
    const char* folder;
    DWORD error;
  } cases[] = {
      {"missing program", "no_such_program", {"x"}, nullptr, ERROR_FILE_NOT_FOUND},
      {"missing program on PATH", nullptr, {"mirelune-no-such-program"}, nullptr, ERROR_FILE_NOT_FOUND},
      {"missing working folder", nullptr, {}, "no_such_folder", ERROR_DIRECTORY},
      {"a folder as the program", "folder", {"x"}, nullptr, ERROR_ACCESS_DENIED},
      {"nothing to start", nullptr, {}, nullptr, ERROR_INVALID_PARAMETER},
  };
  const std::string child = ChildProgram();
  for (Case& c : cases) {
    const char* program = c.program;
    if (!program && c.commandLine.empty() && c.folder) program = child.c_str();
    PROCESS_INFORMATION info{reinterpret_cast<HANDLE>(1), nullptr, 77, 0};
    SetLastError(0);
    EXPECT_FALSE(CreateProcessA(program, c.commandLine, nullptr, nullptr, FALSE, 0, nullptr, c.folder, nullptr,
                                &info))
        << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    EXPECT_EQ(info.dwProcessId, 77u) << c.what << ": nothing is stored on failure";
  }
  // An environment of its own is not offered.
  char environment[] = "A=1\0";
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(CreateProcessA(child.c_str(), {"child"}, nullptr, nullptr, FALSE, 0, environment, nullptr, nullptr,
                              &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ProcessTest, ProgramFoundThroughPathWhenNoFolderIsNamed) {
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessA(nullptr, {"true"}, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(info.hProcess), 0u);
  CloseHandle(info.hProcess);
}

TEST_F(ProcessTest, OpenProcessTellsWhetherAProcessRuns) {
  // This process runs; its end cannot be learnt by another.
  HANDLE self = OpenProcess(SYNCHRONIZE, FALSE, GetCurrentProcessId());
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  EXPECT_EQ(WaitForSingleObject(self, 0), WAIT_TIMEOUT);
  EXPECT_EQ(ExitCodeOf(self), STILL_ACTIVE);
  EXPECT_FALSE(TerminateProcess(self, 0)) << "only children can be ended";
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(self);

  // A running child opened by its id is the child itself.
  Started s = Start({"child", "sleep"});
  ASSERT_TRUE(s.ok);
  HANDLE again = OpenProcess(PROCESS_TERMINATE, FALSE, s.info.dwProcessId);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(TerminateProcess(again, 3));
  EXPECT_EQ(WaitForSingleObject(s.info.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(again), 3u);
  CloseHandle(again);
  CloseHandle(s.info.hProcess);

  // Once it is gone its id names nothing.
  ASSERT_TRUE(Vanishes(s.info.dwProcessId));
  EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, s.info.dwProcessId), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A process that has ended runs no more, though its parent has not
// collected its end yet (a zombie: killed, never waited for): its id opens
// nothing, and a handle opened while it ran sees the end.
TEST_F(ProcessTest, AnEndedProcessItsParentHasNotCollectedDoesNotRun) {
  testsupport::Zombie ended;
  ASSERT_GT(ended.pid(), 0);
  ASSERT_EQ(ended.State(), 'Z');
  testsupport::Zombie live(true);
  ASSERT_GT(live.pid(), 0);
  struct Case {
    const char* what;
    long pid;
    bool runs;
  } cases[] = {
      {"this process", static_cast<long>(getpid()), true},
      {"the parent", static_cast<long>(getppid()), true},
      {"a child that waits", live.pid(), true},
      {"a child killed and not collected", ended.pid(), false},
      {"an id nobody has", 0x7FFFFFF0, false},
      {"id 0", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProcessIdRuns(c.pid), c.runs);
    EXPECT_EQ(ProcessRuns(static_cast<DWORD>(c.pid)), c.runs);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(c.pid));
    EXPECT_EQ(process != nullptr, c.runs);
    if (process) CloseHandle(process);
  }

  HANDLE opened = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(live.pid()));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_TIMEOUT);
  EXPECT_EQ(ExitCodeOf(opened), STILL_ACTIVE);
  live.End();
  ASSERT_EQ(live.State(), 'Z');
  EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(opened, &code)) << "the end of another's process is not known";
  CloseHandle(opened);
}

TEST_F(ProcessTest, HandlesOfOtherKindsAreRefused) {
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(0x7777), 0));
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x7777), 0), WAIT_FAILED);
  // A thread handle is no process.
  HANDLE thread = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_FALSE(GetExitCodeProcess(thread, &code));
  EXPECT_FALSE(TerminateProcess(thread, 0));
  CloseHandle(thread);
}

}  // namespace

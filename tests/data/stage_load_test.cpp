// Loading stage files on the editor's loader thread, the recovery of stage
// files cut off by an interrupted save, and the game's broken-file check.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/log.h"
#include "data/program.h"
#include "data/stage_load.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/fs/files.h"
#include "platform/host/host.h"
#include "platform/thread/clock.h"
#include "platform/thread/threads.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"
#include "tests/data/stage_test_util.h"

using stagetest::Boxes;
using stagetest::ByteVec;
using stagetest::StageFile;
using testsupport::HostFileExists;
using testsupport::ReadHostFile;
using testsupport::WriteHostFile;

namespace {

constexpr const char* kStage = "data\\stg4\\s.stg4_981";
constexpr const char* kStageHost = "data/stg4/s.stg4_981";
constexpr const char* kCopyHost = "data/work/s.stg4_981";
constexpr const char* kBrokenHost = "data/stg4/s_stg4_981.broken";

// Messages the test window received (test thread only).
std::vector<UINT> g_received;

// The test window plays the editor's application window: its destruction
// ends the loader and posts WM_QUIT.
LRESULT AppWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_received.push_back(m);
  if (m == WM_DESTROY) {
    g_thStageLoad.Exit();
    PostQuitMessage(0);
    return 0;
  }
  if (m == WM_USER + 9) {
    // Answers whether posted messages still wait in this thread's queue.
    MSG waiting;
    return PeekMessageA(&waiting, nullptr, WM_USER + 7, WM_USER + 8, PM_NOREMOVE) ? 1 : 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// A stage file named `name`.
ByteVec StageBytes(const char* name, DWORD version = 981) {
  StageFile f;
  f.name = name;
  f.version = version;
  return f.Build();
}

// A stage file cut off while being written.
ByteVec BrokenBytes(const char* name) {
  ByteVec b = StageBytes(name);
  b.resize(b.size() - 1500);
  return b;
}

// Waits on the loader thread until a WM_QUIT reaches it (from cThread::Exit)
// or `done` says so (giving up after some ten seconds).
void WaitForQuitOnLoader(const std::function<bool()>& done) {
  MSG msg{};
  for (int i = 0; i < 10000; ++i) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT) return;
    if (done && done()) return;
    Sleep(1);
  }
}

class StageLoadTest : public stagetest::StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    SetProgramKind(ProgramKind::Editor);
    g_Stage.m_strName = "before";
    g_received.clear();
  }
  void TearDown() override {
    SetStageLoaderHook(nullptr);
    SetStageFileMoveHook(nullptr);
    SetProgramWindow(nullptr);
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    if (host_) InstallHost(nullptr);
    SetErrorLog(0, "");
    SetProgramKind(ProgramKind::Editor);
    StageFixture::TearDown();
  }

  // A window standing for the editor's application window.
  void MakeAppWindow() {
    InstallHost(std::make_unique<HeadlessBackend>());
    host_ = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &AppWindowProc;
    wc.lpszClassName = "StageLoadTestWindow";
    RegisterClassA(&wc);
    window_ = CreateWindowA("StageLoadTestWindow", "Mirelune", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(window_, nullptr);
    g_received.clear();
  }

  std::string ErrorLogText() {
    ByteVec b = ReadHostFile(dir_.path() + "/EC_Editor.txt");
    return std::string(b.begin(), b.end());
  }

  testsupport::ScopedTempDir dir_;
  HWND window_ = nullptr;
  bool host_ = false;
};

// ---- the threaded load ------------------------------------------------------------------------

TEST_F(StageLoadTest, LoadsOnTheLoaderThread) {
  WriteHostFile(kStageHost, StageBytes("読み込み"));
  EXPECT_EQ(LoadStageThreaded(kStage), 1);
  EXPECT_EQ(g_Stage.m_strName, "読み込み");
  EXPECT_EQ(g_Stage.m_strLoadPath, kStage);
  EXPECT_EQ(g_Stage.m_bLoadOk, 1);
  EXPECT_EQ(g_thStageLoad.m_hThread, nullptr);
  EXPECT_TRUE(Boxes().empty());
}

// Messages posted while the loader runs are taken off the queue and dropped,
// not dispatched; messages sent from other threads are still served.
TEST_F(StageLoadTest, WaitingMessagesAreDroppedWhileTheLoaderRuns) {
  MakeAppWindow();
  WriteHostFile(kStageHost, StageBytes("x"));
  HWND window = window_;
  SetStageLoaderHook([window] {
    // The loader keeps asking the waiting thread until its posted messages
    // are gone: every look at the queue while the loader runs drops one,
    // however the two threads are timed.
    for (int i = 0; i < 1000 && SendMessageA(window, WM_USER + 9, 0, 0) != 0; ++i) {
    }
  });
  PostMessageA(window_, WM_USER + 7, 0, 0);
  PostMessageA(window_, WM_USER + 8, 0, 0);
  EXPECT_EQ(LoadStageThreaded(kStage), 1);
  int served = 0;
  for (UINT m : g_received) {
    EXPECT_NE(m, WM_USER + 7u);
    EXPECT_NE(m, WM_USER + 8u);
    served += m == WM_USER + 9u ? 1 : 0;
  }
  EXPECT_GE(served, 1);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(StageLoadTest, AMissingFileFailsWithTheLoadMessage) {
  EXPECT_EQ(LoadStageThreaded("data\\stg4\\none.stg4_981"), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "ステージファイル data\\stg4\\none.stg4_981 の読み込みに失敗しました！");
  EXPECT_EQ(Boxes()[0].caption, "エラー");
  EXPECT_EQ(g_Stage.m_bLoadOk, 0);
}

// An intact trailer over damaged cells: the load fails cleanly.
TEST_F(StageLoadTest, ADamagedStageFailsWithTheLoadMessage) {
  StageFile f;
  f.cells[0] = {{479 + 32, stagetest::EntryBytes(stagetest::MakeBlock(2))}};
  WriteHostFile(kStageHost, f.Build());
  EXPECT_EQ(LoadStageThreaded(kStage), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("の読み込みに失敗しました！"), std::string::npos);
  EXPECT_TRUE(NoCloseRequested());
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(StageLoadTest, AQuitEndsTheWaitAndTheLoader) {
  MakeAppWindow();
  SetErrorLog(1, "EC_Editor.txt");
  WriteHostFile(kStageHost, StageBytes("x"));
  SetStageLoaderHook([] { WaitForQuitOnLoader(nullptr); });
  PostMessageA(window_, WM_USER + 3, 0, 0);
  PostQuitMessage(0);
  EXPECT_EQ(LoadStageThreaded(kStage), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(g_thStageLoad.m_hThread, nullptr);
  EXPECT_NE(ErrorLogText().find("msg.message == WM_QUIT"), std::string::npos);
  for (UINT m : g_received) EXPECT_NE(m, WM_USER + 3u);
}

// A bad index met on the loader thread still closes the editor: the window's
// destruction is served while the UI thread waits, and it ends the load.
TEST_F(StageLoadTest, AFatalErrorOnTheLoaderClosesTheEditor) {
  MakeAppWindow();
  SetProgramWindow(window_);
  WriteHostFile(kStageHost, StageBytes("x"));
  HWND window = window_;
  SetStageLoaderHook([window] {
    cVector<int> v;
    v.At(3);
    WaitForQuitOnLoader([window] { return !IsWindow(window); });
  });
  EXPECT_EQ(LoadStageThreaded(kStage), 0);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_EQ(g_thStageLoad.m_hThread, nullptr);
  // Nothing may be saved any more.
  EXPECT_EQ(g_Stage.Save("data\\stg4\\t.stg4_981"), 0);
  EXPECT_FALSE(HostFileExists(dir_.path() + "/data/stg4/t.stg4_981"));
}

// ---- recovery -------------------------------------------------------------------------------

TEST_F(StageLoadTest, ABrokenFileIsRestoredFromWorkAndKeptAside) {
  const ByteVec broken = BrokenBytes("壊れた");
  const ByteVec copy = StageBytes("前回");
  WriteHostFile(kStageHost, broken);
  WriteHostFile(kCopyHost, copy);
  EXPECT_EQ(LoadStageThreaded(kStage), 1);
  EXPECT_EQ(ReadHostFile(kStageHost), copy);
  EXPECT_FALSE(HostFileExists(kCopyHost));
  EXPECT_EQ(ReadHostFile(kBrokenHost), broken);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "破損ファイル data\\stg4\\s.stg4_981 を復旧しました！\n※ただし、前回の更新内容が保存されていない可能性があります…");
  EXPECT_EQ(Boxes()[0].caption, "ファイルの復旧");
  EXPECT_EQ(Boxes()[0].type, static_cast<UINT>(MB_OK));
  EXPECT_EQ(g_Stage.m_strName, "前回");
}

// A stage file that is gone while data\work\ holds a whole copy of it is
// restored from that copy, and the user is told; a broken copy or none
// restores nothing and the load reports the missing file.
TEST_F(StageLoadTest, AMissingFileIsRestoredFromAWholeCopy) {
  struct {
    const char* what;
    ByteVec copy;  // empty: none
    bool restored;
  } cases[] = {
      {"a whole copy", StageBytes("前回"), true},
      {"a broken copy", BrokenBytes("前回"), false},
      {"a copy too short to be a stage file", ByteVec{1, 2}, false},
      {"no copy", {}, false},
  };
  std::filesystem::create_directories(dir_.path() + "/data/stg4");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Boxes().clear();
    g_Stage.m_strName = "before";
    std::remove((dir_.path() + "/" + kStageHost).c_str());
    std::remove((dir_.path() + "/" + kCopyHost).c_str());
    if (!c.copy.empty()) WriteHostFile(kCopyHost, c.copy);
    EXPECT_EQ(LoadStageThreaded(kStage), c.restored ? 1 : 0);
    ASSERT_EQ(Boxes().size(), 1u);
    if (c.restored) {
      EXPECT_EQ(ReadHostFile(kStageHost), c.copy);
      EXPECT_FALSE(HostFileExists(kCopyHost));
      EXPECT_EQ(Boxes()[0].text,
                "ステージファイル data\\stg4\\s.stg4_981 が見つからないため、data\\work\\s.stg4_981 "
                "から復旧しました！\n※ただし、前回の更新内容が保存されていない可能性があります…");
      EXPECT_EQ(Boxes()[0].caption, "ファイルの復旧");
      EXPECT_EQ(g_Stage.m_strName, "前回");
    } else {
      EXPECT_FALSE(HostFileExists(kStageHost));
      EXPECT_EQ(HostFileExists(kCopyHost), !c.copy.empty());
      EXPECT_EQ(Boxes()[0].text, "ステージファイル data\\stg4\\s.stg4_981 の読み込みに失敗しました！");
    }
  }
}

// Before a save over the stage file, data\work\ receives a second name of it
// (in place of an older copy): once the save replaces the file, the copy
// still holds the stage as it was.
TEST_F(StageLoadTest, TheWorkCopyKeepsTheFileAsItWasBeforeTheSave) {
  const ByteVec before = StageBytes("保存前");
  WriteHostFile(kStageHost, before);
  WriteHostFile(kCopyHost, StageBytes("older copy"));
  EXPECT_EQ(StageWorkCopyPath(kStage), "data\\work\\s.stg4_981");
  ASSERT_EQ(KeepStageWorkCopy(kStage), 1);
  EXPECT_EQ(ReadHostFile(kCopyHost), before);
  g_Stage.m_strName = "保存後";
  ASSERT_EQ(g_Stage.Save(kStage), 1);
  EXPECT_EQ(ReadHostFile(kCopyHost), before);
  EXPECT_NE(ReadHostFile(kStageHost), before);
  // Without a file there is nothing to keep.
  EXPECT_EQ(KeepStageWorkCopy("data\\stg4\\none.stg4_981"), 0);
}

// Where data\work\ lies on another file system no second name can be made:
// the copy is written whole instead.
TEST_F(StageLoadTest, TheWorkCopyIsACopyAcrossFileSystems) {
  struct stat here {}, there {};
  if (stat(dir_.path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  const std::string shared = "/dev/shm/mirelune-work-" + std::to_string(getpid());
  std::filesystem::create_directories(shared);
  std::filesystem::remove_all(dir_.path() + "/data/work");
  std::filesystem::create_directories(dir_.path() + "/data");
  std::filesystem::create_directory_symlink(shared, dir_.path() + "/data/work");
  const ByteVec before = StageBytes("保存前");
  WriteHostFile(kStageHost, before);
  EXPECT_EQ(KeepStageWorkCopy(kStage), 1);
  EXPECT_EQ(ReadHostFile(shared + "/s.stg4_981"), before);
  std::filesystem::remove_all(shared);
}

// At a start the copies beside whole stage files go; those of missing or
// broken files stay to restore them.
TEST_F(StageLoadTest, SpareWorkCopiesGoAndNeededOnesStay) {
  struct {
    const char* name;
    ByteVec stage;  // empty: missing
    bool copyStays;
  } cases[] = {
      {"whole.stg4_981", StageBytes("whole"), false},
      {"broken.stg4_981", BrokenBytes("broken"), true},
      {"missing.stg4_981", {}, true},
  };
  for (const auto& c : cases) {
    if (!c.stage.empty()) WriteHostFile(std::string("data/stg4/") + c.name, c.stage);
    WriteHostFile(std::string("data/work/") + c.name, StageBytes("copy"));
  }
  EXPECT_EQ(RemoveSpareStageWorkCopies(), 1);
  for (const auto& c : cases)
    EXPECT_EQ(HostFileExists(std::string("data/work/") + c.name), c.copyStays) << c.name;
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StageLoadTest, OnlyFilesFromVersion174OnAreChecked) {
  struct {
    DWORD version;
    bool recovered;
  } cases[] = {{173, false}, {174, true}, {981, true}};
  for (const auto& c : cases) {
    Boxes().clear();
    ByteVec bytes = StageBytes("stored", c.version);
    bytes[bytes.size() - 1] ^= 0x55;  // the last bytes are anything
    WriteHostFile(kStageHost, bytes);
    WriteHostFile(kCopyHost, StageBytes("copy", c.version));
    EXPECT_EQ(RecoverStageFile(kStage), 1) << c.version;
    EXPECT_EQ(Boxes().size(), c.recovered ? 1u : 0u) << c.version;
    EXPECT_EQ(ReadHostFile(kStageHost) == bytes, !c.recovered) << c.version;
    std::remove((dir_.path() + "/" + kBrokenHost).c_str());
  }
  // A version-173 file loads whatever its last four bytes hold.
  ByteVec old = StageBytes("old", 173);
  old[old.size() - 2] ^= 0x11;
  WriteHostFile(kStageHost, old);
  EXPECT_EQ(LoadStageThreaded(kStage), 1);
  EXPECT_EQ(g_Stage.m_strName, "old");
}

TEST_F(StageLoadTest, WithoutACopyNothingIsRestoredOrLoaded) {
  const ByteVec broken = BrokenBytes("壊れた");
  WriteHostFile(kStageHost, broken);
  EXPECT_EQ(LoadStageThreaded(kStage), 0);
  EXPECT_EQ(ReadHostFile(kStageHost), broken);
  EXPECT_FALSE(HostFileExists(kBrokenHost));
  EXPECT_EQ(g_Stage.m_strName, "before");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("ステージファイル data\\stg4\\s.stg4_981 が破損しています！"), std::string::npos);
  EXPECT_NE(Boxes()[0].text.find("data\\work\\s.stg4_981"), std::string::npos);
}

// Moves that fail leave the files as they were, tell the user, and the stage
// is not loaded.
TEST_F(StageLoadTest, FailedMovesAreReportedAndChangeNothing) {
  struct {
    int failingMove;  // 1: moving the broken file aside, 2: moving the copy in
    const char* text;
  } cases[] = {{1, "破損ファイルの削除に失敗しました！"},
               {2, "破損ファイル data\\stg4\\s.stg4_981 の復旧に失敗しました！"}};
  for (const auto& c : cases) {
    Boxes().clear();
    const ByteVec broken = BrokenBytes("壊れた");
    const ByteVec copy = StageBytes("前回");
    WriteHostFile(kStageHost, broken);
    WriteHostFile(kCopyHost, copy);
    int moves = 0;
    SetStageFileMoveHook([&](const char* from, const char* to) -> BOOL {
      if (++moves == c.failingMove) return FALSE;
      return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED);
    });
    EXPECT_EQ(LoadStageThreaded(kStage), 0) << c.failingMove;
    EXPECT_EQ(ReadHostFile(kStageHost), broken);
    EXPECT_EQ(ReadHostFile(kCopyHost), copy);
    EXPECT_FALSE(HostFileExists(kBrokenHost));
    EXPECT_EQ(g_Stage.m_strName, "before");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.text);
  }
}

TEST_F(StageLoadTest, BrokenCopiesAreNumberedAndNeverLookLikeStageFiles) {
  EXPECT_EQ(BrokenStageFileName(kStage), "data\\stg4\\s_stg4_981.broken");
  WriteHostFile(kBrokenHost, {1});
  EXPECT_EQ(BrokenStageFileName(kStage), "data\\stg4\\s_stg4_981_2.broken");
  // Only the file name's extension dot changes.
  EXPECT_EQ(BrokenStageFileName("a.b\\stage"), "a.b\\stage.broken");

  // A second broken save keeps the first broken copy.
  WriteHostFile(kStageHost, BrokenBytes("二度目"));
  WriteHostFile(kCopyHost, StageBytes("copy"));
  EXPECT_EQ(RecoverStageFile(kStage), 1);
  EXPECT_EQ(ReadHostFile(kBrokenHost), ByteVec{1});
  EXPECT_EQ(ReadHostFile("data/stg4/s_stg4_981_2.broken"), BrokenBytes("二度目"));
}

// ---- the game's check ---------------------------------------------------------------------

TEST_F(StageLoadTest, TheGameRefusesABrokenFileAndLeavesTheRestToItsCaller) {
  SetProgramKind(ProgramKind::Game);
  WriteHostFile(kStageHost, StageBytes("ok"));
  EXPECT_EQ(CheckStageFile(kStage), 1);
  EXPECT_EQ(CheckStageFile("data\\stg4\\none.stg4_981"), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(NoCloseRequested());

  const ByteVec broken = BrokenBytes("壊れた");
  WriteHostFile(kStageHost, broken);
  WriteHostFile(kCopyHost, StageBytes("copy"));
  EXPECT_EQ(CheckStageFile(kStage), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "ステージファイル data\\stg4\\s.stg4_981 が破損しています！");
  // A list the stage was chosen from stays open: the game is not stopped.
  EXPECT_FALSE(g_bErrorStop);
  EXPECT_TRUE(NoCloseRequested());
  // Nothing is restored.
  EXPECT_EQ(ReadHostFile(kStageHost), broken);
  EXPECT_TRUE(HostFileExists(kCopyHost));
}

}  // namespace

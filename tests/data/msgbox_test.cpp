// Message boxes, error reports and the close requests of both programs.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "data/containers.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/program.h"
#include "data/record.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/win/messaging.h"
#include "platform/win/window.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<UINT> g_seen;  // messages of the test window, UI thread only
// Records each message and swallows WM_CLOSE, so the window stays alive. That lets a test tell a
// posted close from destruction. All other messages go to DefWindowProcA.
LRESULT TestProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_seen.push_back(m);
  if (m == WM_CLOSE) return 0;  // the shells decide; here it is only noted
  return DefWindowProcA(h, m, w, l);
}

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHost(std::make_unique<HeadlessBackend>());
    // The headless backend records boxes and beeps instead of showing them, and answers from a
    // script. host_ is kept to query it.
    host_ = GetHeadlessBackend();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &TestProc;
    wc.lpszClassName = "MsgBoxTestWindow";
    RegisterClassA(&wc);
    window_ = CreateWindowA("MsgBoxTestWindow", "Mirelune", 0, 0, 0, 1, 1, nullptr, nullptr,
                            nullptr, nullptr);
    g_seen.clear();
    g_bErrorStop = false;
  }
  // Undoes the program window, kind and log settings, destroys the window if a test has not, and
  // drains the queue without dispatching. It removes the host last, so nothing posted during a
  // test reaches the next one.
  void TearDown() override {
    SetProgramWindow(nullptr);
    SetProgramKind(ProgramKind::Editor);
    SetErrorLog(0, "");
    if (IsWindow(window_)) DestroyWindow(window_);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_bErrorStop = false;
    InstallHost(nullptr);
  }
  // Dispatches what is waiting in the thread's queue.
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // The close request is posted, not sent. WM_CLOSE reaches TestProc only once the queue is
  // dispatched, so this function pumps before searching g_seen.
  bool ClosePosted() {
    Pump();
    for (UINT m : g_seen)
      if (m == WM_CLOSE) return true;
    return false;
  }

  testsupport::ScopedTempDir dir_;
  HeadlessBackend* host_ = nullptr;
  HWND window_ = nullptr;
};

// ErrorBoxF takes its owner from the window made active just before the call, shows an MB_OK box,
// and returns the backend's default answer.
TEST_F(MessageBoxes, ErrorBoxFShowsTheTextUnderErrorOwnedByTheActiveWindow) {
  SetActiveWindow(window_);
  EXPECT_EQ(ErrorBoxF("%s の読み込みに失敗！", "bmp\\a.bmp"), IDOK);
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "bmp\\a.bmp の読み込みに失敗！");
  EXPECT_EQ(boxes[0].caption, "エラー");
  EXPECT_EQ(boxes[0].type, MB_OK);
  EXPECT_EQ(boxes[0].owner, window_);
}

TEST_F(MessageBoxes, ErrorBoxOwnedFUsesItsOwner) {
  EXPECT_EQ(ErrorBoxOwnedF(window_, "%d", 12), IDOK);
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, window_);
  EXPECT_EQ(boxes[0].text, "12");
}

// With no script, the backend answers each box with the first button of its type. Scripted answers
// are used in order, after which the default applies again.
TEST_F(MessageBoxes, AnswersComeFromTheScriptOrTheFirstButton) {
  struct Case {
    UINT type;
    int expected;
  } defaults[] = {
      {MB_OK, IDOK},           {MB_OKCANCEL, IDOK},      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNOCANCEL, IDYES}, {MB_RETRYCANCEL, IDRETRY}, {MB_ABORTRETRYIGNORE, IDABORT},
  };
  for (const Case& c : defaults) EXPECT_EQ(MesBox(nullptr, "q", "c", c.type), c.expected);
  host_->ScriptAnswer(IDNO);
  host_->ScriptAnswer(IDCANCEL);
  EXPECT_EQ(MesBoxActive("終了しますか？\n", "終了確認", MB_YESNO), IDNO);
  EXPECT_EQ(MesBoxActive("?", "c", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(MesBoxActive("?", "c", MB_YESNO), IDYES);  // the script is used up
}

TEST_F(MessageBoxes, DebugBoxesOnlyWhileTheErrorLogIsOn) {
  EXPECT_EQ(DebugErrorBoxF("%s", "削除失敗！"), 0);
  EXPECT_TRUE(host_->Boxes().empty());
  SetErrorLog(1, "EC_Editor.txt");
  EXPECT_EQ(DebugErrorBoxF("%s", "削除失敗！"), IDOK);
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "削除失敗！");
  EXPECT_EQ(boxes[0].caption, "エラー");
}

// The text is limited in length. Two-byte "あ" does not fit whole after 1022 single bytes, so the
// box ends after the 'a's rather than in half a character, and "い" is dropped too.
TEST_F(MessageBoxes, LongTextsAreCutWithoutSplittingACharacter) {
  const std::string head(1022, 'a');
  ErrorBoxF("%sあい", head.c_str());
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, head);  // "あ" would need bytes 1023 and 1024
}

// Counts calls to FakeDDMesBox, which answers 1 every time.
int g_ddBoxes = 0;
int FakeDDMesBox(const char*, const char*, UINT) {
  ++g_ddBoxes;
  return 1;
}

// While the hook is set, MesBoxActive goes through it and the backend records no box. Once the
// hook is cleared, the backend answers again with IDYES, the first button of MB_YESNO.
TEST_F(MessageBoxes, TheDrawingLayersBoxTakesOverWhileSet) {
  g_ddBoxes = 0;
  SetDDMesBoxHook(&FakeDDMesBox);
  EXPECT_EQ(MesBoxActive("t", "c", MB_YESNO), 1);  // shown; the answer is not returned
  SetDDMesBoxHook(nullptr);
  EXPECT_EQ(g_ddBoxes, 1);
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(MesBoxActive("t", "c", MB_YESNO), IDYES);
}

// Running out of memory shows one box, sets g_bErrorStop and posts a close without destroying the
// window. After that, CreateRecordFile returns null.
TEST_F(MessageBoxes, OutOfMemoryStopsSavingAndAsksTheWindowToClose) {
  SetProgramWindow(window_);
  ReportOutOfMemory();
  auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "メモリが不足しています！");
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_TRUE(ClosePosted());
  EXPECT_TRUE(IsWindow(window_));  // the window's own closing path decides
  EXPECT_EQ(CreateRecordFile("x.dat"), nullptr);  // nothing is written any more
}

// With the error log off, no box is shown. Instead there is exactly one MB_OK beep, and the stop
// flag and the posted close still follow.
TEST_F(MessageBoxes, NoResourcesBeepsAndIsSilentWhileTheLogIsOff) {
  SetProgramWindow(window_);
  ReportNoResources();
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(host_->Beeps(), (std::vector<UINT>{MB_OK}));
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_TRUE(ClosePosted());
}

// The game posts WM_CLOSE for both reasons, and the editor posts it for registry access. For
// checked access, the editor destroys its window at once. That case comes last, because later
// cases would find no window.
TEST_F(MessageBoxes, CloseRequestsFollowTheProgramKind) {
  SetProgramWindow(window_);
  struct Case {
    ProgramKind kind;
    CloseReason reason;
    bool destroyed;
  } cases[] = {
      {ProgramKind::Game, CloseReason::CheckedAccess, false},
      {ProgramKind::Game, CloseReason::Fatal, false},
      {ProgramKind::Editor, CloseReason::RegistryAccess, false},
      {ProgramKind::Editor, CloseReason::CheckedAccess, true},
  };
  for (const Case& c : cases) {
    // g_seen is cleared for each case, so a WM_CLOSE noted in an earlier case does not count.
    g_seen.clear();
    SetProgramKind(c.kind);
    RequestProgramClose(c.reason);
    const bool posted = ClosePosted();
    EXPECT_EQ(!IsWindow(window_), c.destroyed);
    EXPECT_EQ(posted, !c.destroyed);
  }
}

// A bad index on a worker thread (the editor's stage loader) destroys the
// editor's window on the window's own thread.
TEST_F(MessageBoxes, EditorWindowIsDestroyedOnItsOwnThread) {
  SetProgramKind(ProgramKind::Editor);
  SetProgramWindow(window_);
  // At(5) on a one-element vector is the bad index. The thread still ends and join returns.
  std::thread loader([] {
    cVector<int> v;
    v.push_back(1);
    v.At(5);
  });
  loader.join();
  // Right after the join the window still exists. Its destruction waits in the UI thread's queue
  // until Pump dispatches it, and WM_NCDESTROY is then the last message seen.
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_TRUE(g_bErrorStop);
  Pump();
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(g_seen.back(), WM_NCDESTROY);
}

TEST_F(MessageBoxes, FatalErrorPostsCloseToTheGivenWindow) {
  SetProgramKind(ProgramKind::Game);
  SetProgramWindow(window_);
  // With the game kind set, FatalErrorF sets the stop flag and posts a close to the given window.
  FatalErrorF(window_, "%s", "thrown");
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_TRUE(ClosePosted());
}

}  // namespace

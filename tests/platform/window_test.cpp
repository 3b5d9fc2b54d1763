// Window classes, creation and destruction, window data and lookups.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/errors.h"
#include "tests/platform/window_fixture.h"

using wintest::MakeWindow;
using wintest::Recorder;

namespace {

class Windows : public ::testing::Test {
 protected:
  void SetUp() override { Recorder::Get().Clear(); }
  void TearDown() override { Recorder::Get().Clear(); }
};

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// The three spellings differ only in case, so the second registration is refused and the create,
// unregister and find calls below all reach the first class.
TEST_F(Windows, ClassNamesAreUniqueWithoutRegardToCase) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &PlainProc;
  wc.lpszClassName = "Mirelune_Editor_Test";
  ASSERT_NE(RegisterClassA(&wc), 0);
  wc.lpszClassName = "MIRELUNE_EDITOR_TEST";
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // The class is named in lower case here yet still resolves to the registered class.
  HWND w = CreateWindowA("mirelune_editor_test", "Mirelune", 0, 9999, 9999, 1, 1, nullptr,
                         nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // Refused while a window of the class is alive; the same call succeeds once that window is
  // destroyed, after which the class can no longer be used for creation.
  EXPECT_FALSE(UnregisterClassA("Mirelune_Editor_Test", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  EXPECT_EQ(FindWindowA("MIRELUNE_editor_test", "Mirelune"), w);
  EXPECT_EQ(FindWindowA(nullptr, "Mirelune"), w);
  // With both a class and a title given, both must match.
  EXPECT_EQ(FindWindowA("Mirelune_Editor_Test", "other"), nullptr);
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA("Mirelune_Editor_Test", nullptr));
  EXPECT_EQ(CreateWindowA("Mirelune_Editor_Test", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                          nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(Windows, CreationSendsNcCreateThenCreateWithTheParameters) {
  // Static so the handler, a lambda with no captures, can write it without capturing anything.
  static std::atomic<void*> seenParam{nullptr};
  Recorder::Get().On(WM_CREATE, [](HWND, WPARAM, LPARAM l) -> LRESULT {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(l);
    seenParam = cs->lpCreateParams;
    EXPECT_STREQ(cs->lpszName, "ゲーム");
    EXPECT_EQ(cs->cx, 640);
    EXPECT_EQ(cs->cy, 480);
    return 0;
  });
  int marker = 0;
  wintest::RegisterTestClass();
  // The address of marker travels as the creation parameter and must come back in lpCreateParams
  // during WM_CREATE.
  HWND w = CreateWindowExA(0, wintest::kClass, "ゲーム", WS_OVERLAPPEDWINDOW, 10, 20, 640, 480,
                           nullptr, nullptr, nullptr, &marker);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(seenParam.load(), &marker);
  // A top-level window is asked for its limits first, and hears its size and
  // place once it exists.
  EXPECT_EQ(Recorder::Get().MessagesOf(w),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  // Exactly the requested style: creation adds no bits such as WS_VISIBLE to it.
  EXPECT_EQ(GetWindowLongPtrA(w, GWL_STYLE), static_cast<LONG>(WS_OVERLAPPEDWINDOW));
  DestroyWindow(w);
}

// Each case refuses creation at one step. FALSE from WM_NCCREATE skips WM_CREATE and WM_DESTROY
// and goes straight to WM_NCDESTROY; -1 from WM_CREATE still gets WM_DESTROY before WM_NCDESTROY.
// Either way no handle comes back.
TEST_F(Windows, RefusedCreationGivesNoWindow) {
  struct Case {
    UINT refusedAt;
    LRESULT answer;
    std::vector<UINT> expected;
  } cases[] = {
      {WM_NCCREATE, FALSE, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCDESTROY}},
      {WM_CREATE, -1, {WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (const Case& c : cases) {
    Recorder::Get().Clear();
    const LRESULT answer = c.answer;
    Recorder::Get().On(c.refusedAt, [answer](HWND, WPARAM, LPARAM) { return answer; });
    EXPECT_EQ(MakeWindow(), nullptr);
    std::vector<UINT> got;
    // The whole log is read rather than one window's messages, because the refused creation
    // returns no handle to filter by.
    for (const auto& s : Recorder::Get().All()) got.push_back(s.message);
    EXPECT_EQ(got, c.expected);
  }
}

// The parent hears WM_DESTROY before its child, but its WM_NCDESTROY comes last, after the child
// has had both.
TEST_F(Windows, DestroyGoesToTheWindowThenItsChildren) {
  HWND parent = MakeWindow("parent");
  HWND child = MakeWindow("child", parent);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), parent);
  Recorder::Get().Clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> got;
  for (const auto& s : Recorder::Get().All()) got.emplace_back(s.hwnd, s.message);
  EXPECT_EQ(got, (std::vector<std::pair<HWND, UINT>>{{parent, WM_DESTROY},
                                                     {child, WM_DESTROY},
                                                     {child, WM_NCDESTROY},
                                                     {parent, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(DestroyWindow(parent));
}

// A destroy from a thread other than the creator fails with ERROR_ACCESS_DENIED and leaves the
// window alive; the owner lookup returns the creating thread's id, and 0 once the window is gone.
TEST_F(Windows, OnlyTheOwningThreadDestroysAWindow) {
  HWND w = MakeWindow();
  std::thread other([w] {
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  });
  other.join();
  EXPECT_TRUE(IsWindow(w));
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(w, &pid), GetCurrentThreadId());
  EXPECT_NE(pid, 0u);
  DestroyWindow(w);
  EXPECT_EQ(GetWindowThreadProcessId(w, nullptr), 0u);
}

// With default handling, both WM_CLOSE and the SC_CLOSE system command destroy the window before
// SendMessageA returns.
TEST_F(Windows, CloseByDefaultDestroys) {
  HWND w = MakeWindow();
  SendMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
  HWND v = MakeWindow();
  SendMessageA(v, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(v));
}

// Answers WM_USER + 1 itself with 77 and hands everything else to the procedure kept in
// GWLP_USERDATA, so that slot must hold the replaced procedure before any other message arrives.
LRESULT Subclass(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) return 77;
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_USERDATA));
  return CallWindowProcA(original, h, m, w, l);
}

TEST_F(Windows, WindowDataAndSubclassing) {
  HWND w = MakeWindow();
  // SetWindowLongPtrA returns the value it replaces, here the recording procedure of MakeWindow's
  // class.
  const LONG_PTR original = SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass));
  EXPECT_EQ(original, reinterpret_cast<LONG_PTR>(&wintest::RecordingProc));
  SetWindowLongPtrA(w, GWLP_USERDATA, original);
  EXPECT_EQ(SendMessageA(w, WM_USER + 1, 0, 0), 77);
  // Subclass does not handle this message, so it reaches the recording procedure, whose log shows
  // the wParam 5.
  SendMessageA(w, WM_USER + 2, 5, 0);  // passed on to the original procedure
  EXPECT_EQ(Recorder::Get().WParamsOf(w, WM_USER + 2), (std::vector<WPARAM>{5}));
  // Extra bytes: 16 were asked for by the class.
  EXPECT_EQ(SetWindowLongPtrA(w, 8, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(w, 8), 1234);
  // Cleared first because 0 is also a value the slot could hold: only the error code tells a
  // failed read from a stored zero.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(w, 9), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  DestroyWindow(w);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// SetActiveWindow returns the window it displaces. Another thread sees no active window, and
// destroying the active b leaves nothing active rather than activating a.
TEST_F(Windows, ActiveWindowIsPerThreadAndClearedOnDestroy) {
  EXPECT_EQ(GetActiveWindow(), nullptr);
  HWND a = MakeWindow("a");
  HWND b = MakeWindow("b");
  EXPECT_EQ(SetActiveWindow(a), nullptr);
  EXPECT_EQ(SetActiveWindow(b), a);
  std::thread other([] { EXPECT_EQ(GetActiveWindow(), nullptr); });
  other.join();
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  DestroyWindow(a);
}

TEST_F(Windows, WindowsEndWithTheirThread) {
  HWND w = nullptr;
  // w is written on the thread and read only after join, which orders the write before the read.
  std::thread t([&w] { w = MakeWindow(); });
  t.join();
  ASSERT_NE(w, nullptr);
  // The window ended with the thread that made it, so posting to its handle fails.
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
}

}  // namespace

/*
 * Sets up and drives the editor in a test. SetUp installs a headless host on a 1280 x 1024 screen
 * and copies the template and content into the temporary project folder. TearDown stops a started
 * editor, resets the global editor state and shuts the host down. Start registers the window class
 * and runs AppInit. Stop then destroys the application window, runs AppExit and drains the quit
 * message. The remaining helpers run messages through the editor's main loop, write stage files,
 * read message boxes and wait for the test-play process.
 */
#include "tests/editor/editor_fixture.h"

#include <algorithm>
#include <filesystem>

#include "data/editconfig.h"
#include "data/msgbox.h"
#include "data/record.h"
#include "data/stage.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/main_window.h"
#include "editor/core/stage_edit.h"
#include "editor/test_play.h"
#include "ui/dialog/dialog.h"
#include "platform/host/host.h"
#include "platform/process/process.h"
#include "platform/win/commctrl/propsheet.h"
#include "platform/win/host_input.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"

namespace edtest {

namespace fs = std::filesystem;

void EditorTest::SetUp() {
  auto backend = std::make_unique<HeadlessBackend>();
  // InstallHost takes ownership of the backend, so host_ is only a view that stays valid until
  // ShutdownHost in TearDown, after which it is set to null.
  host_ = backend.get();
  InstallHost(std::move(backend));
  host_->SetScreenSize(1280, 1024);
  g_bErrorStop = false;
  MakeProject();
}

void EditorTest::TearDown() {
  windriver::ClearScript();
  // Start sets started_ before AppInit runs, so a start-up that fails is still stopped here.
  if (started_) Stop();
  g_bErrorStop = false;
  g_bTestPlaying = 0;
  // These globals outlive each test; resetting them keeps one test's edits out of the next.
  EditConfig = cEditConfig();
  g_StageEdit.ClearHistory();
  g_StageEdit.Reset();
  g_Stage.SetDefault();
  ShutdownHost();
  host_ = nullptr;
}

void EditorTest::MakeProject() {
  const fs::path assets = fs::path(MIRELUNE_SOURCE_DIR) / "assets";
  // The template is copied twice, as the project's data folder and as default, while the content
  // goes straight into the project root.
  fs::copy(assets / "default", fs::path(dir_.path()) / "data", fs::copy_options::recursive);
  fs::copy(assets / "default", fs::path(dir_.path()) / "default", fs::copy_options::recursive);
  fs::copy(assets / "content", fs::path(dir_.path()), fs::copy_options::recursive);
}

bool EditorTest::Start() {
  // What the program's entry sets before start-up.
  SetScrollBarIds(1008, 1009);
  if (!RegisterEditorWindowClass()) return false;
  started_ = true;
  const bool ok = AppInit();
  windriver::Pump();
  return ok;
}

void EditorTest::Stop() {
  // A test may already have closed the window, so the handle is checked before it is destroyed.
  if (g_AppWindow.m_hWnd && IsWindow(g_AppWindow.m_hWnd)) DestroyWindow(g_AppWindow.m_hWnd);
  windriver::Pump();
  AppExit();
  // The WM_QUIT of the destroyed window goes with the loop it ended.
  MSG quit{};
  while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  UnregisterEditorWindowClass();
  started_ = false;
}

void EditorTest::WriteStage(const char* path, int width, int height, bool player) {
  cEdStage stage;
  stage.SetDefault();
  ASSERT_TRUE(stage.SetSize(width, height, 0, 0));
  if (player) {
    cEdChara hero;
    hero.m_nGraphicNo = 1;
    hero.m_nControl = 0;
    stage.m_vCharaMap[static_cast<size_t>(stage.CellIndex(1, 1))] = hero;
  }
  std::string folder = path;
  // Only the copy used to find the parent folder gets forward slashes, e.g. "a\\b.stg" becomes
  // "a/b.stg" with parent "a". Save still receives the path as given.
  std::replace(folder.begin(), folder.end(), '\\', '/');
  fs::create_directories(fs::path(folder).parent_path());
  ASSERT_TRUE(stage.Save(path)) << path;
}

std::vector<std::string> EditorTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : host_->Boxes()) texts.push_back(box.text);
  return texts;
}

void EditorTest::SavePicture(HWND window, const char* name) {
  const fs::path folder = fs::path(MIRELUNE_BINARY_DIR) / "test_output";
  fs::create_directories(folder);
  windriver::SaveWindowPng(window, ("Z:" + (folder / name).string()).c_str());
}

void EditorTest::PressSheetButton(HWND sheetWindow, WPARAM button) {
  SendMessageA(sheetWindow, PSM_PRESSBUTTON, button, 0);
  windriver::Pump();
  // Apply and page buttons leave the sheet open, so only OK and Cancel need the release loop
  // below.
  if (button != PSBTN_OK && button != PSBTN_CANCEL) return;
  MSG any{};
  any.hwnd = g_lpMainWindow ? g_lpMainWindow->m_hWnd : nullptr;
  any.message = WM_NULL;
  // The start-up calibration's sheet among them, if still there.
  for (int i = 0; i < 10 && g_WndManager.PreTranslateMessage(&any); ++i) windriver::Pump();
}

void EditorTest::PumpMainLoop() {
  MSG message{};
  // The cap of 100000 stops a loop that keeps posting messages. A WM_QUIT found here is posted
  // again so the caller's loop still sees it.
  for (int n = 0; n < 100000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++n) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    AppDispatchMessage(&message);
  }
}

void EditorTest::DesktopKey(UINT vk) {
  HWND active = GetActiveWindow();
  HostKey(active, vk, 0, false, true, false);
  PumpMainLoop();
  // The pump between press and release lets the editor handle the key-down before the key-up
  // arrives.
  HostKey(active, vk, 0, false, false, false);
  PumpMainLoop();
}

long long EditorTest::TestPlayExitCode() {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, TestPlayProcessId());
  if (!process) return -1;
  DWORD code = 1;
  const bool ended = WaitForSingleObject(process, 60000) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  CloseHandle(process);
  // The wait lasts 60000 ms. A timeout or a failed GetExitCodeProcess both give -2.
  return ended ? static_cast<long long>(code) : -2;
}

}  // namespace edtest

// The editor's start-up, main loop and exit through the headless host: the
// project and its pictures loaded, the windows made, the last stage opened
// again (or forgotten when it cannot be), the fatal paths, the default
// stage, the timed backup and the configuration written back at exit.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "data/log.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/record.h"
#include "data/stage.h"
#include "data/system.h"
#include "data/systemini.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/commands/item_commands.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/core/editor_services.h"
#include "editor/core/stage_edit.h"
#include "editor/entries/block_data.h"
#include "editor/entries/chara_data.h"
#include "editor/entries/entry_page.h"
#include "editor/entries/flow_page.h"
#include "editor/entries/item_data.h"
#include "editor/flow/cond_dialog.h"
#include "editor/flow/cond_list.h"
#include "editor/main_window.h"
#include "editor/palette/palette_window.h"
#include "editor/test_play.h"
#include "platform/fs/files.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using edtest::EditorTest;

std::string WindowText(HWND hwnd) {
  char text[512] = {0};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

cEditConfig ReadConfig() {
  cEditConfig config;
  EXPECT_TRUE(config.Load("e_data\\EditConfig.dat"));
  return config;
}

void WriteConfigNamingStage(const char* stage) {
  CreateDirectoryA("e_data", nullptr);
  cEditConfig config;
  config.m_strLastStage = stage;
  ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
}

class AppTest : public EditorTest {};

TEST_F(AppTest, StartUpLoadsTheProjectAndMakesTheWindows) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(g_bAppReady, 1);
  EXPECT_FALSE(g_bErrorStop);
  // The application window exists off the desktop; the main window shows.
  ASSERT_NE(g_AppWindow.m_hWnd, nullptr);
  EXPECT_FALSE(IsWindowVisible(g_AppWindow.m_hWnd));
  EXPECT_EQ(WindowText(g_AppWindow.m_hWnd), "Mirelune");
  ASSERT_NE(g_lpMainWindow, nullptr);
  ASSERT_NE(g_lpMainWindow->m_hWnd, nullptr);
  EXPECT_TRUE(IsWindowVisible(g_lpMainWindow->m_hWnd));
  EXPECT_EQ(WindowText(g_lpMainWindow->m_hWnd), "Mirelune");
  EXPECT_EQ(GetWindow(g_lpMainWindow->m_hWnd, GW_OWNER), g_AppWindow.m_hWnd);
  // What the windows below call upward is installed: the editor's services
  // lead to the main window, the condition lists to the condition dialog,
  // the change-flow command to the flow list.
  EXPECT_EQ(EditorServices().MainWindowHandle(), g_lpMainWindow->m_hWnd);
  EXPECT_EQ(GetConditionDialogRunner(), &RunConditionDialog);
  EXPECT_EQ(GetFlowListEditor(), &RunFlowListDialog);
  // The project's folders.
  for (const char* folder : {"e_data", "e_bmp", "user_data/rpl4", "data/stg4/old_ver", "data/work", "bmp/convert"})
    EXPECT_TRUE(fs::is_directory(Host(folder))) << folder;
  // Every picture but the two backgrounds is loaded; the composed sheets
  // are 256 x 480.
  for (int i = 0; i < kEditorBitmapCount; ++i) {
    if (i == kBmpStageBack || i == kBmpWorldBack) continue;
    EXPECT_NE(g_aEditorBitmaps[i].surface.m_hDC, nullptr) << i;
  }
  EXPECT_EQ(g_aEditorBitmaps[kBmpSheetChara].surface.m_nWidth, 256);
  EXPECT_EQ(g_aEditorBitmaps[kBmpSheetChara].surface.m_nHeight, 480);
  // No stage is open; the history fits the default stage.
  EXPECT_EQ(g_StageEdit.m_bStageOpen, 0);
  EXPECT_EQ(g_StageEdit.HistoryDepth(), g_Stage.m_nUndoLevels);
  SavePicture(g_lpMainWindow->m_hWnd, "editor_main_without_stage.png");

  Stop();
  // The configuration went back with the main window's placement and no
  // last stage.
  const cEditConfig config = ReadConfig();
  EXPECT_EQ(config.m_WindowPos[kWinMain].m_bValid, 1u);
  EXPECT_EQ(config.m_WindowPos[kWinMain].m_nWidth, 640);
  EXPECT_EQ(config.m_WindowPos[kWinMain].m_nHeight, 480);
  EXPECT_EQ(config.m_strLastStage, "");
  EXPECT_TRUE(Exists("data/GValInfo.dat"));
}

TEST_F(AppTest, TheLastStageIsOpenedAgain) {
  WriteStage("data\\stg4\\A.stg4_981", 30, 20);
  WriteConfigNamingStage("data\\stg4\\A.stg4_981");
  ASSERT_TRUE(Start());
  EXPECT_EQ(g_StageEdit.m_bStageOpen, 1);
  EXPECT_EQ(g_StageEdit.m_strFileName, "data\\stg4\\A.stg4_981");
  EXPECT_EQ(g_Stage.m_nWidth, 30);
  EXPECT_EQ(WindowText(g_lpMainWindow->m_hWnd), "Mirelune  data\\stg4\\A.stg4_981");
  EXPECT_EQ(g_StageEdit.HistoryDepth(), g_Stage.m_nUndoLevels);
  EXPECT_GT(g_StageEdit.HistoryDepth(), 0);
  Stop();
  EXPECT_EQ(ReadConfig().m_strLastStage, "data\\stg4\\A.stg4_981");
}

TEST_F(AppTest, ALastStageThatCannotBeOpenedIsReportedAndForgotten) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"cut off while written, no copy to restore it from",
       [](const std::string& path) {
         auto bytes = testsupport::ReadHostFile(path);
         bytes.resize(bytes.size() - 4);
         testsupport::WriteHostFile(path, bytes);
       }},
      {"damaged",
       [](const std::string& path) {
         testsupport::WriteHostFile(path, testsupport::Bytes().u32(981).u32(0xFFFFFFFF).u32(7));
       }},
      {"of a newer version", [](const std::string& path) {
         auto bytes = testsupport::ReadHostFile(path);
         bytes[0] = 0xE8;  // 1000
         bytes[1] = 0x03;
         testsupport::WriteHostFile(path, bytes);
       }},
      {"gone", [](const std::string& path) { fs::remove(path); }},
  };
  for (const Case& c : cases) {
    WriteStage("data\\stg4\\B.stg4_981", 20, 15);
    c.make(Host("data/stg4/B.stg4_981"));
    WriteConfigNamingStage("data\\stg4\\B.stg4_981");
    host_->ClearRecords();
    ASSERT_TRUE(Start()) << c.name;
    // Told, and the editor runs on without a stage and without the error
    // stop: what it saves is written.
    EXPECT_FALSE(BoxTexts().empty()) << c.name;
    EXPECT_FALSE(g_bErrorStop) << c.name;
    EXPECT_EQ(g_StageEdit.m_bStageOpen, 0) << c.name;
    EXPECT_EQ(g_StageEdit.m_strFileName, "") << c.name;
    EXPECT_EQ(EditConfig.m_strLastStage, "") << c.name;
    ASSERT_NE(g_lpMainWindow, nullptr) << c.name;
    EXPECT_EQ(g_Stage.m_nWidth, 32) << c.name;
    Stop();
    EXPECT_EQ(ReadConfig().m_strLastStage, "") << c.name;
    fs::remove(Host("e_data/EditConfig.dat"));
  }
}

TEST_F(AppTest, SystemIniGivesTheMusicItsMidiDeviceOrTheProjectsDefault) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    bool fromFile;
  };
  const Case cases[] = {
      {"whole file", "Midi_DirectMusic=7\t/ device\r\nExit\r\n", true},
      {"file without its Exit line", "Midi_DirectMusic=7\r\n", false},
      {"no file", nullptr, false},
  };
  for (const Case& c : cases) {
    fs::remove(Host("System.ini"));
    if (c.text) {
      const std::string text = c.text;
      testsupport::WriteHostFile(Host("System.ini"), std::vector<unsigned char>(text.begin(), text.end()));
    }
    g_SystemIni.Midi_DirectMusic = -1;
    host_->ClearRecords();
    ASSERT_TRUE(Start()) << c.name;
    const int projectDefault = static_cast<int>(g_System.m_vIniKeys[10].m_nNumber);
    ASSERT_NE(projectDefault, 7);
    EXPECT_EQ(g_SystemIni.Midi_DirectMusic, c.fromFile ? 7 : projectDefault) << c.name;
    // Nothing is asked or reported either way.
    EXPECT_TRUE(BoxTexts().empty()) << c.name;
    Stop();
  }
}

TEST_F(AppTest, AProjectThatCannotBeLoadedEndsStartUp) {
  struct Case {
    const char* name;
    std::vector<uint8_t> system;
    const char* message;
  };
  const Case cases[] = {
      {"newer system file", testsupport::Bytes().u32(1000).u32(0), "プロジェクトのロードに失敗しました！"},
      {"damaged system file", testsupport::Bytes().u32(981).u8(1),
       "プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性があります！"},
  };
  for (const Case& c : cases) {
    testsupport::WriteHostFile(Host("data/System.dat"), c.system);
    WriteConfigNamingStage("data\\stg4\\A.stg4_981");
    host_->ClearRecords();
    EXPECT_FALSE(Start()) << c.name;
    const auto texts = BoxTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), c.message) << c.name;
    EXPECT_TRUE(g_bErrorStop);
    Stop();
    // The configuration was saved, forgetting the stage, before the stop.
    g_bErrorStop = false;
    EXPECT_EQ(ReadConfig().m_strLastStage, "") << c.name;
  }
}

TEST_F(AppTest, AMissingPictureEndsStartUpWithItsName) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"bmp/Shot.bmp", "bmp\\Shot.bmp が読み込めません！"},
      {"bmp/Character5.bmp", "bmp\\Character5.bmp が読み込めません！"},
      {"bmp/plt/Palette.bmp", "パレットの生成に失敗！\nbmp\\plt\\Palette.bmp が見つかりません！"},
      {"bmp/plt/Palette2.bmp", "パレットの生成に失敗！\nbmp\\plt\\Palette2.bmp が見つかりません！"},
  };
  for (const Case& c : cases) {
    const std::string path = Host(c.file);
    const auto bytes = testsupport::ReadHostFile(path);
    fs::remove(path);
    host_->ClearRecords();
    EXPECT_FALSE(Start()) << c.file;
    EXPECT_TRUE(Contains(BoxTexts(), c.message)) << c.file;
    EXPECT_TRUE(g_bErrorStop);
    Stop();
    g_bErrorStop = false;
    testsupport::WriteHostFile(path, bytes);
  }
  // The world map's background is not needed.
  fs::remove(Host("bmp/WorldBack.bmp"));
  EXPECT_TRUE(Start());
}

TEST_F(AppTest, TheDefaultStageComesFromTheTemplateWithoutReplacingOne) {
  // Other default stages than the ones of the project made from the template.
  fs::remove(Host("data/stg4/Default.stg4_981"));
  fs::remove(Host("default/stg4/Default.stg4_981"));
  CreateDirectoryA("default\\stg4", nullptr);
  WriteStage("default\\stg4\\Default.stg4_970", 20, 15);
  WriteStage("default\\stg4\\Default.stg4_975", 21, 15);
  ASSERT_TRUE(Start());
  Stop();
  EXPECT_TRUE(Exists("data/stg4/Default.stg4_975"));
  EXPECT_FALSE(Exists("data/stg4/Default.stg4_970"));

  // A default stage of data\stg4 stays the one used.
  fs::remove(Host("data/stg4/Default.stg4_975"));
  WriteStage("data\\stg4\\Default.stg4_960", 22, 15);
  ASSERT_TRUE(Start());
  Stop();
  EXPECT_FALSE(Exists("data/stg4/Default.stg4_975"));
  EXPECT_TRUE(Exists("data/stg4/Default.stg4_960"));
}

TEST_F(AppTest, TheTimedBackupRunsWhenItsIntervalHasPassedOrTheSystemRestarted) {
  struct Case {
    std::uint32_t start, hours, last;
    DWORD minutes;
    int ran;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1},       // every start
      {1, 2, 100, 219, 0},   // within two hours of the last
      {1, 2, 100, 220, 1},   // two hours after it
      {1, 2, 100, 99, 1},    // the system started again since
      {0, 0, 0, 500, 0},     // switched off
  };
  for (const Case& c : cases) {
    g_PrjOption.m_bStartBackup = c.start;
    g_PrjOption.m_nBackupHours = c.hours;
    g_PrjOption.m_nLastBackupMinute = c.last;
    fs::remove_all(Host("data_backup"));
    EXPECT_EQ(RunTimedBackup(c.minutes), c.ran) << c.hours << " " << c.last << " " << c.minutes;
    EXPECT_EQ(fs::is_directory(Host("data_backup")), c.ran == 1);
    EXPECT_EQ(g_PrjOption.m_nLastBackupMinute, c.ran ? c.minutes : c.last);
  }
  g_PrjOption = cEdPrjOption();
}

TEST_F(AppTest, AFailedBackupKeepsThePreviousOne) {
  ASSERT_TRUE(CreateReportLog("Report_Editor.txt"));
  g_PrjOption = cEdPrjOption();
  ASSERT_EQ(RunTimedBackup(10), 1);
  testsupport::WriteHostFile(Host("data_backup/marker.txt"), {'k', 'e', 'p', 't'});
  testsupport::WriteHostFile(Host("data/new.txt"), {'n'});
  // The copy fails half way, as on a full disk.
  int written = 0;
  SetWriteFaultHook([&](const std::string&) { return ++written > 3; });
  EXPECT_EQ(RunTimedBackup(20), 1);
  SetWriteFaultHook(nullptr);
  EXPECT_TRUE(Exists("data_backup/marker.txt"));
  EXPECT_FALSE(Exists("data_backup/new.txt"));
  const auto report = testsupport::ReadHostFile(Host("Report_Editor.txt"));
  EXPECT_NE(std::string(report.begin(), report.end()).find("「data」フォルダのバックアップに失敗…"), std::string::npos);
  // No half copy is left beside it.
  int folders = 0;
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    if (entry.path().filename().string().rfind("data_backup", 0) == 0) ++folders;
  EXPECT_EQ(folders, 1);
  g_PrjOption = cEdPrjOption();
}

TEST_F(AppTest, TheProgramRunsItsLoopUntilTheExitQuestionIsAnsweredYes) {
  bool keptRunning = false;
  windriver::Script([&] {
    // No: the editor goes on.
    host_->ScriptAnswer(IDNO);
    SendMessageA(g_AppWindow.m_hWnd, WM_CLOSE, 0, 0);
    keptRunning = g_AppWindow.m_hWnd && IsWindow(g_AppWindow.m_hWnd) && g_lpMainWindow;
  });
  windriver::Script([&] {
    host_->ScriptAnswer(IDYES);
    SendMessageA(g_AppWindow.m_hWnd, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(AppWinMain("", SW_SHOWNORMAL), 0);
  EXPECT_TRUE(keptRunning);
  EXPECT_EQ(g_bAppReady, 0);
  const auto report = testsupport::ReadHostFile(Host("Report_Editor.txt"));
  const std::string text(report.begin(), report.end());
  EXPECT_NE(text.find("App : ver 981"), std::string::npos);
  EXPECT_NE(text.find("Sheet Rate = ("), std::string::npos);
  EXPECT_TRUE(Exists("e_data/EditConfig.dat"));
  EXPECT_TRUE(Exists("e_data/SheetSize.dat"));
}

// A second editor in a project where one runs (the lock names a live
// process, here the test's parent) asks first: "No" ends it before it touches
// the running editor's report log; "Yes" runs it beside the first, and the
// lock stays the first one's.
TEST_F(AppTest, ASecondStartAsksBeforeItRunsBesideTheFirst) {
  const std::string running = std::to_string(getppid()) + "\n";
  testsupport::WriteHostFile(Host("Mirelune.lock"), std::vector<uint8_t>(running.begin(), running.end()));
  testsupport::WriteHostFile(Host("Report_Editor.txt"), {'k', 'e', 'p', 't'});
  host_->ClearRecords();
  host_->ScriptAnswer(IDNO);
  EXPECT_EQ(AppWinMain("", SW_SHOWNORMAL), 0);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "二重起動");
  EXPECT_FALSE(g_lpMainWindow);
  const auto kept = testsupport::ReadHostFile(Host("Report_Editor.txt"));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept");

  host_->ClearRecords();
  windriver::Script([&] {
    host_->ScriptAnswer(IDYES);
    SendMessageA(g_AppWindow.m_hWnd, WM_CLOSE, 0, 0);
  });
  host_->ScriptAnswers({{IDYES}});
  EXPECT_EQ(AppWinMain("", SW_SHOWNORMAL), 0);
  EXPECT_EQ(host_->Boxes()[0].caption, "二重起動");
  const auto report = testsupport::ReadHostFile(Host("Report_Editor.txt"));
  EXPECT_NE(std::string(report.begin(), report.end()).find("App : ver 981"), std::string::npos);
  const auto lock = testsupport::ReadHostFile(Host("Mirelune.lock"));
  EXPECT_EQ(std::string(lock.begin(), lock.end()), running);
}

// A backup cut off by a kill leaves its half-made copy: the next start
// removes it, unless the project's lock names another editor that runs (it
// may be backing up now).
TEST_F(AppTest, AHalfMadeBackupGoesAtTheStartUnlessAnotherEditorRuns) {
  struct Case {
    const char* what;
    long lockPid;  // 0: no lock
    bool removed;
  };
  const Case cases[] = {
      {"no other editor", 0, true},
      {"the lock of an editor that ended", 0x7FFFFFF0, true},
      {"another editor runs", static_cast<long>(getppid()), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::WriteHostFile(Host("data_backup.copying/a.dat"), {1});
    fs::remove(Host("Mirelune.lock"));
    if (c.lockPid) {
      const std::string lock = std::to_string(c.lockPid) + "\n";
      testsupport::WriteHostFile(Host("Mirelune.lock"), std::vector<uint8_t>(lock.begin(), lock.end()));
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(!Exists("data_backup.copying"), c.removed);
    Stop();
  }
}

// The editor that starts alone holds the lock while it runs and gives it up
// when it ends.
TEST_F(AppTest, TheEditorHoldsTheProjectsLockWhileItRuns) {
  bool held = false;
  windriver::Script([&] {
    const auto lock = testsupport::ReadHostFile(Host("Mirelune.lock"));
    held = std::string(lock.begin(), lock.end()) == std::to_string(getpid()) + "\n";
    host_->ScriptAnswer(IDYES);
    SendMessageA(g_AppWindow.m_hWnd, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(AppWinMain("", SW_SHOWNORMAL), 0);
  EXPECT_TRUE(held);
  EXPECT_FALSE(Exists("Mirelune.lock"));
}

TEST_F(AppTest, TheGamesEndReportMakesTheHistoryAnewAndEndsTheTestPlay) {
  WriteStage("data\\stg4\\A.stg4_981", 20, 15);
  WriteConfigNamingStage("data\\stg4\\A.stg4_981");
  ASSERT_TRUE(Start());
  struct Case {
    DWORD_PTR kind;
    bool named;
    int running, undoLevels;
  };
  // The end report (0) empties the history of a named stage and ends the
  // test play; the start report (1) and other kinds change nothing.
  const Case cases[] = {{0, true, 0, 0}, {0, false, 0, 1}, {1, true, 1, 1}, {7, true, 1, 1}};
  for (const Case& c : cases) {
    g_StageEdit.m_strFileName = c.named ? "data\\stg4\\A.stg4_981" : "";
    g_bTestPlaying = 0;
    g_Stage.m_nUndoLevels = 2;
    g_StageEdit.AllocHistory(2, g_Stage.m_nPitch, g_Stage.m_nHeight);
    g_lpMainWindow->PushUndo(kMaskBlock);
    g_bTestPlaying = 1;
    int result = 1;
    COPYDATASTRUCT data{c.kind, sizeof result, &result};
    SendMessageA(g_AppWindow.m_hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(g_bTestPlaying, c.running) << c.kind << " " << c.named;
    EXPECT_EQ(g_StageEdit.m_nUndoCount, c.undoLevels) << c.kind << " " << c.named;
  }
  g_bTestPlaying = 0;
}

TEST_F(AppTest, EscapeOnTheApplicationWindowAsksTheExitQuestion) {
  ASSERT_TRUE(Start());
  host_->ClearRecords();
  host_->ScriptAnswer(IDNO);
  SendMessageA(g_AppWindow.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  windriver::Pump();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "終了確認");
  EXPECT_TRUE(IsWindow(g_AppWindow.m_hWnd));
}

TEST_F(AppTest, IdleWorkStopsWhileTheDesktopIsTheGamesFullScreen) {
  ASSERT_TRUE(Start());
  struct Case {
    int width, height;
    int active;
  };
  const Case cases[] = {{1280, 1024, 1}, {640, 480, 0}, {800, 600, 1}};
  for (const Case& c : cases) {
    host_->SetScreenSize(c.width, c.height);
    g_bAppActive = 1;
    windriver::Script([] {});  // the pass's wait for a message
    EXPECT_TRUE(IdleProc());
    windriver::ClearScript();
    EXPECT_EQ(g_bAppActive, c.active) << c.width << " x " << c.height;
  }
  host_->SetScreenSize(1280, 1024);
}

// Each idle pass draws the current page of every open data window of the
// six palettes again (their previews move): a preview painted over shows
// the page's drawing again, as the page itself draws it.
TEST_F(AppTest, IdleRedrawsTheOpenDataWindowsOfThePalettes) {
  WriteStage("data\\stg4\\A.stg4_981", 20, 15);
  WriteConfigNamingStage("data\\stg4\\A.stg4_981");
  ASSERT_TRUE(Start());
  g_nBlockDataPage = g_nCharaDataPage = g_nItemDataPage = 0;
  struct Opened {
    int slot;
    DLG_CLASS* page;
    HWND preview;
  };
  std::vector<Opened> opened;
  for (int slot = 0; slot < kPaletteCount; ++slot) {
    SCOPED_TRACE(slot);
    cPaletteWindow* palette = g_lpMainWindow->m_lpPaletteWnd[slot];
    ASSERT_NE(palette, nullptr);
    ASSERT_GE(palette->EntryCount(), 2);
    palette->EditEntry(1);
    windriver::Pump();
    cPropSheet* window = palette->m_nKind == 0   ? static_cast<cPropSheet*>(palette->m_lpBlockDataWnd)
                         : palette->m_nKind == 1 ? static_cast<cPropSheet*>(palette->m_lpCharaDataWnd)
                                                 : static_cast<cPropSheet*>(palette->m_lpItemDataWnd);
    ASSERT_NE(window, nullptr);
    DLG_CLASS* page = window->m_vecPages.At(window->GetCurPage());
    ASSERT_NE(page, nullptr);
    HWND preview = GetDlgItem(page->m_hWnd, 1060);
    ASSERT_NE(preview, nullptr);
    opened.push_back({slot, page, preview});
  }
  // Painted over, as another window passing over them would.
  constexpr std::uint32_t kPaint = 0x010203;
  auto pixels = [](HWND preview) {
    int width = 0, height = 0;
    return windriver::WindowPixels(preview, &width, &height);
  };
  for (const Opened& o : opened) {
    HDC dc = GetDC(o.preview);
    RECT r{};
    GetClientRect(o.preview, &r);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(o.preview, dc);
    const std::vector<std::uint32_t> painted = pixels(o.preview);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(std::count(painted.begin(), painted.end(), kPaint), static_cast<long>(painted.size())) << o.slot;
  }
  windriver::Script([] {});  // the pass's wait for a message
  EXPECT_TRUE(IdleProc());
  windriver::ClearScript();
  for (const Opened& o : opened) {
    const std::vector<std::uint32_t> afterIdle = pixels(o.preview);
    EXPECT_EQ(std::count(afterIdle.begin(), afterIdle.end(), kPaint), 0) << o.slot;
    o.page->Redraw();
    EXPECT_EQ(afterIdle, pixels(o.preview)) << o.slot;
  }
}

TEST_F(AppTest, TheMainWindowOpensWhereAndAsLargeAsItWasLeft) {
  ASSERT_TRUE(Start());
  g_lpMainWindow->SetViewRect(123, 77, 500, 300);
  windriver::Pump();
  Stop();
  ASSERT_TRUE(Start());
  RECT frame{};
  GetWindowRect(g_lpMainWindow->m_hWnd, &frame);
  EXPECT_EQ(frame.left, 123);
  EXPECT_EQ(frame.top, 77);
  EXPECT_EQ(g_lpMainWindow->m_rcView.right, 500);
  EXPECT_EQ(g_lpMainWindow->m_rcView.bottom, 300);
  // A placement beyond the screen comes back onto it.
  Stop();
  cEditConfig config = ReadConfig();
  config.m_WindowPos[kWinMain].m_nX = 5000;
  config.m_WindowPos[kWinMain].m_nY = 4000;
  ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
  ASSERT_TRUE(Start());
  GetWindowRect(g_lpMainWindow->m_hWnd, &frame);
  EXPECT_LE(frame.right, 1280);
  EXPECT_LE(frame.bottom, 1024);
}

}  // namespace

// The bitmap conversion tool's dialog run modally and answered by the test
// driver: its settings in EditConfig and its enable rules, the file list
// filled by the chooser and by drops, and a run with its busy notice and its
// closing message.  MIRELUNE_SHOT=<folder> saves the dialog and the notice
// as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "editor/core/editor_bitmaps.h"
#include "editor/tools/bitmap_convert_dialog.h"
#include "platform/fs/files.h"
#include "platform/gfx/bmp.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/test_driver.h"
#include "tests/editor/tools/bitmap_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/sheet/input_dialogs.h"

using namespace convfix;

namespace {

// The title by which each scripted step finds the open dialog among the top windows.
constexpr char kTitle[] = "ビットマップ変換ツール";

// Each test runs in a fresh temporary folder with a headless host, the default editor
// configuration, both editor palettes and a small tree of 8-bit and 24-bit bitmaps.
class ConvertDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared first so that the check in TearDown sees only what this test's dialog raised.
    g_bErrorStop = false;
    auto backend = std::make_unique<HeadlessBackend>();
    // The raw pointer is taken before the backend is moved into the host; the tests use it to
    // script chooser and box answers until ShutdownHost in TearDown.
    host_ = backend.get();
    InstallHost(std::move(backend));
    InitCommonControls();
    // The dialog reads its check boxes, edits and output folder from EditConfig, so the defaults
    // set here are what the first test expects to see.
    EditConfig.SetDefault();
    // The palettes the editor reads at start-up.
    const Palettes p = TestPalettes();
    // Each RGBQUAD is stored as blue, green, red and a zero fourth byte; conversion maps colours
    // against these two tables.
    for (size_t k = 0; k < 256; ++k) {
      g_EditorPalette[k] = EditorPaletteEntry{p.first[k].rgbBlue, p.first[k].rgbGreen, p.first[k].rgbRed, 0};
      g_EditorPalette2[k] = EditorPaletteEntry{p.second[k].rgbBlue, p.second[k].rgbGreen, p.second[k].rgbRed, 0};
    }
    // Index 2 of these pictures is Grey(100). deep.bmp is 24-bit, so a run refuses it; sub/c.bmp
    // lies below bmp/chara, so dropping that folder does not add it.
    const std::vector<RGBQUAD> colours = {Grey(0), Grey(10), Grey(100), Grey(255)};
    Put("bmp/chara/a.bmp", Picture8(colours, {{0, 1, 2, 3}, {3, 2, 1, 0}}));
    Put("bmp/chara/b.bmp", Picture8(colours, {{2, 2}}));
    Put("bmp/chara/deep.bmp", PictureOfDepth(24, 2, 2));
    Put("bmp/chara/sub/c.bmp", Picture8(colours, {{2}}));
    // The empty file only makes bmp/convert exist, because it is the default output folder.
    Put("bmp/convert/.keep", {});
  }
  void TearDown() override {
    // The script is cleared before anything is pumped, so leftover steps cannot run while the busy
    // notice closes.
    windriver::ClearScript();
    CloseBusyNotice();
    UnhookKeyboard();
    windriver::Pump();
    ShutdownHost();
    EditConfig.SetDefault();
    EXPECT_FALSE(g_bErrorStop) << "every control id of the dialog is in its template";
    g_bErrorStop = false;
  }

  void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    testsupport::WriteHostFile(dir_.path() + "/" + path, bytes);
  }
  std::string Host(const std::string& path) const { return dir_.path() + "/" + path; }
  std::string Full(const std::string& relative) const { return WinPathFromHost(Host(relative)); }

  // Opens the tool; `steps` run in its modal loop, one after the other, and
  // the last one closes it.
  void Run(std::vector<std::function<void(HWND)>> steps) {
    // Each step is queued on the test driver in order and runs in the dialog's modal loop. dialog_
    // is looked up by title on the first step only. A failed ASSERT leaves only that step's
    // lambda.
    for (auto& step : steps) {
      windriver::Script([this, step] {
        if (!dialog_) dialog_ = windriver::FindTopWindow(kTitle);
        ASSERT_NE(dialog_, nullptr);
        step(dialog_);
      });
    }
    // This last queued step closes the dialog, so the modal call below returns.
    windriver::Script([this] { SendMessageA(dialog_, WM_CLOSE, 0, 0); });
    // Blocks until the dialog closes. The ClearScript after it drops any steps that never ran.
    OpenBitmapConvertTool(nullptr, &manager_);
    windriver::ClearScript();
  }
  static void Shot(HWND window, const char* name) {
    // Does nothing unless MIRELUNE_SHOT names a folder.
    if (const char* folder = std::getenv("MIRELUNE_SHOT"))
      windriver::SaveWindowPng(window, WinPathFromHost(std::string(folder) + "/" + name).c_str());
  }
  static void Command(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  static void Click(HWND dialog, int id) {
    RECT r{};
    GetClientRect(GetDlgItem(dialog, id), &r);
    // Clicks 4 pixels in from the control's left edge, at half its client height.
    windriver::Click(GetDlgItem(dialog, id), 4, r.bottom / 2);
  }
  static std::string Text(HWND dialog, int id) {
    // Longer texts come back cut to fit the 300-byte buffer.
    char text[300] = {0};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  static std::vector<std::string> Rows(HWND dialog) {
    std::vector<std::string> rows;
    // Reads every row of list box 1328 in order, each cut to 300 bytes.
    const int count = static_cast<int>(SendDlgItemMessageA(dialog, 1328, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[300] = {0};
      SendDlgItemMessageA(dialog, 1328, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

  testsupport::ScopedTempDir dir_;
  HeadlessBackend* host_ = nullptr;
  cWndManager manager_;
  HWND dialog_ = nullptr;
};

TEST_F(ConvertDialogTest, SettingsLiveInTheEditorConfiguration) {
  // Set before the dialog opens, so the edit 1341 must show 13.
  EditConfig.m_nConvLineOut = 13;
  Run({
      [](HWND d) {
        Shot(d, "convert_dialog.png");
        // What the configuration holds, and the enables that follow from it.
        EXPECT_EQ(IsDlgButtonChecked(d, 1334), 1u);
        EXPECT_EQ(IsDlgButtonChecked(d, 1338), 0u);
        EXPECT_EQ(IsDlgButtonChecked(d, 1331), 0u);
        EXPECT_EQ(Text(d, 1329), "0");
        EXPECT_EQ(Text(d, 1339), "1");
        EXPECT_EQ(Text(d, 1341), "13");
        EXPECT_EQ(Text(d, 1332), "bmp\\convert");
        EXPECT_TRUE(Enabled(d, 1329));
        EXPECT_FALSE(Enabled(d, 1339));
        EXPECT_FALSE(Enabled(d, 1341));
        EXPECT_TRUE(Enabled(d, 1332));
        EXPECT_TRUE(Enabled(d, 1333));
      },
      [](HWND d) {
        // Each change reaches the configuration at once.
        Click(d, 1338);
        // Clicks 1338, 1334 and 1331 in turn, then checks the configuration fields they change and
        // the enables that follow from all three.
        Click(d, 1334);
        Click(d, 1331);
        EXPECT_EQ(EditConfig.m_bConvReplaceLine, 1u);
        EXPECT_EQ(EditConfig.m_bConvUseTransparent, 0u);
        EXPECT_EQ(EditConfig.m_bConvOverwrite, 1u);
        EXPECT_TRUE(Enabled(d, 1339));
        EXPECT_TRUE(Enabled(d, 1341));
        EXPECT_FALSE(Enabled(d, 1329));
        EXPECT_FALSE(Enabled(d, 1332));
        EXPECT_FALSE(Enabled(d, 1333));
        SetFocus(GetDlgItem(d, 1341));
        SendDlgItemMessageA(d, 1341, EM_SETSEL, 0, -1);
        windriver::TypeText("12");
        EXPECT_EQ(EditConfig.m_nConvLineOut, 12u);
        SetFocus(GetDlgItem(d, 1339));
        SendDlgItemMessageA(d, 1339, EM_SETSEL, 0, -1);
        // 300 is stored as 255.
        windriver::TypeText("300");  // beyond the range
        EXPECT_EQ(EditConfig.m_nConvLineIn, 255u);
        // Unchecking 1331 again enables the output folder edit 1332 before text is typed into it.
        Click(d, 1331);
        SetFocus(GetDlgItem(d, 1332));
        SendDlgItemMessageA(d, 1332, EM_SETSEL, 0, -1);
        windriver::TypeText("bmp\\out");
        EXPECT_EQ(EditConfig.m_strConvOutputFolder, "bmp\\out");
      },
  });
  // The setting stays off after the dialog closes, because 1331 was clicked twice.
  EXPECT_EQ(EditConfig.m_bConvOverwrite, 0u);
}

TEST_F(ConvertDialogTest, TheListTakesChosenAndDroppedFilesOnce) {
  // The three answers are used in order: two by the file chooser (command 1008) and the third by
  // the folder chooser (command 1333).
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {Full("bmp/chara/a.bmp"), Full("bmp/chara/b.bmp")}});
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {Full("bmp/chara/a.bmp")}});
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {Full("bmp/chara/sub")}});
  Run({
      [](HWND d) { Command(d, 1008); },
      [](HWND d) { Command(d, 1008); },  // the same file again
      [&](HWND d) {
        // The second a.bmp was not added again. Rows are given relative to the project folder,
        // with backslashes.
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"bmp\\chara\\a.bmp", "bmp\\chara\\b.bmp"}));
        // A folder adds its bitmaps (not those below it); a file adds itself.
        windriver::DropFiles(d, {Host("bmp/chara"), Host("bmp/chara/sub/c.bmp")});
        // Dropping bmp/chara adds only deep.bmp, because a and b are already listed, and then
        // c.bmp is added: 2 + 1 + 1 = 4 rows.
        EXPECT_EQ(Rows(d).size(), 4u);
        EXPECT_EQ(Rows(d)[3], "bmp\\chara\\sub\\c.bmp");
        Shot(d, "convert_dialog_list.png");
      },
      [](HWND d) { Command(d, 1333); },  // the folder chooser
      [](HWND d) {
        EXPECT_EQ(Text(d, 1332), "bmp\\chara\\sub");
        EXPECT_EQ(EditConfig.m_strConvOutputFolder, "bmp\\chara\\sub");
        // Command 1009 empties the list.
        Command(d, 1009);
        EXPECT_TRUE(Rows(d).empty());
      },
  });
  const auto choosers = host_->Choosers();
  ASSERT_EQ(choosers.size(), 3u);
  // choosers[1] is the second file choice, which added nothing new.
  EXPECT_EQ(choosers[0].title, "bmpの選択");
  EXPECT_EQ(choosers[0].defExt, "bmp");
  EXPECT_NE(choosers[0].flags & OFN_ALLOWMULTISELECT, 0u);
  EXPECT_EQ(choosers[2].kind, ChooserRequest::Folder);
  EXPECT_EQ(choosers[2].title, "出力先のパス指定");
}

TEST_F(ConvertDialogTest, ARunShowsItsProgressAndEndsWithOneMessage) {
  // Command 1008 lists a, deep and b, and command 1007 converts them.
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose,
                                     {Full("bmp/chara/a.bmp"), Full("bmp/chara/deep.bmp"), Full("bmp/chara/b.bmp")}});
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {Full("bmp/chara/sub/c.bmp")}});
  std::vector<std::string> notices;
  bool sawDisabled = false;
  Run({
      [](HWND d) { Command(d, 1008); },
      [](HWND d) { Command(d, 1007); },
      // These run inside the conversion, between two files.
      [&](HWND d) {
        ASSERT_NE(g_lpBusyNoticeDlg, nullptr);
        notices.push_back(Text(g_lpBusyNoticeDlg->m_hWnd, 1017));
        sawDisabled = !IsWindowEnabled(d);
        Shot(g_lpBusyNoticeDlg->m_hWnd, "convert_notice.png");
        // Both requests are ignored while converting. If the dialog closed here, the steps after
        // this one would find no dialog.
        Command(d, 1007);                 // a second run is not started
        SendMessageA(d, WM_CLOSE, 0, 0);  // nor is the dialog closed
      },
      [&](HWND) { notices.push_back(Text(g_lpBusyNoticeDlg->m_hWnd, 1017)); },
      [&](HWND) { notices.push_back(Text(g_lpBusyNoticeDlg->m_hWnd, 1017)); },
      [&](HWND d) {
        // After the run, the notice is gone and the dialog is enabled again. The list is then
        // cleared, c.bmp is added and a second run starts.
        EXPECT_EQ(g_lpBusyNoticeDlg, nullptr);
        EXPECT_TRUE(IsWindowEnabled(d));
        Command(d, 1009);
        Command(d, 1008);
        Command(d, 1007);
      },
      [&](HWND) { notices.push_back(Text(g_lpBusyNoticeDlg->m_hWnd, 1017)); },  // the second run's one file
  });
  // One notice per file: three for the first run and one for the second.
  EXPECT_EQ(notices, (std::vector<std::string>{"変換中... (1 / 3)", "変換中... (2 / 3)", "変換中... (3 / 3)",
                                               "変換中... (1 / 1)"}));
  EXPECT_TRUE(sawDisabled);
  const auto boxes = host_->Boxes();
  // The first run had a failure and ends with one error box naming the file that failed. The
  // second run succeeds and ends with the completion box only.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "エラー");
  EXPECT_EQ(boxes[0].text, "3 個中 1 個のファイルを変換できませんでした。\n\nbmp\\chara\\deep.bmp は256色ではありません！");
  EXPECT_EQ(boxes[1].caption, "変換完了！");
  EXPECT_EQ(boxes[1].text, "変換完了");
  for (const char* converted : {"bmp/convert/a.bmp", "bmp/convert/b.bmp", "bmp/convert/c.bmp"})
    EXPECT_TRUE(testsupport::HostFileExists(Host(converted))) << converted;
  // Converted with the start-up palettes: grey 100 is entry 100 of the second.
  DibImage b;
  ASSERT_TRUE(LoadBmpFile("bmp\\convert\\b.bmp", b));
  // Every pixel of the source b.bmp is index 2, that is Grey(100).
  EXPECT_EQ(b.PixelIndex(0, 0), 100);
  EXPECT_EQ(b.colors[12].rgbRed, 12) << "the line colours come from the first palette";
  // The refused file leaves no output behind.
  EXPECT_FALSE(testsupport::HostFileExists(Host("bmp/convert/deep.bmp")));
}

}  // namespace

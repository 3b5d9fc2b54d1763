// File and folder choosers: answers from the headless host's script with the
// result layouts and the records of what was asked, and the choosers' own
// dialogs run by the test driver: listing a folder with Shift-JIS names,
// filtering by type, choosing several files, the overwrite prompt and the
// folder chooser's callback.
#include "platform/win/choosers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/controls/controls.h"
#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/geometry.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/platform/fs_test_util.h"

namespace {

// These are the control ids the tests read and drive in the chooser dialog: the folder text, the
// up button, the file list, the name field and the type box.
constexpr int kFolderText = 1101;
constexpr int kUp = 1102;
constexpr int kList = 1105;
constexpr int kName = 1106;
constexpr int kTypes = 1107;

// The texts of a NUL-separated result up to its double NUL.
std::vector<std::string> Texts(const char* buffer, size_t size) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < size && buffer[i]) {
    out.emplace_back(buffer + i);
    i += out.back().size() + 1;
  }
  return out;
}

// Every test gets a fresh headless host and its own folder, named after the test and the pid. The
// folder holds sub, a.bmp, b.bmp, c.wav and a 3000-byte file with a Japanese name. win_ is that
// folder in Windows form.
class ChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHost(std::make_unique<HeadlessBackend>());
    host_ = GetHeadlessBackend();
    ASSERT_NE(host_, nullptr);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("mirelune_choosers_") + info->name() + "_" + std::to_string(getpid()));
    // This clears anything already at the path before the files are made, so listings hold only
    // the files made here.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "sub");
    for (const char* name : {"a.bmp", "b.bmp", "c.wav"}) Write(name, 10);
    Write(fstest::U8(u8"画像.bmp"), 3000);
    win_ = fstest::WinOf(dir_.string());
    // The current folder is saved because a chooser run without OFN_NOCHANGEDIR changes it.
    // TearDown restores it.
    char cur[1024] = {};
    GetCurrentDirectoryA(sizeof cur, cur);
    savedCurrent_ = cur;
  }
  void TearDown() override {
    windriver::ClearScript();
    SetCurrentDirectoryA(savedCurrent_.c_str());
    ShutdownHost();
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& name, size_t size) {
    std::ofstream(dir_ / name) << std::string(size, 'x');
  }
  // The result is written into the caller's buffer through lpstrFile, and nMaxFile is its size.
  // The title is checked later against what the host recorded.
  OPENFILENAMEA Ofn(char* buffer, DWORD size, DWORD flags, const char* filter, const char* defExt) {
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.lpstrFilter = filter;
    o.lpstrFile = buffer;
    o.nMaxFile = size;
    o.lpstrInitialDir = win_.c_str();
    o.lpstrTitle = "選択";
    o.Flags = flags;
    o.lpstrDefExt = defExt;
    return o;
  }
  // While a script step runs, the open chooser is taken to be the active window.
  static HWND Chooser() { return GetActiveWindow(); }
  // A list row may hold further columns after a tab. Only the part before the first tab is kept,
  // so a folder row reads "[sub]".
  static std::vector<std::string> Rows(HWND dialog) {
    std::vector<std::string> rows;
    const LRESULT n = SendDlgItemMessageA(dialog, kList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[512] = {};
      SendDlgItemMessageA(dialog, kList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      std::string row = text;
      rows.push_back(row.substr(0, row.find('\t')));
    }
    return rows;
  }
  // This sends WM_COMMAND as a control would: the id in the low word, the notification code in the
  // high word and the control's handle as lParam.
  static void Command(HWND dialog, int id, WORD code = BN_CLICKED) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  static std::string ItemText(HWND dialog, int id) {
    char text[1024] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }

  HeadlessBackend* host_ = nullptr;
  std::filesystem::path dir_;
  std::string win_;
  std::string savedCurrent_;
};

// The filter is pairs of a label and a pattern, each ending in NUL. The literal's own final NUL
// makes the double NUL. The host records it with '|' between the parts.
constexpr char kBmpFilter[] = "BitmapFile ( *.bmp )\0*.bmp\0WaveFile ( *.wav )\0*.wav\0";

// ---- scripted answers --------------------------------------------------------------

TEST_F(ChooserTest, ScriptedAnswersGiveTheDocumentedLayouts) {
  // In expected, "" stands for the folder, a leading backslash means the folder followed by that
  // text, and anything else is a bare name. Several files under OFN_ALLOWMULTISELECT give the
  // folder and then each name. Without the flag only the first path is kept.
  struct Case {
    const char* what;
    DWORD flags;
    std::vector<std::string> paths;  // relative to the folder
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"one file", OFN_FILEMUSTEXIST, {"a.bmp"}, {"\\a.bmp"}},
      {"one of several allowed", OFN_ALLOWMULTISELECT, {"b.bmp"}, {"\\b.bmp"}},
      {"three files", OFN_ALLOWMULTISELECT, {"a.bmp", "b.bmp", "c.wav"}, {"", "a.bmp", "b.bmp", "c.wav"}},
      {"several without the flag", 0, {"a.bmp", "b.bmp"}, {"\\a.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> full;
    for (const std::string& p : c.paths) full.push_back(win_ + "\\" + p);
    host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, full});
    char buffer[1024];
    // Filling the buffer with '#' makes sure every NUL checked below was written by the call.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    OPENFILENAMEA o = Ofn(buffer, sizeof buffer, c.flags | OFN_NOCHANGEDIR, kBmpFilter, "bmp");
    ASSERT_TRUE(GetOpenFileNameA(&o));
    std::vector<std::string> expected;
    for (const std::string& e : c.expected)
      expected.push_back(e.empty() ? win_ : (e[0] == '\\' ? win_ + e : e));
    EXPECT_EQ(Texts(buffer, sizeof buffer), expected);
    // used counts each text plus its NUL. For three files it is win_.size()+1 plus 6, 6 and 6, so
    // buffer[used] is the closing NUL.
    const size_t used = [&] {
      size_t n = 0;
      for (const std::string& e : expected) n += e.size() + 1;
      return n;
    }();
    EXPECT_EQ(buffer[used], '\0');  // the final NUL
    if (expected.size() == 1) {
      // nFileOffset points just past the folder and its backslash. nFileExtension points just past
      // the dot.
      EXPECT_EQ(o.nFileOffset, win_.size() + 1);
      EXPECT_STREQ(buffer + o.nFileExtension, "bmp");
    } else {
      EXPECT_EQ(o.nFileOffset, win_.size() + 1);
    }
  }
  // The host records one request per call, in order. The first request shows the title, the
  // folder, the filter joined by '|', the default extension and the flags exactly as passed.
  const auto asked = host_->Choosers();
  ASSERT_EQ(asked.size(), cases.size());
  EXPECT_EQ(asked[0].kind, ChooserRequest::Open);
  EXPECT_EQ(asked[0].title, "選択");
  EXPECT_EQ(asked[0].folder, win_);
  EXPECT_EQ(asked[0].filter, "BitmapFile ( *.bmp )|*.bmp|WaveFile ( *.wav )|*.wav");
  EXPECT_EQ(asked[0].defExt, "bmp");
  EXPECT_EQ(asked[0].flags, OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
}

TEST_F(ChooserTest, CancelTooSmallAndBadStructures) {
  char buffer[16] = "keep";
  OPENFILENAMEA o = Ofn(buffer, sizeof buffer, 0, kBmpFilter, nullptr);
  // Unscripted choosers are cancelled: FALSE and no error.
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Cancel, {}});
  EXPECT_FALSE(GetSaveFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  // A result longer than the buffer: the size needed in the first two bytes.
  const std::string path = win_ + "\\a.bmp";
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {path}});
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // The count is stored low byte first, with buffer[0] holding the low eight bits. The result is
  // the path's length plus two.
  const unsigned needed = static_cast<unsigned char>(buffer[0]) | (static_cast<unsigned char>(buffer[1]) << 8);
  EXPECT_EQ(needed, path.size() + 2);

  // A size of 12 is refused with CDERR_STRUCTSIZE. Size 76 passes the check, and that call then
  // fails only because nothing is scripted, giving a plain cancel with no error.
  o.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  o.lStructSize = 76;  // the form of 32-bit programs
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(ChooserTest, ChangesTheCurrentFolderOnlyWithoutNoChangeDir) {
  char buffer[512] = {};
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {win_ + "\\sub\\x.bmp"}});
  OPENFILENAMEA o = Ofn(buffer, sizeof buffer, OFN_NOCHANGEDIR, kBmpFilter, nullptr);
  // x.bmp does not exist, and the save chooser takes it anyway. With OFN_NOCHANGEDIR the current
  // folder stays as saved.
  ASSERT_TRUE(GetSaveFileNameA(&o));
  EXPECT_EQ(std::string(buffer), win_ + "\\sub\\x.bmp");
  char cur[1024] = {};
  GetCurrentDirectoryA(sizeof cur, cur);
  EXPECT_EQ(std::string(cur), savedCurrent_);
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {win_ + "\\sub\\x.bmp"}});
  o.Flags = 0;
  ASSERT_TRUE(GetSaveFileNameA(&o));
  GetCurrentDirectoryA(sizeof cur, cur);
  // With Flags cleared, the current folder becomes the chosen file's folder.
  EXPECT_EQ(std::string(cur), win_ + "\\sub");
}

TEST_F(ChooserTest, FolderChooserScriptedAndItemList) {
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {win_ + "\\sub"}});
  char name[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.lpszTitle = "出力先のパス指定";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.pszDisplayName = name;
  LPITEMIDLIST item = SHBrowseForFolderA(&info);
  ASSERT_NE(item, nullptr);
  char path[MAX_PATH] = {};
  // The item list converts back to the full path, while pszDisplayName gets only the last part. A
  // null list fails and empties the output.
  EXPECT_TRUE(SHGetPathFromIDListA(item, path));
  EXPECT_EQ(std::string(path), win_ + "\\sub");
  EXPECT_STREQ(name, "sub");
  CoTaskMemFree(item);
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
  EXPECT_STREQ(path, "");
  // Unscripted: cancelled.
  EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
  const auto asked = host_->Choosers();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, ChooserRequest::Folder);
  EXPECT_EQ(asked[0].title, "出力先のパス指定");
  EXPECT_EQ(asked[0].flags, BIF_RETURNONLYFSDIRS);
}

// ---- the dialogs -------------------------------------------------------------------

TEST_F(ChooserTest, OpenDialogListsFiltersAndOpensFolders) {
  // ShowDialog runs the real dialog. The Script step drives it while it is open and ends it with
  // the double click at the end.
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::ShowDialog, {}});
  std::vector<std::string> bmpRows, wavRows, subRows;
  std::string folderShown, afterUp;
  windriver::Script([&] {
    HWND d = Chooser();
    folderShown = ItemText(d, kFolderText);
    bmpRows = Rows(d);
    // Index 1 selects the second filter, *.wav. CBN_SELCHANGE makes the list refresh, keeping the
    // folder row and dropping the bmp files.
    SendDlgItemMessageA(d, kTypes, CB_SETCURSEL, 1, 0);
    Command(d, kTypes, CBN_SELCHANGE);
    wavRows = Rows(d);
    // A typed folder name opens that folder; a typed pattern filters.
    SetDlgItemTextA(d, kName, "sub");
    Command(d, IDOK);
    subRows = Rows(d);
    Command(d, kUp);
    afterUp = ItemText(d, kFolderText);
    SetDlgItemTextA(d, kName, "*.wav");
    Command(d, IDOK);
    // "|" separates the two wav listings, so one comparison checks both.
    wavRows.push_back("|");
    for (const std::string& r : Rows(d)) wavRows.push_back(r);
    // Double-click on a file chooses it.
    SendDlgItemMessageA(d, kList, LB_SETCURSEL, 1, 0);
    SendDlgItemMessageA(d, kList, LB_SETCARETINDEX, 1, 0);
    Command(d, kList, LBN_DBLCLK);
  });
  char buffer[512] = {};
  OPENFILENAMEA o = Ofn(buffer, sizeof buffer, OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR, kBmpFilter, "bmp");
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_EQ(folderShown, win_);
  // The Japanese name is listed in Shift-JIS.
  EXPECT_EQ(bmpRows, (std::vector<std::string>{"[sub]", "a.bmp", "b.bmp", Utf8ToSjis(fstest::U8(u8"画像.bmp"))}));
  EXPECT_EQ(wavRows, (std::vector<std::string>{"[sub]", "c.wav", "|", "[sub]", "c.wav"}));
  EXPECT_EQ(subRows, (std::vector<std::string>{}));
  EXPECT_EQ(afterUp, win_);
  EXPECT_EQ(std::string(buffer), win_ + "\\c.wav");
  EXPECT_EQ(o.nFilterIndex, 2u);
}

TEST_F(ChooserTest, OpenDialogChoosesSeveralFilesAndChecksTheyExist) {
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::ShowDialog, {}});
  std::string nameField;
  windriver::Script([&] {
    HWND d = Chooser();
    // A missing file is refused with a warning and the dialog stays.
    SetDlgItemTextA(d, kName, "missing");
    Command(d, IDOK);
    // Rows 1 and 2 (a.bmp, b.bmp) chosen in the list.
    SendDlgItemMessageA(d, kList, LB_SETSEL, TRUE, 1);
    SendDlgItemMessageA(d, kList, LB_SETSEL, TRUE, 2);
    Command(d, kList, LBN_SELCHANGE);
    // With several rows chosen, the name field lists each name in quotes, separated by spaces.
    nameField = ItemText(d, kName);
    Command(d, IDOK);
  });
  char buffer[512] = {};
  OPENFILENAMEA o =
      Ofn(buffer, sizeof buffer, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR, kBmpFilter, "bmp");
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_EQ(nameField, "\"a.bmp\" \"b.bmp\"");
  EXPECT_EQ(Texts(buffer, sizeof buffer), (std::vector<std::string>{win_, "a.bmp", "b.bmp"}));
  const auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("missing.bmp"), std::string::npos);
  EXPECT_NE(boxes[0].text.find("ファイルが見つかりません"), std::string::npos);
}

TEST_F(ChooserTest, SaveDialogAddsTheExtensionAndAsksBeforeOverwriting) {
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::ShowDialog, {}});
  // Answers are used in order: the first question gets IDNO and the second gets IDYES.
  host_->ScriptAnswer(IDNO);
  host_->ScriptAnswer(IDYES);
  bool stillOpen = false;
  windriver::Script([&] {
    HWND d = Chooser();
    // The offered name comes from the buffer's contents when the call starts.
    EXPECT_EQ(ItemText(d, kName), "a");  // the offered name
    Command(d, IDOK);                    // a.bmp exists: asked, answered no
    // Answering IDNO leaves the dialog open and visible, so a second IDOK asks again.
    stillOpen = IsWindow(d) && IsWindowVisible(d);
    Command(d, IDOK);                    // asked again, answered yes
  });
  char buffer[MAX_PATH] = "a";
  OPENFILENAMEA o = Ofn(buffer, sizeof buffer, OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                        kBmpFilter, "bmp");
  ASSERT_TRUE(GetSaveFileNameA(&o));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(std::string(buffer), win_ + "\\a.bmp");
  const auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("上書きしますか"), std::string::npos);
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONWARNING);

  // A new name is taken without a question, even with OFN_FILEMUSTEXIST.
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::ShowDialog, {}});
  windriver::Script([&] {
    SetDlgItemTextA(Chooser(), kName, "new");
    Command(Chooser(), IDOK);
  });
  // The buffer is cleared so that no name is offered. The typed "new" gets "bmp" added, and the
  // box count stays at 2 because no question is asked.
  std::fill(std::begin(buffer), std::end(buffer), '\0');
  ASSERT_TRUE(GetSaveFileNameA(&o));
  EXPECT_EQ(std::string(buffer), win_ + "\\new.bmp");
  EXPECT_EQ(host_->Boxes().size(), 2u);
}

// data points to the seen vector, whose first entry is the folder to start in. On BFFM_INITIALIZED
// the callback records "init" and selects that folder by path (TRUE marks lParam as a path). On
// BFFM_SELCHANGED it records the newly selected path.
int CALLBACK_Browse(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
  auto* seen = reinterpret_cast<std::vector<std::string>*>(data);
  if (message == BFFM_INITIALIZED) {
    seen->push_back("init");
    SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(seen->front().c_str()));
  } else if (message == BFFM_SELCHANGED) {
    char path[MAX_PATH] = {};
    if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) seen->push_back(path);
  }
  return 0;
}

TEST_F(ChooserTest, FolderDialogStartsWhereTheCallbackSaysAndReturnsTheChoice) {
  std::filesystem::create_directories(dir_ / "sub" / "inner");
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::ShowDialog, {}});
  std::vector<std::string> seen{win_ + "\\sub"};
  std::string shown;
  std::vector<std::string> rows;
  windriver::Script([&] {
    HWND d = Chooser();
    shown = ItemText(d, kFolderText);
    rows = Rows(d);
    SendDlgItemMessageA(d, kList, LB_SETCURSEL, 0, 0);
    Command(d, kList, LBN_SELCHANGE);
    Command(d, IDOK);
  });
  BROWSEINFOA info{};
  info.lpszTitle = "出力先のパス指定";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = &CALLBACK_Browse;
  info.lParam = reinterpret_cast<LPARAM>(&seen);
  LPITEMIDLIST item = SHBrowseForFolderA(&info);
  ASSERT_NE(item, nullptr);
  char path[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDListA(item, path));
  CoTaskMemFree(item);
  EXPECT_EQ(shown, win_ + "\\sub");
  // The folder chooser lists bare folder names, with no brackets.
  EXPECT_EQ(rows, (std::vector<std::string>{"inner"}));
  EXPECT_EQ(std::string(path), win_ + "\\sub\\inner");
  // The order is: the preset start, then "init", then the selection made during initialisation,
  // then inner after the list click.
  EXPECT_EQ(seen, (std::vector<std::string>{win_ + "\\sub", "init", win_ + "\\sub", win_ + "\\sub\\inner"}));
}

TEST_F(ChooserTest, OpenDialogPicture) {
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::ShowDialog, {}});
  bool saved = false;
  const std::string png = fstest::WinOf((std::filesystem::temp_directory_path() / "mirelune_file_chooser.png").string());
  windriver::Script([&] {
    HWND d = Chooser();
    SendDlgItemMessageA(d, kList, LB_SETCURSEL, 1, 0);
    Command(d, kList, LBN_SELCHANGE);
    windriver::Pump();
    saved = windriver::SaveWindowPng(d, png.c_str());
    Command(d, IDCANCEL);
  });
  char buffer[MAX_PATH] = {};
  OPENFILENAMEA o = Ofn(buffer, sizeof buffer, OFN_FILEMUSTEXIST, kBmpFilter, "bmp");
  // Cancelling the dialog gives FALSE with no extended error, even after the picture was saved.
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(saved);
}

}  // namespace

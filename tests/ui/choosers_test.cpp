// The exit confirmation and the file and folder choosers answered by the
// headless host, and what an open-file chooser's buffer holds read as full
// paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/host/headless/headless_backend.h"
#include "platform/host/host.h"
#include "platform/win/test_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/files/choosers.h"

namespace {

// Each case pairs the language flag passed to ConfirmExit with the scripted button: IDYES must
// give 1 and IDNO 0, and the recorded box must carry that language's text and caption and a yes/no
// type.
TEST(ExitConfirmation, AsksInTheProgramsLanguage) {
  auto backend = std::make_unique<HeadlessBackend>();
  HeadlessBackend* host = backend.get();
  // The host takes ownership of the backend, so the raw pointer kept in host is only good until
  // ShutdownHost at the end of the test.
  InstallHost(std::move(backend));
  struct Case {
    int english;
    int answer;
    int result;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {0, IDYES, 1, "\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48\n", "\x8f\x49\x97\xb9\x8a\x6d\x94\x46"},
      {0, IDNO, 0, "\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48\n", "\x8f\x49\x97\xb9\x8a\x6d\x94\x46"},
      {1, IDYES, 1, "Would you like to quit?\n", "End confirmation"},
      {1, IDNO, 0, "Would you like to quit?\n", "End confirmation"},
  };
  for (const Case& c : cases) {
    // Records are cleared before each case so that Boxes() holds only this call's box, which is
    // why exactly one is expected.
    host->ClearRecords();
    host->ScriptAnswer(c.answer);
    EXPECT_EQ(ConfirmExit(nullptr, c.english), c.result);
    const auto boxes = host->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
  }
  ShutdownHost();
}

// A buffer holding one full path followed by two NULs gives that path; a folder followed by names
// gives one path per name, e.g. "C:\\game\\bmp" and "b.bmp" become "C:\\game\\bmp\\b.bmp". In the
// last case the 14 bytes end inside "b.b" with no NUL, so only "C:\\x\\a.bmp" comes out.
TEST(ChosenFiles, OnePathOrAFolderWithNames) {
  struct Case {
    std::string buffer;  // as the chooser leaves it, NULs included
    std::vector<std::string> paths;
  };
  // The lengths are given explicitly so that the embedded and trailing NULs are kept; 19 is the 17
  // characters of "C:\\game\\bmp\\a.bmp" plus two NULs.
  const Case cases[] = {
      {std::string("C:\\game\\bmp\\a.bmp\0\0", 19), {"C:\\game\\bmp\\a.bmp"}},
      {std::string("C:\\game\\bmp\0a.bmp\0b.bmp\0c.bmp\0\0", 31),
       {"C:\\game\\bmp\\a.bmp", "C:\\game\\bmp\\b.bmp", "C:\\game\\bmp\\c.bmp"}},
      // A buffer filled to its end without the final NULs stops at its size.
      {std::string("C:\\x\0a.bmp\0b.b", 14), {"C:\\x\\a.bmp"}},
  };
  for (const Case& c : cases) {
    cVector<cString> out;
    SplitChosenFiles(c.buffer.data(), static_cast<int>(c.buffer.size()), out);
    ASSERT_EQ(out.size(), c.paths.size()) << c.buffer;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].std(), c.paths[i]);
  }
}

// FullScreenBeforeChooser must clear the flag it is given (true in, false out), and
// OpenFileHookProc must return 0 for WM_INITDIALOG even with no window.
TEST(ChosenFiles, NoFullScreenMeasuresWithoutTheDrawingLayer) {
  bool hook = true;
  FullScreenBeforeChooser(&hook);
  EXPECT_FALSE(hook);
  FullScreenAfterChooser();
  EXPECT_EQ(OpenFileHookProc(nullptr, WM_INITDIALOG, 0, 0), 0u);
}

// ---- the choosers the pages call, answered by the headless host ----

class ChooserCallsTest : public ::testing::Test {
 protected:
  // The three one-byte bitmaps under bmp give the chooser real files, and the working folder is
  // captured last so that every test can check that a chooser leaves it unchanged.
  void SetUp() override {
    auto backend = std::make_unique<HeadlessBackend>();
    host_ = backend.get();
    InstallHost(std::move(backend));
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) testsupport::WriteHostFile(dir_.path() + "/bmp/" + name, {0});
    GetCurrentDirectoryA(sizeof current_, current_);
  }
  void TearDown() override { ShutdownHost(); }
  // Builds the full path that the chooser should report, e.g. current_ "C:\\t" and "bmp\\a.bmp"
  // give "C:\\t\\bmp\\a.bmp".
  std::string Full(const char* relative) const { return std::string(current_) + "\\" + relative; }
  // Unlike current_, this reads the working folder again on each call, so a comparison with
  // current_ shows whether a chooser changed it.
  std::string CurrentFolder() const {
    char now[MAX_PATH] = {0};
    GetCurrentDirectoryA(sizeof now, now);
    return now;
  }

  testsupport::ScopedTempDir dir_;
  HeadlessBackend* host_ = nullptr;
  char current_[MAX_PATH] = {0};
};

// Filter pairs end in a double NUL: the written "\0" plus the literal's own terminator supply it.
constexpr char kBitmapFilter[] = "BitmapFile ( *.bmp )\0*.bmp\0";
// "ビットマップの選択" in Shift-JIS.
constexpr char kBitmapTitle[] = "\x83\x72\x83\x62\x83\x67\x83\x7d\x83\x62\x83\x76\x82\xcc\x91\x49\x91\xf0";

// The open chooser is called with and without several files allowed and with and without a vector;
// the expected flags differ only between the multi 0 and multi 1 cases. The vector gets full paths
// only when one is passed, so the cases without one expect no elements.
TEST_F(ChooserCallsTest, OpenChooserGivesFullPaths) {
  struct Case {
    const char* what;
    int multi;
    bool vector;
    std::vector<const char*> chosen;
    DWORD flags;
    std::vector<const char*> paths;  // the vector's elements
  };
  const std::vector<Case> cases = {
      {"one file", 0, false, {"bmp\\a.bmp"}, 0xA100C, {}},
      {"one file into a vector", 0, true, {"bmp\\b.bmp"}, 0xA100C, {"bmp\\b.bmp"}},
      {"one of several allowed", 1, true, {"bmp\\a.bmp"}, 0xA120C, {"bmp\\a.bmp"}},
      {"three files", 1, true, {"bmp\\a.bmp", "bmp\\b.bmp", "bmp\\c.bmp"}, 0xA120C,
       {"bmp\\a.bmp", "bmp\\b.bmp", "bmp\\c.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_->ClearRecords();
    std::vector<std::string> answer;
    for (const char* path : c.chosen) answer.push_back(Full(path));
    host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, answer});
    char buffer[2048];
    // The buffer is filled with '#' rather than zeroed, so a match proves that the chooser itself
    // wrote a NUL-terminated path.
    std::memset(buffer, '#', sizeof buffer);
    cVector<cString> files;
    ASSERT_EQ(ChooseOpenFile(nullptr, buffer, sizeof buffer, "bmp\\", kBitmapTitle, kBitmapFilter, "bmp", c.multi,
                             c.vector ? &files : nullptr),
              1);
    // The buffer is compared as one path only when a single file was chosen.
    if (c.chosen.size() == 1) {
      EXPECT_EQ(std::string(buffer), Full(c.chosen[0]));
    }
    ASSERT_EQ(files.size(), c.paths.size());
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].std(), Full(c.paths[i]));

    const auto asked = host_->Choosers();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ChooserRequest::Open);
    EXPECT_EQ(asked[0].title, kBitmapTitle);
    // The relative start folder "bmp\\" must reach the host as a full path under the working
    // folder, with no file offered.
    EXPECT_EQ(asked[0].folder, Full("bmp\\"));
    EXPECT_EQ(asked[0].file, "");
    EXPECT_EQ(asked[0].defExt, "bmp");
    EXPECT_EQ(asked[0].flags, c.flags);
    EXPECT_EQ(CurrentFolder(), current_);
  }
}

// A cancel must return 0 from each chooser. The open chooser clears its whole buffer and leaves
// the vector empty, the save chooser keeps the name it was given, and the folder chooser leaves
// NULs at least in the first and last bytes.
TEST_F(ChooserCallsTest, CancelledChoosersGiveZeroAndClearedBuffers) {
  char buffer[MAX_PATH];
  std::memset(buffer, '#', sizeof buffer);
  cVector<cString> files;
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Cancel, {}});
  EXPECT_EQ(ChooseOpenFile(nullptr, buffer, sizeof buffer, "bmp\\", kBitmapTitle, kBitmapFilter, "bmp", 1, &files), 0);
  // std::count returns a signed difference type, so the buffer size is cast to compare with it.
  EXPECT_EQ(std::count(buffer, buffer + sizeof buffer, '\0'), static_cast<long>(sizeof buffer));
  EXPECT_TRUE(files.empty());

  std::strcpy(buffer, "kept.plt4");
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Cancel, {}});
  EXPECT_EQ(ChooseSaveFile(nullptr, buffer, "bmp\\", "save", "PaletteFile ( *.plt4 )\0*.plt4\0", "plt4", 1), 0);
  EXPECT_STREQ(buffer, "kept.plt4");

  std::memset(buffer, '#', sizeof buffer);
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Cancel, {}});
  EXPECT_EQ(ChooseFolder(nullptr, buffer, "bmp\\", "folder"), 0);
  EXPECT_EQ(buffer[0], '\0');
  // The last byte is checked too, since the '#' fill would remain there if only the first byte
  // were cleared.
  EXPECT_EQ(buffer[MAX_PATH - 1], '\0');
}

// With keep set to 1 the name already in the buffer is offered to the chooser; with 0 an empty
// name is offered. Either way the buffer receives the chosen full path.
TEST_F(ChooserCallsTest, SaveChooserOffersTheKeptName) {
  struct Case {
    int keep;
    const char* offered;
  };
  const Case cases[] = {{1, "stage.stg4_1"}, {0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    host_->ClearRecords();
    char buffer[MAX_PATH] = "stage.stg4_1";
    host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {Full("bmp\\new.stg4_1")}});
    EXPECT_EQ(ChooseSaveFile(nullptr, buffer, "bmp\\", "save", "StageFile ( *.stg4_1 )\0*.stg4_1\0", "stg4_1", c.keep),
              1);
    EXPECT_EQ(std::string(buffer), Full("bmp\\new.stg4_1"));
    const auto asked = host_->Choosers();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ChooserRequest::Save);
    EXPECT_EQ(asked[0].file, c.offered);
    EXPECT_EQ(asked[0].flags, 0xA120Eu);
    EXPECT_EQ(CurrentFolder(), current_);
  }
}

// The check is a prefix test (rfind at position 0), so a result with more after the chosen folder
// still passes.
TEST_F(ChooserCallsTest, FolderChooserGivesTheChosenFolder) {
  char buffer[MAX_PATH];
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {Full("bmp")}});
  EXPECT_EQ(ChooseFolder(nullptr, buffer, "bmp\\", "output"), 1);
  EXPECT_EQ(std::string(buffer).rfind(Full("bmp"), 0), 0u) << buffer;
  const auto asked = host_->Choosers();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, ChooserRequest::Folder);
  EXPECT_EQ(asked[0].title, "output");
  EXPECT_EQ(asked[0].flags, static_cast<DWORD>(BIF_RETURNONLYFSDIRS));
}


// Unlike the scripted answers, this runs the real folder dialog, so the test finds it by title,
// reads the path it shows and presses OK.
TEST_F(ChooserCallsTest, FolderChooserOpensOnTheStartFolder) {
  // The dialog itself runs: its callback selects the start folder, and OK
  // takes the folder shown.
  host_->ScriptChooser(ChooserAnswer{ChooserAnswer::ShowDialog, {}});
  std::string shown;
  // The script is installed before ChooseFolder blocks in its dialog and runs while that dialog is
  // up; it is cleared afterwards so that no later dialog triggers it.
  windriver::Script([&] {
    HWND dialog = windriver::FindTopWindow("フォルダーの参照");
    ASSERT_NE(dialog, nullptr);
    char text[MAX_PATH] = {0};
    // The loop walks the dialog's children through GW_CHILD and then GW_HWNDNEXT, keeping the text
    // of any child that begins with the start folder.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      GetWindowTextA(child, text, sizeof text);
      if (std::string(text).rfind(Full("bmp"), 0) == 0) shown = text;
    }
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  char buffer[MAX_PATH];
  EXPECT_EQ(ChooseFolder(nullptr, buffer, "bmp\\", "output"), 1);
  windriver::ClearScript();
  EXPECT_EQ(std::string(buffer).rfind(Full("bmp"), 0), 0u) << buffer;
  EXPECT_EQ(shown.rfind(Full("bmp"), 0), 0u) << shown;
  EXPECT_EQ(CurrentFolder(), current_);
}
}  // namespace

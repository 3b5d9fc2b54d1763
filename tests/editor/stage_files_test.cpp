// The main window's stage files through the headless host's choosers and
// boxes: opening, saving over the file (with the data\work\ copy) and under
// a new name, stages of older versions, stage palettes, the common palette
// and the other project saves, the save questions, and every failure
// leaving the files and the modified flags as they were.
#include <filesystem>
#include <string>
#include <vector>

#include "data/editconfig.h"
#include "data/palette.h"
#include "data/prjoption.h"
#include "data/record.h"
#include "data/stage.h"
#include "data/system.h"
#include "data/worldmap.h"
#include "editor/app.h"
#include "editor/app_window.h"
#include "editor/core/stage_edit.h"
#include "editor/main_window.h"
#include "editor/project_saves.h"
#include "platform/fs/files.h"
#include "platform/win/messaging.h"
#include "platform/win/test_driver.h"
#include "platform/win/window.h"
#include "tests/editor/editor_fixture.h"
#include "tests/platform/fs_test_util.h"

namespace {

namespace fs = std::filesystem;
using edtest::EditorTest;
using fstest::HostNames;

// The stage most tests open; WriteStage gives it 30 by 20 cells, and its chip at cell (2, 3) reads
// 0 until a save stores another, which is why the tables expect 0 for "not saved".
constexpr const char* kStageA = "data\\stg4\\A.stg4_981";

// Each test scripts the headless host's box answers and chooser answers before sending a command,
// because the command's handler asks them while it runs; Boxes() and Choosers() then record what
// was asked, in order.
class StageFilesTest : public EditorTest {
 protected:
  void TearDown() override {
    // The write fault hook is shared process-wide state, so it is cleared here before the base
    // teardown; otherwise a test that stops mid-case would leave the next test's writes failing.
    SetWriteFaultHook(nullptr);
    EditorTest::TearDown();
  }
  void StartWith(const char* path) {
    // With a path, writes a 30 by 20 stage there and an edit config naming it as the last stage,
    // so Start opens it; with nullptr the editor starts with no stage named in the config.
    if (path) {
      WriteStage(path, 30, 20);
      CreateDirectoryA("e_data", nullptr);
      cEditConfig config;
      config.m_strLastStage = path;
      ASSERT_TRUE(config.Save("e_data\\EditConfig.dat"));
    }
    ASSERT_TRUE(Start());
  }
  // Null when no main window object exists, for example once the editor has closed.
  static HWND Main() { return g_lpMainWindow ? g_lpMainWindow->m_hWnd : nullptr; }
  static void Command(WORD id) {
    // Sent, not posted, so the handler has run on return; the pump then runs whatever it queued,
    // such as the main window being made anew, before the test looks.
    SendMessageA(Main(), WM_COMMAND, id, 0);
    windriver::Pump();
  }
  // Scripts one chooser answer for the next chooser the editor opens; Cancel scripts a cancel the
  // same way.
  void Choose(const std::string& path) { host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Choose, {path}}); }
  void Cancel() { host_->ScriptChooser(ChooserAnswer{ChooserAnswer::Cancel, {}}); }
  // A change of the open stage, as an edit makes it.
  static void Edit(int chip = 6) {
    // Writes into cell (2, 3), the same cell StoredChip reads, so a saved edit shows up as that
    // chip number in the file; the flag is set directly since no edit command runs.
    g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.CellIndex(2, 3))].m_nGraphicNo = static_cast<std::int16_t>(chip);
    g_StageEdit.m_bModified = 1;
  }
  static int StoredChip(const char* path) {
    // Loads into its own cEdStage, so g_Stage is untouched; -1 stands for a missing or unreadable
    // file, which tests use to show nothing was written.
    cEdStage stage;
    if (!stage.Load(path)) return -1;
    return stage.m_vBlockMap[static_cast<size_t>(stage.CellIndex(2, 3))].m_nGraphicNo;
  }
  // Raw bytes through the host path, for comparing a file byte for byte before and after a failed
  // save.
  std::vector<uint8_t> Bytes(const std::string& relative) const { return testsupport::ReadHostFile(Host(relative)); }
  // Every write to a file whose host path ends with `name` fails as on a
  // full disk.
  static void FailWritesTo(const std::string& name) {
    SetWriteFaultHook([name](const std::string& path) {
      // The hook answers true for paths whose writes must fail; the tail compare makes this a
      // suffix match, so "A.stg4_981" matches both data\stg4\A.stg4_981 and a copy at
      // data\work\A.stg4_981.
      return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
    });
  }
  // True only while the application window still exists and a main window object is set; after a
  // close that went through it is false.
  static bool EditorRunning() { return g_AppWindow.m_hWnd && IsWindow(g_AppWindow.m_hWnd) && g_lpMainWindow; }
};

TEST_F(StageFilesTest, OpeningAStageMakesTheMainWindowAnewAroundIt) {
  StartWith(nullptr);
  WriteStage("data\\stg4\\B.stg4_981", 40, 25);
  // A changed common palette is still to be saved after the new window.
  g_StageEdit.m_bCommonModified = 1;
  Choose("data\\stg4\\B.stg4_981");
  Command(kCmdOpen);
  const auto requests = host_->Choosers();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "読み込むファイルの選択");
  EXPECT_EQ(requests[0].filter, "StageFile ( *.stg4_ )|*.stg4_*");
  // The chooser starts in the stage folder even though the editor started with no stage.
  EXPECT_NE(requests[0].folder.find("data\\stg4"), std::string::npos);
  ASSERT_TRUE(EditorRunning());
  EXPECT_EQ(g_StageEdit.m_bStageOpen, 1);
  EXPECT_EQ(g_StageEdit.m_strFileName, "data\\stg4\\B.stg4_981");
  EXPECT_EQ(g_StageEdit.m_bModified, 0);
  EXPECT_EQ(g_StageEdit.m_bCommonModified, 1);
  EXPECT_EQ(g_Stage.m_nWidth, 40);
  char title[256] = {0};
  GetWindowTextA(Main(), title, sizeof title);
  EXPECT_STREQ(title, "Mirelune  data\\stg4\\B.stg4_981");
  // The history is made at the depth stored in the newly loaded stage.
  EXPECT_EQ(g_StageEdit.HistoryDepth(), g_Stage.m_nUndoLevels);
  // 40 columns give a horizontal scroll whose maximum is 39, the last column's index.
  EXPECT_EQ(g_lpMainWindow->m_HScroll.m_Ctrl.m_nMax, 39);
  // A cancelled chooser changes nothing.
  Cancel();
  // The key variant of open takes the same path; with the chooser cancelled, B stays the open
  // file.
  Command(kCmdOpenKey);
  EXPECT_EQ(g_StageEdit.m_strFileName, "data\\stg4\\B.stg4_981");
}

TEST_F(StageFilesTest, AStageFileThatCannotBeReadIsRefusedAndTheOpenStageStays) {
  StartWith(kStageA);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"damaged", testsupport::Bytes().u32(981).u32(0xFFFFFFFF)},
      {"newer", testsupport::Bytes().u32(1200).u32(0)},
  };
  for (const Case& c : cases) {
    // Edited anew each pass, so the flag and chip checks show the refused open neither lost nor
    // saved the change.
    Edit(7);
    testsupport::WriteHostFile(Host("data/stg4/Bad.stg4_981"), c.bytes);
    host_->ClearRecords();
    // The stage is changed, so a save question comes first; with it and the refusal at least two
    // boxes are expected.
    host_->ScriptAnswer(IDNO);  // keep the change unsaved for now
    Choose("data\\stg4\\Bad.stg4_981");
    Command(kCmdOpen);
    EXPECT_GE(host_->Boxes().size(), 2u) << c.name;
    // The refusal is reported as a box without setting the stop flag, so the editor goes on with
    // the old stage.
    EXPECT_FALSE(g_bErrorStop) << c.name;
    ASSERT_TRUE(EditorRunning()) << c.name;
    EXPECT_EQ(g_StageEdit.m_strFileName, kStageA) << c.name;
    EXPECT_EQ(g_StageEdit.m_bModified, 1) << c.name;
    EXPECT_EQ(g_Stage.m_nWidth, 30) << c.name;
    EXPECT_EQ(g_Stage.m_vBlockMap[static_cast<size_t>(g_Stage.CellIndex(2, 3))].m_nGraphicNo, 7) << c.name;
  }
}

TEST_F(StageFilesTest, AnotherStageOrClosingAsksToSaveAChangedStageFirst) {
  struct Case {
    WORD id;
    int answer;
    bool chooserAsked, saved, stillOpen;
  };
  // For example, closing with yes saves chip 8 and then closes (saved, not still open); open with
  // cancel stops before the chooser, so neither a chooser nor a save happens.
  const Case cases[] = {
      {kCmdOpen, IDCANCEL, false, false, true}, {kCmdOpen, IDNO, true, false, true},
      {kCmdOpen, IDYES, true, true, true},      {kCmdCloseStage, IDCANCEL, false, false, true},
      {kCmdCloseStage, IDNO, false, false, false}, {kCmdCloseStage, IDYES, false, true, false},
  };
  for (const Case& c : cases) {
    StartWith(kStageA);
    Edit(8);
    host_->ClearRecords();
    host_->ScriptAnswer(c.answer);
    // Scripted in every case; only open answered yes or no reaches the chooser, where this cancel
    // ends the command with the old stage still open.
    Cancel();  // the open chooser, when asked
    Command(c.id);
    const auto boxes = host_->Boxes();
    ASSERT_FALSE(boxes.empty()) << c.id << " " << c.answer;
    EXPECT_EQ(boxes[0].text, "ステージが変更された可能性があります。\n保存しますか？");
    EXPECT_EQ(boxes[0].caption, "保存確認");
    EXPECT_EQ(host_->Choosers().size(), c.chooserAsked ? 1u : 0u) << c.id << " " << c.answer;
    EXPECT_EQ(StoredChip(kStageA), c.saved ? 8 : 0) << c.id << " " << c.answer;
    EXPECT_EQ(g_StageEdit.m_bStageOpen, c.stillOpen ? 1 : 0) << c.id << " " << c.answer;
    Stop();
    // Rewritten after each stop so the next case starts from chip 0 in the file.
    WriteStage(kStageA, 30, 20);
  }
}

TEST_F(StageFilesTest, SavingOverTheFileWritesOnlyAChangedStage) {
  StartWith(kStageA);
  int writes = 0;
  SetWriteFaultHook([&](const std::string& path) {
    writes += path.find("A.stg4_981") != std::string::npos;
    return false;
  });
  // Unchanged: nothing is written.
  g_StageEdit.m_bModified = 0;
  Command(kCmdSaveKey);
  EXPECT_EQ(writes, 0);
  // Changed: written, the copy in data\work\ gone again, the flag cleared,
  // the common palette saved with it.
  fs::remove(Host("data/CommonPalette.cplt4"));
  Edit(9);
  g_StageEdit.m_bCommonModified = 1;
  Command(kCmdSave);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(StoredChip(kStageA), 9);
  EXPECT_FALSE(Exists("data/work/A.stg4_981"));
  EXPECT_EQ(g_StageEdit.m_bModified, 0);
  EXPECT_EQ(g_StageEdit.m_bCommonModified, 0);
  EXPECT_TRUE(Exists("data/CommonPalette.cplt4"));
  EXPECT_TRUE(host_->Choosers().empty());
}

TEST_F(StageFilesTest, AFailedSaveOverTheFileKeepsTheFileAndTheChange) {
  struct Case {
    const char* name;
    bool noWorkFolder;  // data\work\ is a file: no copy can be kept there either
    bool readOnly;      // the stage file is read-only: it is not replaced
  };
  const Case cases[] = {{"full disk", false, false},
                        {"the folder cannot be written", true, false},
                        {"a read-only stage file", false, true}};
  for (const Case& c : cases) {
    StartWith(kStageA);
    const auto before = Bytes("data/stg4/A.stg4_981");
    Edit(5);
    if (c.noWorkFolder) {
      fs::remove_all(Host("data/work"));
      // A one-byte file takes the folder's place, so nothing can be created under data\work\.
      testsupport::WriteHostFile(Host("data/work"), {'x'});
    }
    if (c.readOnly) { ASSERT_TRUE(SetFileAttributesA(kStageA, FILE_ATTRIBUTE_READONLY)); }
    // The read-only case needs no hook: the file attribute alone refuses the replacement.
    if (!c.readOnly) FailWritesTo("A.stg4_981");
    host_->ClearRecords();
    // Called directly to see the method's return value; the menu command is tried separately
    // below.
    EXPECT_FALSE(g_lpMainWindow->SaveStage(1)) << c.name;
    SetWriteFaultHook(nullptr);
    // The stage file is byte for byte as before, and no stray copy is left in data\work\.
    EXPECT_EQ(Bytes("data/stg4/A.stg4_981"), before) << c.name;
    EXPECT_FALSE(Exists("data/work/A.stg4_981")) << c.name;
    EXPECT_EQ(g_StageEdit.m_bModified, 1) << c.name;
    const auto boxes = host_->Boxes();
    ASSERT_FALSE(boxes.empty()) << c.name;
    EXPECT_EQ(boxes.back().text, "ステージファイル data\\stg4\\A.stg4_981 の保存に失敗しました！") << c.name;
    // The command keeps the flag too.
    FailWritesTo("A.stg4_981");
    Command(kCmdSave);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(g_StageEdit.m_bModified, 1) << c.name;
    Stop();
    SetFileAttributesA(kStageA, FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(Host("data/work"));
    fs::create_directories(Host("data/work"));
    WriteStage(kStageA, 30, 20);
  }
}

TEST_F(StageFilesTest, SavingUnderANewName) {
  StartWith(kStageA);
  const auto original = Bytes("data/stg4/A.stg4_981");
  struct Case {
    const char* name;
    bool cancel, fail;
    const char* fileAfter;
    int modifiedAfter;
    bool written;
  };
  // Order matters: the cases keep editing the same open stage, so "written" comes last; before it,
  // C must not exist (StoredChip -1) and A must still hold its original bytes.
  const Case cases[] = {
      {"cancelled", true, false, kStageA, 1, false},
      {"full disk", false, true, kStageA, 1, false},
      {"written", false, false, "data\\stg4\\C.stg4_981", 0, true},
  };
  for (const Case& c : cases) {
    Edit(4);
    host_->ClearRecords();
    if (c.cancel) Cancel();
    else Choose("data\\stg4\\C.stg4_981");
    // Only C's name fails, so a failed save as can never touch A.
    if (c.fail) FailWritesTo("C.stg4_981");
    Command(kCmdSaveAs);
    SetWriteFaultHook(nullptr);
    const auto requests = host_->Choosers();
    ASSERT_EQ(requests.size(), 1u) << c.name;
    EXPECT_EQ(requests[0].kind, ChooserRequest::Save);
    EXPECT_EQ(requests[0].title, "保存先のファイルの選択");
    EXPECT_EQ(requests[0].filter, "StageFile ( *.stg4_981 )|*.stg4_981");
    EXPECT_EQ(requests[0].defExt, "stg4_981");
    EXPECT_EQ(requests[0].file, "");  // save as never proposes a name
    EXPECT_EQ(g_StageEdit.m_strFileName, c.fileAfter) << c.name;
    EXPECT_EQ(g_StageEdit.m_bModified, c.modifiedAfter) << c.name;
    EXPECT_EQ(StoredChip("data\\stg4\\C.stg4_981"), c.written ? 4 : -1) << c.name;
    EXPECT_EQ(Bytes("data/stg4/A.stg4_981"), original) << c.name;
  }
}

TEST_F(StageFilesTest, AStageOfAnOlderVersionIsSavedUnderTheCurrentExtension) {
  struct Case {
    std::uint32_t option;
    const char* chosen;
    bool oldThere, oldMoved;
  };
  // The option decides what happens to the older-version file once the new one is written: 0 moves
  // it into old_ver, 1 keeps it, 2 deletes it.
  const Case cases[] = {
      {0, "data\\stg4\\Old.stg4_981", false, true},  // moved into old_ver
      {1, "data\\stg4\\Old.stg4_981", true, false},  // kept
      {2, "data\\stg4\\Old.stg4_981", false, false}, // deleted
      // Saved over the old file itself: the file just written stays.
      {2, "data\\stg4\\Old.stg4_970", true, false},
  };
  for (const Case& c : cases) {
    StartWith("data\\stg4\\Old.stg4_970");
    // Set after the start, so the option loaded with the project does not override it.
    g_PrjOption.m_nOldStageSave = c.option;
    Edit(3);
    host_->ClearRecords();
    Choose(c.chosen);
    // An older-version stage makes even the plain save key open a chooser.
    Command(kCmdSaveKey);
    const auto requests = host_->Choosers();
    ASSERT_EQ(requests.size(), 1u);
    // Compares only the part after the last backslash: the proposed name keeps the base name with
    // the current extension.
    EXPECT_EQ(requests[0].file.substr(requests[0].file.rfind('\\') + 1), "Old.stg4_981");
    EXPECT_EQ(g_StageEdit.m_strFileName, c.chosen) << c.option;
    EXPECT_EQ(g_StageEdit.m_bModified, 0);
    EXPECT_EQ(StoredChip(c.chosen), 3) << c.option;
    EXPECT_EQ(Exists("data/stg4/Old.stg4_970"), c.oldThere) << c.option << " " << c.chosen;
    EXPECT_EQ(Exists("data/stg4/old_ver/Old.stg4_970"), c.oldMoved) << c.option;
    Stop();
    // Options and the files made in this case are reset, so each case starts with only the
    // older-version file that StartWith writes.
    g_PrjOption = cEdPrjOption();
    fs::remove(Host("data/stg4/Old.stg4_981"));
    fs::remove(Host("data/stg4/old_ver/Old.stg4_970"));
  }
}

// Every road out of the editor asks the save questions of what changed: the
// main window's close, and the application window's (its WM_CLOSE, and
// Escape, which reaches it while the editor is minimised), which asks the
// exit question first.
TEST_F(StageFilesTest, TheExitQuestionKeepsTheEditorOpenUnlessTheChangesAreSafe) {
  // A way out of the editor; exitQuestion marks the application window's roads, which ask the exit
  // question before any save question.
  struct Road {
    const char* name;
    bool exitQuestion;
    void (*close)();
  };
  const Road roads[] = {
      {"main window", false, [] { SendMessageA(Main(), WM_CLOSE, 0, 0); }},
      {"application window", true, [] { SendMessageA(g_AppWindow.m_hWnd, WM_CLOSE, 0, 0); }},
      {"Escape on the application window", true,
       [] { SendMessageA(g_AppWindow.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0); }},
  };
  struct Case {
    const char* name;
    std::vector<int> answers;  // after the exit question, answered yes
    bool unnamed, failStage, failCommon, common;
    bool closed;
    int stored;  // the chip in the stage file afterwards
  };
  // The answers go to the save questions in order: stage first, then the common palette; for
  // example {IDNO, IDYES} leaves the stage unsaved (chip 0) and saves the palette, after which the
  // editor closes.
  const Case cases[] = {
      {"yes, saved", {IDYES}, false, false, false, false, true, 2},
      {"yes, the save fails", {IDYES}, false, true, false, false, false, 0},
      {"yes, never saved and the chooser cancelled", {IDYES}, true, false, false, false, false, 0},
      {"no", {IDNO}, false, false, false, false, true, 0},
      {"cancel", {IDCANCEL}, false, false, false, false, false, 0},
      {"the common palette: yes, saved", {IDNO, IDYES}, false, false, false, true, true, 0},
      {"the common palette: yes, the save fails", {IDNO, IDYES}, false, false, true, true, false, 0},
      {"the common palette: cancel", {IDNO, IDCANCEL}, false, false, false, true, false, 0},
  };
  for (const Road& road : roads) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(road.name) + ": " + c.name);
      StartWith(kStageA);
      Edit(2);
      // An empty name makes yes need a chooser; it is cancelled, so nothing is written and the
      // close stops.
      if (c.unnamed) g_StageEdit.m_strFileName = "";
      g_StageEdit.m_bCommonModified = c.common ? 1 : 0;
      host_->ClearRecords();
      // Scripted first because the exit question is asked before any save question.
      if (road.exitQuestion) host_->ScriptAnswer(IDYES);
      for (int a : c.answers) host_->ScriptAnswer(a);
      if (c.unnamed) Cancel();
      if (c.failStage) FailWritesTo("A.stg4_981");
      if (c.failCommon) FailWritesTo("CommonPalette.cplt4");
      road.close();
      windriver::Pump();
      SetWriteFaultHook(nullptr);
      EXPECT_EQ(!EditorRunning(), c.closed);
      EXPECT_EQ(StoredChip(kStageA), c.stored);
      // When the close stopped, a flag is still set, so a later close asks again.
      if (!c.closed) { EXPECT_EQ(g_StageEdit.m_bModified + g_StageEdit.m_bCommonModified > 0, true); }
      // The questions, in order: the exit question, then one save question
      // for each answer.
      std::vector<std::string> captions;
      // Error boxes from failed saves are left out, so only the questions are compared.
      for (const auto& box : host_->Boxes())
        if (box.caption != "エラー") captions.push_back(box.caption);
      std::vector<std::string> expected(c.answers.size(), "保存確認");
      if (road.exitQuestion) expected.insert(expected.begin(), "終了確認");
      EXPECT_EQ(captions, expected);
      Stop();
      WriteStage(kStageA, 30, 20);
    }
    // Only roads that ask the exit question get the further case of answering it no.
    if (!road.exitQuestion) continue;
    // No to the exit question: nothing more is asked and nothing written.
    SCOPED_TRACE(road.name);
    StartWith(kStageA);
    Edit(2);
    host_->ClearRecords();
    host_->ScriptAnswer(IDNO);
    road.close();
    windriver::Pump();
    EXPECT_TRUE(EditorRunning());
    // Only the exit question is asked; the stage's save question never comes.
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].caption, "終了確認");
    EXPECT_EQ(g_StageEdit.m_bModified, 1);
    Stop();
  }
}

// With the world map window open (the main window hidden), the application
// window's close asks about the changed world map first.
TEST_F(StageFilesTest, TheApplicationWindowsCloseAsksAboutAChangedWorldMap) {
  struct Case {
    const char* name;
    int answer;
    bool failed;
    bool closed;
    int stored;  // the background colour in data\WorldMap.dat afterwards
  };
  const Case cases[] = {
      {"yes, saved", IDYES, false, true, 7},
      {"yes, the save fails", IDYES, true, false, 0},
      {"cancel", IDCANCEL, false, false, 0},
      {"no", IDNO, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWith(nullptr);
    // Stored as 0 first, so the file's value afterwards shows whether the close saved the world
    // map.
    g_WorldMap.m_nBgColour = 0;
    ASSERT_TRUE(g_WorldMap.Save("data\\WorldMap.dat"));
    Command(kCmdWorldMap);
    ASSERT_NE(g_lpMainWindow->m_lpWorldMapWnd, nullptr);
    g_WorldMap.m_nBgColour = 7;
    g_StageEdit.m_bWorldMapModified = 1;
    host_->ClearRecords();
    // The first yes answers the exit question; the case's answer goes to the world map question.
    host_->ScriptAnswer(IDYES);
    host_->ScriptAnswer(c.answer);
    if (c.failed) FailWritesTo("WorldMap.dat");
    SendMessageA(g_AppWindow.m_hWnd, WM_CLOSE, 0, 0);
    windriver::Pump();
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(!EditorRunning(), c.closed);
    cEdWorldMap stored;
    ASSERT_TRUE(stored.Load("data\\WorldMap.dat"));
    EXPECT_EQ(stored.m_nBgColour, static_cast<std::uint32_t>(c.stored));
    ASSERT_GE(host_->Boxes().size(), 2u);
    EXPECT_EQ(host_->Boxes()[0].caption, "終了確認");
    EXPECT_EQ(host_->Boxes()[1].text, "ワールドマップが変更された可能性があります。\n保存しますか？");
    Stop();
  }
}

TEST_F(StageFilesTest, ProjectSavesReportFailureAndKeepTheirFlags) {
  StartWith(nullptr);
  struct Case {
    const char* file;
    int (*save)();
    int* flag;
  };
  // The last two saves have no modified flag to check, so their flag pointer is null.
  const Case cases[] = {
      {"CommonPalette.cplt4", &SaveCommonPaletteFile, &g_StageEdit.m_bCommonModified},
      {"WorldMap.dat", &SaveWorldMapFile, &g_StageEdit.m_bWorldMapModified},
      {"System.dat", &SaveSystemSettingsFile, nullptr},
      {"PrjOption.dat", &SaveProjectOptionsFile, nullptr},
  };
  for (const Case& c : cases) {
    const std::string relative = std::string("data/") + c.file;
    const auto before = Bytes(relative);
    if (c.flag) *c.flag = 1;
    host_->ClearRecords();
    FailWritesTo(c.file);
    // A failed save returns 0, leaves the file's bytes as they were, keeps the flag and shows
    // exactly one box.
    EXPECT_EQ(c.save(), 0) << c.file;
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(Bytes(relative), before) << c.file;
    if (c.flag) { EXPECT_EQ(*c.flag, 1) << c.file; }
    const auto boxes = host_->Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    EXPECT_EQ(boxes[0].text, std::string("data\\") + c.file + " の保存に失敗しました！");
    // With the hook cleared the same call succeeds, returns 1 and only then clears the flag.
    EXPECT_EQ(c.save(), 1) << c.file;
    if (c.flag) { EXPECT_EQ(*c.flag, 0) << c.file; }
  }
  // The menu's save of the common palette goes the same way.
  g_StageEdit.m_bCommonModified = 1;
  // The menu command goes through the same save and also leaves the flag set when it fails.
  FailWritesTo("CommonPalette.cplt4");
  Command(kCmdSaveCommonPalette);
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(g_StageEdit.m_bCommonModified, 1);
}

TEST_F(StageFilesTest, StagePalettesAreSavedAndLoadedAndBadFilesRefused) {
  StartWith(kStageA);
  CreateDirectoryA("data\\plt4", nullptr);
  // Three blocks, the third with chip 11, so the saved palette can be told apart after loading.
  g_Stage.m_vBlock.resize(3);
  g_Stage.m_vBlock[2].m_nGraphicNo = 11;
  Choose("data\\plt4\\P.plt4");
  Command(kCmdSaveStagePalette);
  ASSERT_TRUE(Exists("data/plt4/P.plt4"));
  EXPECT_EQ(host_->Choosers().back().title, "保存先のファイルの選択");

  // Loaded into another palette: the window is made anew, the stage marked.
  g_Stage.m_vBlock.resize(2);
  g_StageEdit.m_bModified = 0;
  Choose("data\\plt4\\P.plt4");
  Command(kCmdLoadStagePalette);
  ASSERT_TRUE(EditorRunning());
  ASSERT_EQ(g_Stage.m_vBlock.GetSize(), 3);
  EXPECT_EQ(g_Stage.m_vBlock[2].m_nGraphicNo, 11);
  // Loading a palette marks the stage changed but keeps its file name.
  EXPECT_EQ(g_StageEdit.m_bModified, 1);
  EXPECT_EQ(g_StageEdit.m_strFileName, kStageA);

  // A damaged or newer palette file is refused; the palette and the stage
  // stay, the editor goes on.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"damaged", testsupport::Bytes().u32(981).u32(0x7FFFFFFF)},
      {"newer", testsupport::Bytes().u32(1200).u32(1)},
  };
  for (const Case& c : cases) {
    testsupport::WriteHostFile(Host("data/plt4/Bad.plt4"), c.bytes);
    // Cleared before each load so no save question is asked; the one box is then the refusal, and
    // a flag still 0 shows the refused load marked nothing.
    g_StageEdit.m_bModified = 0;
    host_->ClearRecords();
    Choose("data\\plt4\\Bad.plt4");
    Command(kCmdLoadStagePalette);
    EXPECT_EQ(host_->Boxes().size(), 1u) << c.name;
    EXPECT_FALSE(g_bErrorStop) << c.name;
    ASSERT_TRUE(EditorRunning()) << c.name;
    EXPECT_EQ(g_Stage.m_vBlock.GetSize(), 3) << c.name;
    EXPECT_EQ(g_StageEdit.m_bModified, 0) << c.name;
  }
}

TEST_F(StageFilesTest, ACancelledChooserWarnsWhenTheStageFileIsGone) {
  StartWith(kStageA);
  // The open stage's file is deleted while the stage itself stays unchanged, so no save question
  // comes before the warning.
  fs::remove(Host("data/stg4/A.stg4_981"));
  host_->ClearRecords();
  Cancel();
  Command(kCmdOpen);
  const auto boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_NE(boxes[0].text.find("ファイル名が変更された可能性があります"), std::string::npos);
}

// A name too long for the paths of the platform is refused with the reason,
// not taken for a cancel: nothing is written and the stage keeps its name
// and its changes.
TEST_F(StageFilesTest, SaveAsWithANameTooLongSaysWhy) {
  StartWith(kStageA);
  std::string kana;
  // A hundred kana characters, far beyond what one name in the file system may keep.
  for (int i = 0; i < 100; ++i) kana += "あ";
  struct Case {
    const char* what;
    std::string name;
  };
  const Case cases[] = {
      {"longer than a path may be", "data\\stg4\\" + std::string(260, 'a') + ".stg4_981"},
      {"a name longer than the file system keeps", "data\\stg4\\" + kana + ".stg4_981"},
  };
  // The folder's names are listed first, so the check after each case shows no file was made.
  const std::vector<std::string> files = HostNames(Host("data/stg4"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Edit(4);
    host_->ClearRecords();
    Choose(c.name);
    Command(kCmdSaveAs);
    // Exactly one box with the reason; a cancel would show none.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "ファイル名が長すぎます！\nフォルダ名を含めたファイル名を短くして下さい。"});
    for (const auto& box : host_->Boxes()) EXPECT_EQ(box.caption, "エラー");
    // The stage keeps its name and its change, the same as a cancel would leave them.
    EXPECT_EQ(g_StageEdit.m_strFileName, kStageA);
    EXPECT_EQ(g_StageEdit.m_bModified, 1);
    EXPECT_EQ(HostNames(Host("data/stg4")), files);
  }
}

}  // namespace
